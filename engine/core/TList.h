// CTList: doubly linked list with its own node pool.
// Nodes come from blocks of a fixed number of nodes; removed nodes go to a
// free list and are reused, and memory goes back only when the list dies.
// Iterators stay valid while other nodes are inserted or removed.
#pragma once

#include <new>
#include <utility>

template <class T>
class CTList {
    struct Node {
        Node* pPrev;
        Node* pNext;
        T value;
    };
    struct Block {
        Block* pNext;
    };

public:
    class Iterator {
    public:
        Iterator() : m_pList(nullptr), m_pNode(nullptr) {}
        Iterator(CTList* pList, Node* pNode) : m_pList(pList), m_pNode(pNode) {}
        int IsValid() const { return m_pNode != nullptr; }
        void Next() { if (m_pNode) m_pNode = m_pNode->pNext; }
        void Prev() { if (m_pNode) m_pNode = m_pNode->pPrev; }
        T& Value() const { return m_pNode->value; }
        T& operator*() const { return m_pNode->value; }
        Iterator& operator++() { Next(); return *this; }
        bool operator==(const Iterator& o) const { return m_pNode == o.m_pNode; }
        bool operator!=(const Iterator& o) const { return m_pNode != o.m_pNode; }

    private:
        friend class CTList;
        CTList* m_pList;
        Node* m_pNode;
    };

    constexpr explicit CTList(int nBlockSize = 8) noexcept
        : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0), m_pFree(nullptr), m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
    CTList(const CTList&) = delete;
    CTList& operator=(const CTList&) = delete;
    ~CTList() {
        RemoveAll();
        while (m_pBlocks) {
            Block* b = m_pBlocks;
            m_pBlocks = b->pNext;
            ::operator delete(static_cast<void*>(b));
        }
        m_pFree = nullptr;
    }

    int GetCount() const { return m_nCount; }
    int IsEmpty() const { return m_nCount == 0; }
    Iterator Begin() { return Iterator(this, m_pHead); }
    Iterator Last() { return Iterator(this, m_pTail); }
    Iterator begin() { return Begin(); }
    Iterator end() { return Iterator(this, nullptr); }
    T& GetHead() { return m_pHead->value; }
    T& GetTail() { return m_pTail->value; }

    // Appends after the tail; returns an iterator on the new node (invalid when out of memory).
    Iterator Append(const T& v) { return InsertAfter(Iterator(this, m_pTail), v); }
    Iterator Prepend(const T& v) { return InsertBefore(Iterator(this, m_pHead), v); }

    // Inserts after it; an invalid iterator on an empty list inserts the first node.
    Iterator InsertAfter(const Iterator& it, const T& v) {
        Node* n = NewNode(v);
        if (!n) return end();
        Node* at = it.m_pNode;
        if (!at) at = m_pTail;
        n->pPrev = at;
        n->pNext = at ? at->pNext : nullptr;
        if (at) {
            if (at->pNext) at->pNext->pPrev = n; else m_pTail = n;
            at->pNext = n;
        } else {
            m_pHead = m_pTail = n;
        }
        ++m_nCount;
        return Iterator(this, n);
    }
    Iterator InsertBefore(const Iterator& it, const T& v) {
        Node* at = it.m_pNode;
        if (!at) return InsertAfter(Iterator(this, m_pTail), v);
        Node* n = NewNode(v);
        if (!n) return end();
        n->pNext = at;
        n->pPrev = at->pPrev;
        if (at->pPrev) at->pPrev->pNext = n; else m_pHead = n;
        at->pPrev = n;
        ++m_nCount;
        return Iterator(this, n);
    }
    // Removes the node at it; returns an iterator on the node that followed.
    Iterator Remove(const Iterator& it) {
        Node* n = it.m_pNode;
        if (!n) return end();
        Node* next = n->pNext;
        if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pHead = n->pNext;
        if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pTail = n->pPrev;
        n->value.~T();
        n->pNext = m_pFree;
        m_pFree = n;
        --m_nCount;
        return Iterator(this, next);
    }
    void RemoveHead() { if (m_pHead) Remove(Begin()); }
    void RemoveAll() {
        while (m_pHead) Remove(Begin());
    }
    // First node holding v, or an invalid iterator.
    Iterator Find(const T& v) {
        for (Node* n = m_pHead; n; n = n->pNext)
            if (n->value == v) return Iterator(this, n);
        return end();
    }

private:
    Node* NewNode(const T& v) {
        if (!m_pFree) {
            void* mem = ::operator new(sizeof(Block) + sizeof(Node) * static_cast<size_t>(m_nBlockSize), std::nothrow);
            if (!mem) return nullptr;
            Block* b = static_cast<Block*>(mem);
            b->pNext = m_pBlocks;
            m_pBlocks = b;
            Node* nodes = reinterpret_cast<Node*>(reinterpret_cast<char*>(mem) + sizeof(Block));
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                nodes[i].pNext = m_pFree;
                m_pFree = &nodes[i];
            }
        }
        Node* n = m_pFree;
        m_pFree = n->pNext;
        ::new (static_cast<void*>(&n->value)) T(v);
        n->pPrev = n->pNext = nullptr;
        return n;
    }

    Node* m_pHead;
    Node* m_pTail;
    int m_nCount;
    Node* m_pFree;
    Block* m_pBlocks;
    int m_nBlockSize;
};
