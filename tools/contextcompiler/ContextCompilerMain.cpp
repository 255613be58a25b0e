// The recognition-context compiler, run by the build:
//   ContextCompiler lesson --number N --source lesson_N.txt --dictionary cmudict.dict --output zel_N.fcf
//   ContextCompiler public --course-list course_list.txt --dictionary cmudict.dict --output public.fcf
// A source error is printed as "file:line: error: message" and ends the
// build (exit 1); the output of a failed run is left as it was.
#include <charconv>
#include <iostream>
#include <map>
#include <string>

#include "ContextFile.h"
#include "CourseListSource.h"
#include "LessonContexts.h"
#include "LessonSource.h"
#include "OutputFiles.h"
#include "PronouncingDictionary.h"
#include "SourceLines.h"

namespace {

constexpr int kSourceFailure = 1;
constexpr int kUsageFailure = 2;

using Options = std::map<std::string, std::string>;

int Usage()
{
    std::cerr << "usage: ContextCompiler lesson --number N --source FILE --dictionary FILE --output FILE\n"
                 "       ContextCompiler public --course-list FILE --dictionary FILE --output FILE\n";
    return kUsageFailure;
}

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int index = 2; index < argc; index += 2) {
        const std::string name = argv[index];
        if (!name.starts_with("--") || index + 1 >= argc) {
            return false;
        }
        options[name.substr(2)] = argv[index + 1];
    }
    return true;
}

int Report(const course::SourceError& error)
{
    std::cerr << error.ToString() << "\n";
    return kSourceFailure;
}

int Fail(const std::string& message)
{
    std::cerr << "ContextCompiler: " << message << "\n";
    return kUsageFailure;
}

bool LoadDictionary(const Options& options, course::PronouncingDictionary& dictionary)
{
    return dictionary.Load(options.at("dictionary"));
}

int Write(const Options& options, const lhengine::ContextData& context)
{
    if (context.sentences.empty()) {
        return Fail("nothing to recognise for " + options.at("output"));
    }
    if (!course::WriteFileAtomically(options.at("output"), lhengine::FormatContextFile(context))) {
        return Fail("cannot write " + options.at("output"));
    }
    return 0;
}

int CompileLesson(const Options& options)
{
    const std::string& numberText = options.at("number");
    int number = 0;
    const auto parsed = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != numberText.data() + numberText.size() || number < 1) {
        return Usage();
    }
    course::LessonSource lesson;
    course::SourceError error;
    if (!course::ReadLessonSource(options.at("source"), number, lesson, error)) {
        return Report(error);
    }
    course::PronouncingDictionary dictionary;
    if (!LoadDictionary(options, dictionary)) {
        return Fail("cannot read the pronouncing dictionary " + options.at("dictionary"));
    }
    if (!course::CheckRecognitionWords(lesson, dictionary, error)) {
        return Report(error);
    }
    return Write(options, contextcompiler::LessonContext(lesson));
}

int CompileCourseList(const Options& options)
{
    std::string text;
    if (!course::ReadTextFile(options.at("course-list"), text)) {
        return Report({options.at("course-list"), 0, "cannot read the file"});
    }
    std::vector<std::string> titles;
    course::SourceError error;
    if (!course::ParseCourseList(text, options.at("course-list"), titles, error)) {
        return Report(error);
    }
    course::PronouncingDictionary dictionary;
    if (!LoadDictionary(options, dictionary)) {
        return Fail("cannot read the pronouncing dictionary " + options.at("dictionary"));
    }
    return Write(options, contextcompiler::CourseListContext(titles, dictionary));
}

bool Has(const Options& options, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!options.contains(name)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc < 2 || !ReadOptions(argc, argv, options)) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "lesson" && Has(options, {"number", "source", "dictionary", "output"})) {
        return CompileLesson(options);
    }
    if (command == "public" && Has(options, {"course-list", "dictionary", "output"})) {
        return CompileCourseList(options);
    }
    return Usage();
}
