#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads the course list "../data/course_list.txt": one lesson title a line,
// UTF-16LE (a byte-order mark is honoured and dropped; a UTF-8 mark makes it
// read as UTF-8), CR LF or LF line ends, empty lines skipped. Lines are read
// whole, whatever their length, and the last line needs no line end. At most
// `maxTitles` titles.
enum class CourseListResult {
    Ok,
    Missing,    // no file
    Unreadable, // a folder, or a file that cannot be opened or read
    Damaged,    // larger than a course list may be, no title, a title that is
                // not text, or cut in the middle of a character
};

// A course list holds sixty titles of at most about a thousand characters.
inline constexpr std::size_t kLargestCourseListFile = 1u << 20;

// The file's size is checked before it is read. `titles` receives the titles
// before the first damaged line (all of them when Ok): the n-th title stays
// lesson n. The file's bytes, as read, go to ParseCourseTitles.
CourseListResult ReadCourseList(const std::string& path, std::size_t maxTitles, std::vector<std::u16string>& titles);
CourseListResult ParseCourseTitles(std::string_view bytes, std::size_t maxTitles, std::vector<std::u16string>& titles);

// The titles of ReadCourseList, whatever its result.
std::vector<std::u16string> ReadCourseTitles(const std::string& path, std::size_t maxTitles = 60);
