#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LessonSource.h"
#include "TempFolder.h"
#include "data/LessonData.h"

// The demo course as the build made it: the sources in course/ and the files
// in the build's installation tree (paths given by the build).
namespace democourse {

inline const std::filesystem::path kSourceFolder = COURSE_SOURCE_DIR;
inline const std::filesystem::path kDataFolder = COURSE_DATA_DIR;
inline const std::string kDictionary = PRONOUNCING_DICTIONARY;

// The lesson numbers that have a source lesson_N.txt, ascending.
std::vector<int> LessonNumbers();
// Parses lesson_N.txt; fails the test when it does not parse.
course::LessonSource ParsedSource(int lesson);

// The built zel_N.bin copied into a fresh installation tree and opened there,
// so the build's own tree is never held open.
class BuiltLesson {
    testsupport::InstallationTree m_tree; // outlives the open lesson

public:
    explicit BuiltLesson(int lesson);
    LessonLoadResult loadResult;
    LessonData data;
};

std::u16string Text(const LessonData& data, std::int32_t position);

} // namespace democourse
