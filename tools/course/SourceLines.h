#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "SourceError.h"

// The line layer under every course source: UTF-8 text (a leading byte-order
// mark is dropped), LF or CR LF line ends, lines starting with '#' and blank
// lines ignored.
namespace course {

struct NumberedLine {
    int number = 0; // from 1
    std::string_view text; // without surrounding blanks; points into the source text
};

// The meaningful lines of `text`; false at the first line that is not UTF-8.
bool SplitSourceLines(std::string_view text, const std::string& file, std::vector<NumberedLine>& lines,
                      SourceError& error);

std::string_view TrimBlanks(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Length of a UTF-8 text in UTF-16 code units, the unit the program's buffers count.
std::size_t Utf16Units(std::string_view utf8);
// Reads a whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& contents);

} // namespace course
