// The machine's processors: vendor, model name, identification fields,
// feature flags and a measured clock rate. On x86-64 the fields come from
// CPUID and the clock from the time-stamp counter; elsewhere from
// /proc/cpuinfo. Detect reads each processor the process may run on with its
// own short thread pinned to that processor, all threads at once. When the
// kernel reports an invariant time-stamp counter (constant_tsc and
// nonstop_tsc) the clock is measured once and given to every processor;
// otherwise each thread measures its own, in parallel (about 10 ms in all).
#pragma once

#include <cstdint>

class CTextOutDevice;

class CProcessorInfo {
public:
    struct Processor {
        char szVendor[13];
        char szName[49];
        int nFamily;     // identification bits 8..11
        int nExtFamily;  // bits 20..27
        int nModel;      // bits 4..7
        int nExtModel;   // bits 16..19
        int nType;       // bits 12..15
        int nStepping;   // bits 0..3
        uint32_t dwFeatures;     // standard feature flags (leaf 1, EDX)
        uint32_t dwExtFeatures;  // extended flags (leaf 0x80000001, EDX); 0 for "GenuineIntel"
        int nClockMHz;   // measured; -1 when the counter cannot be read
    };

    CProcessorInfo();
    ~CProcessorInfo();
    CProcessorInfo(const CProcessorInfo&) = delete;
    CProcessorInfo& operator=(const CProcessorInfo&) = delete;

    // Fills the counts and the records (again on every call); returns 1.
    int Detect();
    unsigned long GetSystemProcessorCount() const { return m_nSystemCount; }
    unsigned long GetAvailableProcessorCount() const { return m_nAvailableCount; }
    // Number of records filled: processors whose thread could not be started
    // or pinned are left out, so this may be below the available count.
    unsigned int GetProcessorCount() const { return m_nRecords; }
    // Record i, 0 <= i < GetProcessorCount(); null outside.
    const Processor* GetProcessor(unsigned int i) const;

    // "FPU, MMX, SSE" style list of the named features whose flags are set;
    // empty when none is. Writes at most nSize bytes including the terminator.
    static void StaticFormatFeatures(const Processor& p, char* szOut, unsigned int nSize);
    // The processor lines of the system report.
    void Report(CTextOutDevice* pOut) const;

    // Fills one record for the processor the calling thread runs on; the
    // clock rate only with bMeasureClock.
    static void StaticDetectCurrent(Processor* p, int nCpu, int bMeasureClock);
    // Clock rate in MHz from the time-stamp counter over a short busy wait
    // on the calling thread (elsewhere: what the kernel reports for nCpu);
    // -1 when there is none.
    static int StaticMeasureClockMHz(int nCpu);
    // Nonzero when /proc/cpuinfo's flags (first processor) name both
    // constant_tsc and nonstop_tsc; the second form reads the text given.
    static int StaticHasInvariantCounter();
    static int StaticHasInvariantCounter(const char* szCpuInfo);

private:
    unsigned int m_nSystemCount;
    unsigned int m_nAvailableCount;
    Processor* m_pProcessors;
    unsigned int m_nRecords;
};
