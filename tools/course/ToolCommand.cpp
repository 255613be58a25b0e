/*
 * Parses the shared "command --name value" line into a map and turns failures into exit codes.
 * LoadCheckedLesson runs a fixed order: lesson number, source file, dictionary, recognition words,
 * stopping at the first failure.
 */
#include "ToolCommand.h"

#include <charconv>
#include <iostream>

#include "PronouncingDictionary.h"

namespace course {

bool ReadToolOptions(int argc, char** argv, ToolOptions& options)
{
    // argv[0] is the program and argv[1] the command word. Example: "tool make --number 3 --source
    // a.txt" gives {number: 3, source: a.txt}; a repeated name keeps its last value.
    for (int index = 2; index < argc; index += 2) {
        const std::string name = argv[index];
        if (!name.starts_with("--") || index + 1 >= argc) {
            return false;
        }
        options[name.substr(2)] = argv[index + 1];
    }
    return true;
}

bool HasToolOptions(const ToolOptions& options, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!options.contains(name)) {
            return false;
        }
    }
    return true;
}

int ReportSourceError(const SourceError& error)
{
    std::cerr << error.ToString() << "\n";
    return kSourceFailure;
}

int ReportToolFailure(const char* tool, const std::string& message)
{
    std::cerr << tool << ": " << message << "\n";
    return kUsageFailure;
}

int LoadCheckedLesson(const ToolOptions& options, const char* tool, int (*usage)(), LessonSource& lesson)
{
    // Requires number, source and dictionary to be present: at() throws for a missing name.
    const std::string& numberText = options.at("number");
    const char* const end = numberText.data() + numberText.size();
    int number = 0;
    const auto parsed = std::from_chars(numberText.data(), end, number);
    // from_chars accepts no leading '+' or blanks, and the end check refuses trailing text: "3x"
    // and "0" both lead to usage().
    if (parsed.ec != std::errc() || parsed.ptr != end || number < 1) {
        return usage();
    }
    SourceError error;
    if (!ReadLessonSource(options.at("source"), number, lesson, error)) {
        return ReportSourceError(error);
    }
    PronouncingDictionary dictionary;
    if (!dictionary.Load(options.at("dictionary"))) {
        return ReportToolFailure(tool, "cannot read the pronouncing dictionary " + options.at("dictionary"));
    }
    if (!CheckRecognitionWords(lesson, dictionary, error)) {
        return ReportSourceError(error);
    }
    return 0;
}

} // namespace course
