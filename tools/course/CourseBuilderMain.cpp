// The course builder, run by the build:
//   CourseBuilder lesson --number N --source lesson_N.txt --dictionary cmudict.dict
//                 --output zel_N.bin --speech-texts DIR [--sounds DIR]
//   CourseBuilder course-list --source course_list.txt --output course_list.txt
// A source error is printed as "file:line: error: message" and ends the
// build (exit 1); the outputs of a failed run are left as they were.
#include <cstddef>
#include <iostream>
#include <string>

#include "CourseListSource.h"
#include "LessonRecords.h"
#include "LessonSource.h"
#include "OutputFiles.h"
#include "SpeechTexts.h"
#include "SourceLines.h"
#include "ToolCommand.h"
#include "data/LessonData.h"

namespace {

using course::ToolOptions;

constexpr const char* kTool = "CourseBuilder";

int Usage()
{
    std::cerr << "usage: CourseBuilder lesson --number N --source FILE --dictionary FILE --output FILE"
                 " --speech-texts DIR [--sounds DIR]\n"
                 "       CourseBuilder course-list --source FILE --output FILE\n";
    return course::kUsageFailure;
}

int BuildLesson(const ToolOptions& options)
{
    course::LessonSource source;
    if (const int failure = course::LoadCheckedLesson(options, kTool, Usage, source); failure != 0) {
        return failure;
    }
    const std::string image = lessonfile::BuildLessonImage(course::ToLessonRecords(source));
    std::string reason;
    if (!ValidateLessonImage(reinterpret_cast<const std::byte*>(image.data()), image.size(), reason)) {
        return course::ReportToolFailure(kTool,
                                         "the lesson file built from " + source.file + " would be refused: " + reason);
    }
    // The speech texts first: the lesson file is the rule's output, and it
    // must not look current while a speech text is missing.
    const auto sounds = options.find("sounds");
    if (!course::UpdateSpeechTexts(course::SpeechTextsOf(source), options.at("speech-texts"),
                                  sounds == options.end() ? std::string() : sounds->second, reason)) {
        return course::ReportToolFailure(kTool, reason);
    }
    if (!course::WriteFileAtomically(options.at("output"), image)) {
        return course::ReportToolFailure(kTool, "cannot write " + options.at("output"));
    }
    return 0;
}

int BuildCourseList(const ToolOptions& options)
{
    std::string text;
    if (!course::ReadTextFile(options.at("source"), text)) {
        return course::ReportSourceError({options.at("source"), 0, "cannot read the file"});
    }
    std::vector<std::string> titles;
    course::SourceError error;
    if (!course::ParseCourseList(text, options.at("source"), titles, error)) {
        return course::ReportSourceError(error);
    }
    if (!course::WriteFileAtomically(options.at("output"), course::EncodeCourseList(titles))) {
        return course::ReportToolFailure(kTool, "cannot write " + options.at("output"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ToolOptions options;
    if (argc < 2 || !course::ReadToolOptions(argc, argv, options)) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "lesson" &&
        course::HasToolOptions(options, {"number", "source", "dictionary", "output", "speech-texts"})) {
        return BuildLesson(options);
    }
    if (command == "course-list" && course::HasToolOptions(options, {"source", "output"})) {
        return BuildCourseList(options);
    }
    return Usage();
}
