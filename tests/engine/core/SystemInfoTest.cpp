/*
 * Fixed inputs go through the formatting and parsing helpers in tables, and their text or result
 * must match exactly. Detect, which asks the machine the test runs on, is held to bounds and
 * relations instead, because its values differ from host to host. Reports are written into a
 * CaptureOut, so the lines a user would see are compared as one string or matched by one pattern.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "engine/core/ProcessorInfo.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/TextOutDevice.h"
#include "tests/support/CaptureOut.h"

namespace {

// The record starts zeroed, so the list depends on the two flag words alone. The longest list in
// the table below has 103 characters and fits the buffer; the text is copied into the returned
// string before the local array goes.
std::string Features(uint32_t std, uint32_t ext) {
    CProcessorInfo::Processor p = {};
    p.dwFeatures = std;
    p.dwExtFeatures = ext;
    char buf[256];
    CProcessorInfo::StaticFormatFeatures(p, buf, sizeof buf);
    return buf;
}

}  // namespace

TEST(ProcessorInfo, FeatureListFollowsTheTableOrder) {
    struct Case {
        uint32_t std, ext;
        const char* expected;
    } cases[] = {
        {0, 0, ""},
        {1u << 0 | 1u << 4, 0, "FPU, TSC"},
        // Extended and standard flags interleave in the table's order.
        {1u << 23, 1u << 31 | 1u << 19, "MP, MMX, 3DNow"},
        {1u << 28 | 1u << 25 | 1u << 26, 1u << 24 | 1u << 22 | 1u << 30, "HT, MMX+, SSE, SSE2, SSEMMX, 3DNow+"},
        {0xFFFFFFFFu, 0xFFFFFFFFu,
         "FPU, MP, HT, MMX, MMX+, SSE, SSE2, SSEMMX, 3DNow, 3DNow+, ACPI, APIC, CMOV, IA64, MTRR, SERIAL, TM, TSC"},
        // Bits that name nothing are not listed.
        {1u << 1 | 1u << 2, 1u << 0, ""},
    };
    // In the third case MMX comes from standard bit 23, while MP and 3DNow come from extended bits
    // 19 and 31, and MMX still stands between them. A failure prints both words in decimal to
    // identify the case.
    for (const Case& c : cases) EXPECT_EQ(Features(c.std, c.ext), c.expected) << c.std << " " << c.ext;

    // A small buffer cuts the list cleanly instead of overrunning.
    CProcessorInfo::Processor p = {};
    p.dwFeatures = 0xFFFFFFFFu;
    char small[8];
    // Filling the array leaves no zero byte in it, so a length below 8 can come only from a
    // terminator that the formatter wrote itself.
    memset(small, 'x', sizeof small);
    CProcessorInfo::StaticFormatFeatures(p, small, sizeof small);
    EXPECT_LT(strlen(small), sizeof small);
}

// Both words must stand on the first flags line, in either order. The case without a final newline
// shows that the end of the text ends the line too, and null text counts as having no flags.
TEST(ProcessorInfo, InvariantCounterNeedsBothFlagsOnTheFlagsLine) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"processor\t: 0\nflags\t\t: fpu tsc constant_tsc rep_good nonstop_tsc cpuid\n", 1},
        {"processor\t: 0\nflags\t\t: fpu tsc constant_tsc rep_good\n", 0},
        {"processor\t: 0\nflags\t\t: fpu nonstop_tsc\n", 0},
        // Words are whole: a longer flag that starts alike does not count.
        {"flags\t\t: constant_tsc_x nonstop_tsc\n", 0},
        // Only the flags line counts, and the first one speaks for all.
        {"model name\t: constant_tsc nonstop_tsc\nflags\t\t: fpu\n", 0},
        {"flags\t\t: fpu\nflags\t\t: constant_tsc nonstop_tsc\n", 0},
        {"flags : nonstop_tsc constant_tsc", 1},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CProcessorInfo::StaticHasInvariantCounter(c.text), c.expected) << (c.text ? c.text : "null");
}

TEST(ProcessorInfo, DetectFillsOneRecordPerUsableProcessor) {
    CProcessorInfo info;
    ASSERT_EQ(info.Detect(), 1);
    EXPECT_GE(info.GetSystemProcessorCount(), 1u);
    EXPECT_GE(info.GetAvailableProcessorCount(), 1u);
    EXPECT_LE(info.GetProcessorCount(), info.GetAvailableProcessorCount());
    ASSERT_GE(info.GetProcessorCount(), 1u);
    // Valid indexes end at the count minus one; the index just past them yields null, which lets a
    // caller loop until null.
    EXPECT_EQ(info.GetProcessor(info.GetProcessorCount()), nullptr);
    const CProcessorInfo::Processor* p = info.GetProcessor(0);
    ASSERT_NE(p, nullptr);
    // Processor brand strings can be padded with leading blanks, so the name must have been
    // trimmed. An empty name passes as well.
    EXPECT_NE(p->szName[0], ' ');
#if defined(__x86_64__)
    // Measured on the time-stamp counter, which every x86-64 processor has.
    EXPECT_GT(p->nClockMHz, 0);
    // The CPUID instruction returns the vendor as three registers of four bytes, hence exactly 12
    // characters.
    EXPECT_EQ(strlen(p->szVendor), 12u);
    // Every x86-64 processor has an FPU and a time-stamp counter.
    EXPECT_TRUE(p->dwFeatures & 1u);
    EXPECT_TRUE(p->dwFeatures & (1u << 4));
    if (strcmp(p->szVendor, "GenuineIntel") == 0) {
        EXPECT_EQ(p->dwExtFeatures, 0u);
    }
#endif

    CaptureOut out;
    info.Report(&out);
    // regex_match has to cover the whole text, so a stray line before, between or after the
    // processor pairs fails. The clock may carry a minus sign, and the final plus demands at least
    // one pair.
    std::regex lines(
        "System processor\\(s\\): [0-9]+ \\([0-9]+ available\\)\n"
        "(CPU [ 0-9][0-9]:              [^\n]* at -?[0-9]+ MHz\n"
        "                      Features: [^\n]*\n)+");
    EXPECT_TRUE(std::regex_match(out.text, lines)) << out.text;
}

// A known language code is enough, with or without country, encoding and modifier:
// "sv_SE.ISO-8859-1@euro" gives Swedish. An unknown locale comes back whole, so "C.UTF-8" keeps
// its suffix.
TEST(SystemInfo, LanguageNameFromLocale) {
    struct Case {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"de_DE.UTF-8", "German"}, {"fr_CH", "French"}, {"en", "English"}, {"sv_SE.ISO-8859-1@euro", "Swedish"},
        {"C", "C"},                {"C.UTF-8", "C.UTF-8"}, {"xx_YY", "xx_YY"}, {"", ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        CSystemInfo::StaticLanguageName(c.locale, buf, sizeof buf);
        EXPECT_STREQ(buf, c.expected) << c.locale;
    }
}

TEST(SystemInfo, ReportLines) {
    CSystemInfo s;
    // A megabyte is 1048576 bytes here: 512 of them print as 512.0, and 1048576 * 3 / 2 = 1572864
    // bytes print as 1.5.
    s.m_nTotalMemory = 512ull * 1048576;
    s.m_nAvailableMemory = 1048576 * 3 / 2;
    strcpy(s.m_szSystem, "Linux 6.1.0 (x86_64)");
    strcpy(s.m_szMachine, "arena");
    strcpy(s.m_szLanguage, "German");
    CaptureOut out;
    s.Report(&out);
    EXPECT_EQ(out.text,
              "Physical memory:     512.0 MB (1.5 MB available)\n"
              "Operating system:    Linux 6.1.0 (x86_64)\n"
              "Machine name:        arena\n"
              "Language:            German\n");

    // Without a machine name its line is left out.
    s.m_szMachine[0] = 0;
    // The search below looks through the whole captured text, so the first report, which did have
    // the line, must be gone.
    out.text.clear();
    s.Report(&out);
    EXPECT_EQ(out.text.find("Machine name"), std::string::npos);

    CSystemInfo live;
    ASSERT_EQ(live.Detect(), 1);
    EXPECT_GT(live.m_nTotalMemory, 0u);
    EXPECT_LE(live.m_nAvailableMemory, live.m_nTotalMemory);
    EXPECT_NE(live.m_szSystem[0], 0);
}
