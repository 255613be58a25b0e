// The recognition-context compiler, run by the build:
//   ContextCompiler lesson --number N --source lesson_N.txt --dictionary cmudict.dict --output zel_N.fcf
//   ContextCompiler public --course-list course_list.txt --dictionary cmudict.dict --output public.fcf
// A source error is printed as "file:line: error: message" and ends the
// build (exit 1); the output of a failed run is left as it was.
#include <iostream>
#include <string>

#include "ContextFile.h"
#include "CourseListSource.h"
#include "LessonContexts.h"
#include "LessonSource.h"
#include "OutputFiles.h"
#include "PronouncingDictionary.h"
#include "SourceLines.h"
#include "ToolCommand.h"

namespace {

using course::ToolOptions;

// Tool name passed to ReportToolFailure and LoadCheckedLesson, so their messages name this
// program.
constexpr const char* kTool = "ContextCompiler";

// Prints both command forms and returns kUsageFailure; main also returns it when the command is
// unknown or a required option is missing.
int Usage()
{
    std::cerr << "usage: ContextCompiler lesson --number N --source FILE --dictionary FILE --output FILE\n"
                 "       ContextCompiler public --course-list FILE --dictionary FILE --output FILE\n";
    return course::kUsageFailure;
}

// Shared last step of both commands: an empty context fails the run instead of being formatted,
// and only a non-empty one goes through FormatContextFile to the "output" path.
int Write(const ToolOptions& options, const lhengine::ContextData& context)
{
    // Example: a course list whose titles hold no word the dictionary knows yields no sentence,
    // because CourseListContext skips every empty spoken text.
    if (context.sentences.empty()) {
        return course::ReportToolFailure(kTool, "nothing to recognise for " + options.at("output"));
    }
    if (!course::WriteFileAtomically(options.at("output"), lhengine::FormatContextFile(context))) {
        return course::ReportToolFailure(kTool, "cannot write " + options.at("output"));
    }
    return 0;
}

int CompileLesson(const ToolOptions& options)
{
    course::LessonSource lesson;
    // LoadCheckedLesson gets Usage so it can report bad options itself; any non-zero result is
    // returned unchanged as the exit code.
    if (const int failure = course::LoadCheckedLesson(options, kTool, Usage, lesson); failure != 0) {
        return failure;
    }
    return Write(options, contextcompiler::LessonContext(lesson));
}

int CompileCourseList(const ToolOptions& options)
{
    std::string text;
    if (!course::ReadTextFile(options.at("course-list"), text)) {
        return course::ReportSourceError({options.at("course-list"), 0, "cannot read the file"});
    }
    std::vector<std::string> titles;
    course::SourceError error;
    if (!course::ParseCourseList(text, options.at("course-list"), titles, error)) {
        return course::ReportSourceError(error);
    }
    course::PronouncingDictionary dictionary;
    if (!dictionary.Load(options.at("dictionary"))) {
        const std::string& path = options.at("dictionary");
        return course::ReportToolFailure(kTool, "cannot read the pronouncing dictionary " + path);
    }
    return Write(options, contextcompiler::CourseListContext(titles, dictionary));
}

} // namespace

int main(int argc, char** argv)
{
    ToolOptions options;
    // argc is checked first because argv[1] is read below.
    if (argc < 2 || !course::ReadToolOptions(argc, argv, options)) {
        return Usage();
    }
    const std::string command = argv[1];
    // A command runs only when every option it needs is present; otherwise control falls through
    // to Usage.
    if (command == "lesson" && course::HasToolOptions(options, {"number", "source", "dictionary", "output"})) {
        return CompileLesson(options);
    }
    if (command == "public" && course::HasToolOptions(options, {"course-list", "dictionary", "output"})) {
        return CompileCourseList(options);
    }
    return Usage();
}
