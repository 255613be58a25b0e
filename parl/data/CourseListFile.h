#pragma once

#include <string>
#include <vector>

// Reads the course list "../data/course_list.txt": one lesson title a line,
// UTF-16LE (a byte-order mark is honoured and dropped; a UTF-8 mark makes it
// read as UTF-8), CR LF or LF line ends, empty lines skipped. Lines are read
// whole, whatever their length, and the last line needs no line end. At most
// `maxTitles` titles; a missing or unreadable file gives none.
std::vector<std::u16string> ReadCourseTitles(const std::string& path, std::size_t maxTitles = 60);
