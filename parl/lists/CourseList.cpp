/*
 * Loads course titles from the course list file and rebuilds CourseList with one entry per title
 * read, numbering lessons from 1. Lessons opened before are marked visited, and only installed
 * lessons can be chosen; the reading result is passed back unchanged.
 */
#include "lists/CourseList.h"

#include "data/CourseListFile.h"
#include "data/ProgressStore.h"

std::vector<std::u16string> CourseTitles;
std::vector<CourseEntry> CourseList;

CourseListResult LoadCourseList()
{
    const CourseListResult result = ReadCourseList("../data/course_list.txt", kMaxCourseTitles, CourseTitles);
    CourseList.clear();
    ProgressStore* store = GetProgressStore();
    for (std::size_t index = 0; index < CourseTitles.size(); ++index) {
        const int lesson = static_cast<int>(index) + 1;
        CourseEntry entry;
        entry.title = CourseTitles[index].c_str();
        entry.visited = store != nullptr && store->PerLesson(progress::kOpenCount, lesson) != 0 ? 1 : 0;
        entry.enabled = lesson <= kInstalledLessons ? 1 : 0;
        CourseList.push_back(entry);
    }
    return result;
}
