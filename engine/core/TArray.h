// CTArray: growable array of elements reached by index.
// Storage grows to "new count + grow step" whenever an append passes the
// capacity, so a run of single appends reallocates once every grow step.
// Elements are moved on reallocation; the array owns its storage but not what
// pointer elements point to.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <class T>
class CTArray {
public:
    constexpr CTArray() noexcept : m_nCount(0), m_nCapacity(0), m_nGrowStep(8), m_pData(nullptr) {}
    constexpr explicit CTArray(int nGrowStep) noexcept
        : m_nCount(0), m_nCapacity(0), m_nGrowStep(nGrowStep > 0 ? nGrowStep : 1), m_pData(nullptr) {}
    CTArray(const CTArray& o) : CTArray(o.m_nGrowStep) {
        Reserve(o.m_nCount);
        for (int i = 0; i < o.m_nCount; ++i) Append(o.m_pData[i]);
    }
    CTArray& operator=(const CTArray& o) {
        if (this != &o) {
            RemoveAll();
            m_nGrowStep = o.m_nGrowStep;
            Reserve(o.m_nCount);
            for (int i = 0; i < o.m_nCount; ++i) Append(o.m_pData[i]);
        }
        return *this;
    }
    ~CTArray() { Free(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowStep() const { return m_nGrowStep; }
    void SetGrowStep(int n) { m_nGrowStep = n > 0 ? n : 1; }

    T& operator[](int i) { return m_pData[i]; }
    const T& operator[](int i) const { return m_pData[i]; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }

    // Appends n default-constructed elements; returns the index of the first.
    // Returns -1 (and appends nothing) when the storage cannot be obtained.
    int AppendCount(int n) {
        if (n <= 0) return m_nCount;
        if (!Grow(static_cast<int64_t>(m_nCount) + n)) return -1;
        int first = m_nCount;
        for (int i = 0; i < n; ++i) ::new (static_cast<void*>(m_pData + m_nCount + i)) T();
        m_nCount += n;
        return first;
    }
    // As AppendCount, but plain-data elements are left unset (default-
    // initialised), for a buffer that is about to be filled whole.
    int AppendCountUninitialized(int n) {
        if (n <= 0) return m_nCount;
        if (!Grow(m_nCount + n)) return -1;
        int first = m_nCount;
        for (int i = 0; i < n; ++i) ::new (static_cast<void*>(m_pData + m_nCount + i)) T;
        m_nCount += n;
        return first;
    }
    // Appends one element; returns its index, or -1 when out of memory.
    int Append(const T& v) {
        if (!Grow(static_cast<int64_t>(m_nCount) + 1)) return -1;
        ::new (static_cast<void*>(m_pData + m_nCount)) T(v);
        return m_nCount++;
    }
    int Add(const T& v) { return Append(v); }

    // Removes the element at i, moving the later ones down.
    void RemoveAt(int i) {
        if (i < 0 || i >= m_nCount) return;
        for (int k = i; k + 1 < m_nCount; ++k) m_pData[k] = std::move(m_pData[k + 1]);
        m_pData[--m_nCount].~T();
    }
    // Inserts v before index i (i == count appends).
    int InsertAt(int i, const T& v) {
        if (i < 0 || i > m_nCount) return -1;
        if (Append(v) < 0) return -1;
        for (int k = m_nCount - 1; k > i; --k) std::swap(m_pData[k], m_pData[k - 1]);
        return i;
    }
    // Drops every element but keeps the storage.
    void RemoveAll() {
        for (int i = 0; i < m_nCount; ++i) m_pData[i].~T();
        m_nCount = 0;
    }
    void Free() {
        RemoveAll();
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = nullptr;
        m_nCapacity = 0;
    }
    bool Reserve(int n) { return n <= m_nCapacity || Realloc(n); }

private:
    // Counts are ints: a need past INT_MAX fails, and the grow step is cut
    // short at the limit rather than wrapping.
    bool Grow(int64_t needed) {
        if (needed <= m_nCapacity) return true;
        if (needed > INT_MAX) return false;
        int64_t cap = needed + m_nGrowStep;
        return Realloc(cap > INT_MAX ? INT_MAX : static_cast<int>(cap));
    }
    bool Realloc(int cap) {
        if (cap < 0 || static_cast<size_t>(cap) > SIZE_MAX / sizeof(T)) return false;
        T* p = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(cap), std::nothrow));
        if (!p) return false;
        for (int i = 0; i < m_nCount; ++i) {
            ::new (static_cast<void*>(p + i)) T(std::move(m_pData[i]));
            m_pData[i].~T();
        }
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = p;
        m_nCapacity = cap;
        return true;
    }

    int m_nCount;
    int m_nCapacity;
    int m_nGrowStep;
    T* m_pData;
};
