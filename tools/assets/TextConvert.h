// Converts the authored texts (UTF-8, LF) to what the engine reads
// (Windows-1252, CR LF), file by file, keeping the folder layout.
#pragma once

#include <string>

namespace assets {

// Converts one text. Returns false (and leaves out partial) when the input is
// not valid UTF-8 or holds a character Windows-1252 lacks; what names it goes
// to error.
bool Utf8ToCp1252Crlf(const std::string& in, std::string& out, std::string& error);

// Every file below src (dot files and the *.md and *.txt notes skipped) to the same path below dst.
bool ConvertTree(const std::string& src, const std::string& dst);

}  // namespace assets
