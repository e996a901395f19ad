/*
 * Reads the identity, feature flags and clock rate of the processors open to the process and
 * prints them as report lines. Detect sizes the record array and starts one thread per processor;
 * each thread pins itself and fills its own record through StaticDetectCurrent, so no lock is
 * needed. CPUID answers for the processor it executes on, which is why the pinning has to come
 * first. After joining, Detect closes the gaps left by threads that could not be pinned, and
 * m_nRecords then bounds what GetProcessor and Report read. Report called before Detect prints
 * zero counts and no processors.
 */
#include "engine/core/ProcessorInfo.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define ENGINE_HAVE_CPUID 1
#else
#define ENGINE_HAVE_CPUID 0
#endif

namespace {

enum { WORD_STANDARD = 0, WORD_EXTENDED = 1 };

// nWord picks the flag word, dwFeatures or dwExtFeatures, and nBit the bit within it. Table order
// is the order of the names in the report.
struct FeatureName {
    const char* szName;
    int nWord;
    int nBit;
};

const FeatureName kFeatures[] = {
    {"FPU", WORD_STANDARD, 0},    {"MP", WORD_EXTENDED, 19},     {"HT", WORD_STANDARD, 28},
    {"MMX", WORD_STANDARD, 23},   {"MMX+", WORD_EXTENDED, 24},   {"SSE", WORD_STANDARD, 25},
    {"SSE2", WORD_STANDARD, 26},  {"SSEMMX", WORD_EXTENDED, 22}, {"3DNow", WORD_EXTENDED, 31},
    {"3DNow+", WORD_EXTENDED, 30}, {"ACPI", WORD_STANDARD, 22},  {"APIC", WORD_STANDARD, 9},
    {"CMOV", WORD_STANDARD, 15},  {"IA64", WORD_STANDARD, 30},   {"MTRR", WORD_STANDARD, 12},
    {"SERIAL", WORD_STANDARD, 18}, {"TM", WORD_STANDARD, 29},    {"TSC", WORD_STANDARD, 4},
};

// Length of the busy wait that the clock rate is measured over. 10 ms keeps
// the error of a GHz counter below 0.1 % while the report, written at every
// start, stays short.
const int kClockSampleMs = 10;

// Taken from the steady clock, so a change of the system time cannot stretch or cut short the busy
// wait.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Moves the text left past leading blanks.
void TrimLeft(char* sz) {
    size_t skip = 0;
    while (sz[skip] == ' ' || sz[skip] == '\t') ++skip;
    // The regions overlap, hence memmove; the + 1 carries the terminator along.
    if (skip) memmove(sz, sz + skip, strlen(sz + skip) + 1);
}

// Value of "key : value" for processor nCpu in /proc/cpuinfo; an empty
// result when the file or the key is missing. Blocks without a "processor"
// line (single-processor layouts) count for every processor.
void CpuInfoField(int nCpu, const char* szKey, char* szOut, size_t nSize) {
    // Emptied before the file is opened, so callers can test the first character to tell a miss
    // from a hit. nSize must be at least 1.
    szOut[0] = 0;
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return;
    char line[1024];
    int current = -1;
    size_t keyLen = strlen(szKey);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "processor", 9) == 0 && (line[9] == ' ' || line[9] == '\t' || line[9] == ':')) {
            const char* colon = strchr(line, ':');
            current = colon ? atoi(colon + 1) : -1;
            continue;
        }
        // current is -1 until the first processor line. A key found there is accepted but does not
        // end the scan, so a later match in nCpu's own block overwrites it.
        if (current != -1 && current != nCpu) continue;
        if (strncmp(line, szKey, keyLen) != 0) continue;
        const char* p = line + keyLen;
        while (*p == ' ' || *p == '\t') ++p;
        // Only blanks may stand between key and colon: "cpu" does not match a "cpu MHz" line.
        if (*p != ':') continue;
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        EngineStrCopy(szOut, nSize, p);
        // fgets keeps the line end, so it is cut off here together with trailing blanks.
        size_t n = strlen(szOut);
        while (n && (szOut[n - 1] == '\n' || szOut[n - 1] == '\r' || szOut[n - 1] == ' ')) szOut[--n] = 0;
        if (current == nCpu) break;
    }
    fclose(f);
}

#if ENGINE_HAVE_CPUID
// Time-stamp cycles during a busy wait of nWaitNs on the steady clock.
int64_t CyclesDuring(int64_t nWaitNs) {
    uint64_t t0 = __rdtsc();
    int64_t start = NowNs();
    while (NowNs() - start < nWaitNs) {
    }
    return static_cast<int64_t>(__rdtsc() - t0);
}
#endif

}  // namespace

int CProcessorInfo::StaticMeasureClockMHz(int nCpu) {
#if ENGINE_HAVE_CPUID
    static_cast<void>(nCpu);
    int64_t cycles = CyclesDuring(int64_t(kClockSampleMs) * 1000000);
    // A wait that ends after one reading: the loop's own cost.
    int64_t overhead = CyclesDuring(0);
    cycles -= overhead;
    // An interruption during the overhead run can make it longer than the real wait; the rate then
    // becomes 0 instead of negative.
    if (cycles < 0) cycles = 0;
    // With 30,000,000 cycles left, dividing by the 10 ms gives 3,000,000 per millisecond, and
    // dividing by 1000 gives 3000 MHz.
    return static_cast<int>(cycles / kClockSampleMs / 1000);
#else
    char buf[64];
    snprintf(buf, sizeof buf, "/sys/devices/system/cpu/cpu%d/cpufreq/cpuinfo_max_freq", nCpu);
    if (FILE* f = fopen(buf, "r")) {
        long khz = 0;
        int ok = fscanf(f, "%ld", &khz);
        fclose(f);
        // The file holds kHz, so 2400000 becomes 2400 MHz. An unreadable or zero value falls
        // through to /proc/cpuinfo.
        if (ok == 1 && khz > 0) return static_cast<int>(khz / 1000);
    }
    CpuInfoField(nCpu, "cpu MHz", buf, sizeof buf);
    // atoi stops at the decimal point: "2394.454" gives 2394.
    if (buf[0]) return atoi(buf);
    return -1;
#endif
}

CProcessorInfo::CProcessorInfo() : m_nSystemCount(0), m_nAvailableCount(0), m_pProcessors(nullptr), m_nRecords(0) {}

CProcessorInfo::~CProcessorInfo() { delete[] m_pProcessors; }

const CProcessorInfo::Processor* CProcessorInfo::GetProcessor(unsigned int i) const {
    if (!m_pProcessors || i >= m_nRecords) return nullptr;
    return &m_pProcessors[i];
}

void CProcessorInfo::StaticDetectCurrent(Processor* p, int nCpu, int bMeasureClock) {
    // Done before the CPUID queries, so the rate is set even when the early return below leaves
    // the other fields as they were.
    if (bMeasureClock) p->nClockMHz = StaticMeasureClockMHz(nCpu);
#if ENGINE_HAVE_CPUID
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return;
    // Leaf 0 spreads the vendor text over EBX, EDX, ECX in that order: "Genu", "ineI", "ntel".
    memcpy(p->szVendor + 0, &b, 4);
    memcpy(p->szVendor + 4, &d, 4);
    memcpy(p->szVendor + 8, &c, 4);
    p->szVendor[12] = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        // The fields are stored raw, not combined. A signature of 0x000906EA gives stepping 10,
        // model 14, family 6, type 0, extended model 9 and extended family 0.
        p->nStepping = a & 0xF;
        p->nModel = (a >> 4) & 0xF;
        p->nFamily = (a >> 8) & 0xF;
        p->nType = (a >> 12) & 0xF;
        p->nExtModel = (a >> 16) & 0xF;
        p->nExtFamily = (a >> 20) & 0xFF;
        p->dwFeatures = d;
    }
    // Returns 0 when there are no extended leaves, so both range tests on maxExt then fail.
    unsigned int maxExt = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExt >= 0x80000004u) {
        // Three leaves of four 4-byte registers make the 48 bytes of the brand text; szName has
        // one more for the terminator.
        unsigned int regs[12];
        for (unsigned int leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002u + leaf, &regs[leaf * 4 + 0], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2],
                        &regs[leaf * 4 + 3]);
        memcpy(p->szName, regs, 48);
        p->szName[48] = 0;
        TrimLeft(p->szName);
    }
    if (!p->szName[0]) {
        // Some virtual machines hide the brand leaves; the kernel may know more.
        char buf[256];
        CpuInfoField(nCpu, "model name", buf, sizeof buf);
        EngineStrCopy(p->szName, sizeof p->szName, buf);
        TrimLeft(p->szName);
    }
    if (strcmp(p->szVendor, "GenuineIntel") != 0 && maxExt >= 0x80000001u &&
        __get_cpuid(0x80000001u, &a, &b, &c, &d))
        p->dwExtFeatures = d;
#else
    char buf[256];
    CpuInfoField(nCpu, "vendor_id", buf, sizeof buf);
    // CpuInfoField empties buf on a miss, so each further key is tried only while nothing has been
    // found.
    if (!buf[0]) CpuInfoField(nCpu, "CPU implementer", buf, sizeof buf);
    EngineStrCopy(p->szVendor, sizeof p->szVendor, buf);
    CpuInfoField(nCpu, "model name", buf, sizeof buf);
    if (!buf[0]) CpuInfoField(nCpu, "Processor", buf, sizeof buf);
    if (!buf[0]) CpuInfoField(nCpu, "cpu model", buf, sizeof buf);
    if (!buf[0]) CpuInfoField(nCpu, "cpu", buf, sizeof buf);
    EngineStrCopy(p->szName, sizeof p->szName, buf);
    TrimLeft(p->szName);
#endif
}

int CProcessorInfo::Detect() {
    // The previous records go first, which invalidates pointers handed out earlier by
    // GetProcessor.
    delete[] m_pProcessors;
    m_pProcessors = nullptr;
    m_nRecords = 0;

    long conf = sysconf(_SC_NPROCESSORS_CONF);
    m_nSystemCount = conf > 0 ? static_cast<unsigned int>(conf) : 1;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) {
        // Without a readable mask, processor 0 alone is taken as available.
        CPU_ZERO(&mask);
        CPU_SET(0, &mask);
    }
    m_nAvailableCount = static_cast<unsigned int>(CPU_COUNT(&mask));

    // The larger count gives every processor in the mask a slot, even if the configured count is
    // lower.
    unsigned int n = m_nSystemCount > m_nAvailableCount ? m_nSystemCount : m_nAvailableCount;
    // The trailing parentheses zero the records, so a field that detection does not reach reads as
    // 0 or an empty string.
    m_pProcessors = new (std::nothrow) Processor[n]();
    if (!m_pProcessors) return 1;

    // An invariant counter ticks at one rate on every processor, whatever
    // its power state: one measurement serves them all. Otherwise each is
    // measured on itself, all at once, so the report's cost does not grow
    // with the number of processors.
    int nSharedClock = -1;
    if (StaticHasInvariantCounter()) nSharedClock = StaticMeasureClockMHz(0);

    struct Job {
        int nCpu;
        bool bBound;
        std::thread thread;
    };
    // Sized once and never moved, because the running threads hold pointers into both this array
    // and the records.
    Job* pJobs = new (std::nothrow) Job[n];
    if (!pJobs) return 1;
    unsigned int nJobs = 0;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && nJobs < n; --cpu) {
        if (!CPU_ISSET(cpu, &mask)) continue;
        Job* job = &pJobs[nJobs];
        Processor* rec = &m_pProcessors[nJobs];
        ++nJobs;
        job->nCpu = cpu;
        job->bBound = false;
        try {
            // rec and job are captured by value: they are reassigned on the next pass, while the
            // thread may still be running.
            job->thread = std::thread([rec, job, nSharedClock]() {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(job->nCpu, &one);
                // Leaving with bBound false drops the record; continuing unpinned could describe a
                // different processor.
                if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) return;
                job->bBound = true;
                StaticDetectCurrent(rec, job->nCpu, nSharedClock < 0);
                if (nSharedClock >= 0) rec->nClockMHz = nSharedClock;
            });
        } catch (const std::system_error&) {
            job->bBound = false;
        }
    }
    // Records keep the descending processor order; the ones left out close up.
    for (unsigned int i = 0; i < nJobs; ++i) {
        // The join makes the thread's writes to bBound and the record visible here. Compaction
        // writes only to slots below i, whose threads have already been joined.
        if (pJobs[i].thread.joinable()) pJobs[i].thread.join();
        if (!pJobs[i].bBound) continue;
        // If the middle one of three threads fails, record 2 moves to slot 1, m_nRecords ends at
        // 2, and the loop below clears slot 2.
        if (m_nRecords != i) m_pProcessors[m_nRecords] = m_pProcessors[i];
        ++m_nRecords;
    }
    for (unsigned int i = m_nRecords; i < n; ++i) memset(&m_pProcessors[i], 0, sizeof m_pProcessors[i]);
    // Every started thread has been joined by now; destroying a joinable std::thread would
    // terminate the program.
    delete[] pJobs;
    return 1;
}

int CProcessorInfo::StaticHasInvariantCounter() {
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return 0;
    // Only the first flags line is needed; it sits in the first few KB.
    char text[16384];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    return StaticHasInvariantCounter(text);
}

int CProcessorInfo::StaticHasInvariantCounter(const char* szCpuInfo) {
    if (!szCpuInfo) return 0;
    for (const char* line = szCpuInfo; *line;) {
        const char* eol = strchr(line, '\n');
        size_t len = eol ? static_cast<size_t>(eol - line) : strlen(line);
        if (strncmp(line, "flags", 5) == 0 && (line[5] == ' ' || line[5] == '\t' || line[5] == ':')) {
            int bConstant = 0, bNonstop = 0;
            // Limited to this line by len. Without a colon p is null, the word loop is skipped and
            // the result is 0.
            const char* p = static_cast<const char*>(memchr(line, ':', len));
            const char* end = line + len;
            while (p && p < end) {
                while (p < end && (*p == ' ' || *p == '\t' || *p == ':')) ++p;
                const char* w = p;
                while (p < end && *p != ' ' && *p != '\t') ++p;
                // Comparing the length as well demands a whole word, so "nonstop_tsc_s3" does not
                // count as "nonstop_tsc".
                size_t wl = static_cast<size_t>(p - w);
                if (wl == 12 && strncmp(w, "constant_tsc", 12) == 0) bConstant = 1;
                if (wl == 11 && strncmp(w, "nonstop_tsc", 11) == 0) bNonstop = 1;
            }
            // The first processor's line speaks for all: the kernel sets these
            // flags only when every processor has them.
            return bConstant && bNonstop;
        }
        if (!eol) break;
        line = eol + 1;
    }
    return 0;
}

void CProcessorInfo::StaticFormatFeatures(const Processor& p, char* szOut, unsigned int nSize) {
    if (!szOut || !nSize) return;
    szOut[0] = 0;
    size_t len = 0;
    for (const FeatureName& f : kFeatures) {
        uint32_t word = f.nWord == WORD_STANDARD ? p.dwFeatures : p.dwExtFeatures;
        if (!(word & (uint32_t(1) << f.nBit))) continue;
        int w = snprintf(szOut + len, nSize - len, "%s, ", f.szName);
        // A name that does not fit whole is removed again, so the list never ends in a cut-off
        // name.
        if (w < 0 || static_cast<size_t>(w) >= nSize - len) {
            szOut[len] = 0;
            break;
        }
        len += static_cast<size_t>(w);
    }
    // Drops the last separator: with bits 0 and 23 set the text is "FPU, MMX, ", len is 10, and
    // the cut at 8 leaves "FPU, MMX".
    if (len >= 2) szOut[len - 2] = 0;
}

void CProcessorInfo::Report(CTextOutDevice* pOut) const {
    if (!pOut) return;
    pOut->Logf("System processor(s): %d (%d available)\n", static_cast<int>(m_nSystemCount),
               static_cast<int>(m_nAvailableCount));
    for (unsigned int i = 0; i < m_nRecords; ++i) {
        const Processor& p = m_pProcessors[i];
        char features[256];
        StaticFormatFeatures(p, features, sizeof features);
        // i is the position in the record array, which runs from the highest processor number
        // down, and not the system's processor number.
        pOut->Logf("CPU %2d:              %s %s at %d MHz\n", static_cast<int>(i), p.szVendor, p.szName, p.nClockMHz);
        pOut->Logf("                      Features: %s\n", features);
    }
}
