#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SourceError.h"

// The course list source (course/course_list.txt): one lesson title a line in
// UTF-8, lesson 1 first; '#' comments and blank lines are ignored. Titles past
// the installed lessons are shown in the list but cannot be chosen.
namespace course {

inline constexpr std::size_t kMaxCourseTitles = 60;
inline constexpr std::size_t kMaxCourseTitleUnits = 1022;

bool ParseCourseList(std::string_view text, const std::string& file, std::vector<std::string>& titles,
                     SourceError& error);

// The file the program reads: UTF-16LE with a byte-order mark, every title
// ended by CR LF.
std::string EncodeCourseList(const std::vector<std::string>& titles);

} // namespace course
