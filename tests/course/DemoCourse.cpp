/*
 * Helpers that tie the tests to the demo course: they list the lesson numbers that have source
 * files, parse a lesson's source while recording a parse failure in the running test, and open a
 * built lesson file from a fresh copy. The folders come from kSourceFolder and kDataFolder, which
 * the build defines.
 */
#include "DemoCourse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace democourse {

std::vector<int> LessonNumbers()
{
    std::vector<int> numbers;
    // regex_match must cover the whole file name, so names such as lesson_1.txt.bak are skipped.
    const std::regex name("lesson_([0-9]+)\\.txt");
    for (const auto& entry : std::filesystem::directory_iterator(kSourceFolder)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name)) {
            numbers.push_back(std::stoi(match[1].str()));
        }
    }
    // Directory order is unspecified, so the numbers are sorted to give a stable ascending list.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

course::LessonSource ParsedSource(int lesson)
{
    course::LessonSource source;
    course::SourceError error;
    const std::string path = (kSourceFolder / ("lesson_" + std::to_string(lesson) + ".txt")).string();
    // EXPECT rather than ASSERT: a failed parse is recorded and the caller continues with whatever
    // the reader left in source.
    EXPECT_TRUE(course::ReadLessonSource(path, lesson, source, error)) << error.ToString();
    return source;
}

// loadResult starts as Missing and holds that until Load reports its own result.
BuiltLesson::BuiltLesson(int lesson) : loadResult(LessonLoadResult::Missing)
{
    const std::string name = "zel_" + std::to_string(lesson) + ".bin";
    // The copy must be in place before Load runs, since Load is given only the lesson number.
    std::filesystem::copy_file(kDataFolder / name, m_tree.Data() / name);
    loadResult = data.Load(lesson);
}

std::u16string Text(const LessonData& data, std::int32_t position)
{
    return data.Text(position);
}

} // namespace democourse
