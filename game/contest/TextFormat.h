// Formats a language text that the game uses as a printf format. The texts
// come from a data file, so a text is only used as a format when its
// conversions are exactly the ones the caller passes (in order, "%%" aside);
// any other text is shown as it stands, which keeps a stray "%s" or "%n" in
// a translation from reading or writing memory.
#pragma once

#include <cstddef>

// szExpected lists the conversions, one letter each: "d" one int, "ss" two
// texts, "" none. Flags, a width and a precision (digits only) are allowed.
// Returns szOut.
char* FormatText(char* szOut, size_t nSize, const char* szFormat, const char* szExpected, ...);

// 1 when szFormat's conversions are exactly szExpected (see above).
int IsFormatSafe(const char* szFormat, const char* szExpected);
