#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CourseListFile.h"
#include "platform/Types.h"

inline constexpr int kMaxCourseTitles = 60;
// Lessons 1..5 are installed and can be chosen.
inline constexpr int kInstalledLessons = 5;

struct CourseEntry {
    const char16_t* title = nullptr; // points into CourseTitles
    std::int32_t visited = 0;        // the lesson was opened before
    std::int32_t enabled = 0;        // the lesson can be chosen
    RECT rect{};                     // where the title was last laid out
};

extern std::vector<std::u16string> CourseTitles;
extern std::vector<CourseEntry> CourseList;

// Reads "../data/course_list.txt" into CourseTitles and rebuilds CourseList
// with the titles that could be read (none for a missing file); answers how
// the reading went.
CourseListResult LoadCourseList();
