// The course builder, run by the build:
//   CourseBuilder lesson --number N --source lesson_N.txt --dictionary cmudict.dict
//                 --output zel_N.bin --speech-texts DIR [--sounds DIR]
//   CourseBuilder course-list --source course_list.txt --output course_list.txt
// A source error is printed as "file:line: error: message" and ends the
// build (exit 1); the outputs of a failed run are left as they were.
#include <charconv>
#include <cstddef>
#include <iostream>
#include <map>
#include <string>

#include "CourseListSource.h"
#include "LessonRecords.h"
#include "LessonSource.h"
#include "OutputFiles.h"
#include "PronouncingDictionary.h"
#include "SpeechTexts.h"
#include "SourceLines.h"
#include "data/LessonData.h"

namespace {

constexpr int kSourceFailure = 1;
constexpr int kUsageFailure = 2;

using Options = std::map<std::string, std::string>;

int Usage()
{
    std::cerr << "usage: CourseBuilder lesson --number N --source FILE --dictionary FILE --output FILE"
                 " --speech-texts DIR [--sounds DIR]\n"
                 "       CourseBuilder course-list --source FILE --output FILE\n";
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

bool Has(const Options& options, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!options.contains(name)) {
            return false;
        }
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
    std::cerr << "CourseBuilder: " << message << "\n";
    return kUsageFailure;
}

int BuildLesson(const Options& options)
{
    const std::string& numberText = options.at("number");
    int number = 0;
    const auto parsed = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != numberText.data() + numberText.size() || number < 1) {
        return Usage();
    }
    course::LessonSource source;
    course::SourceError error;
    if (!course::ReadLessonSource(options.at("source"), number, source, error)) {
        return Report(error);
    }
    course::PronouncingDictionary dictionary;
    if (!dictionary.Load(options.at("dictionary"))) {
        return Fail("cannot read the pronouncing dictionary " + options.at("dictionary"));
    }
    if (!course::CheckRecognitionWords(source, dictionary, error)) {
        return Report(error);
    }
    const std::string image = lessonfile::BuildLessonImage(course::ToLessonRecords(source));
    std::string reason;
    if (!ValidateLessonImage(reinterpret_cast<const std::byte*>(image.data()), image.size(), reason)) {
        return Fail("the lesson file built from " + source.file + " would be refused: " + reason);
    }
    // The speech texts first: the lesson file is the rule's output, and it
    // must not look current while a speech text is missing.
    const auto sounds = options.find("sounds");
    if (!course::UpdateSpeechTexts(course::SpeechTextsOf(source), options.at("speech-texts"),
                                  sounds == options.end() ? std::string() : sounds->second, reason)) {
        return Fail(reason);
    }
    if (!course::WriteFileAtomically(options.at("output"), image)) {
        return Fail("cannot write " + options.at("output"));
    }
    return 0;
}

int BuildCourseList(const Options& options)
{
    std::string text;
    if (!course::ReadTextFile(options.at("source"), text)) {
        return Report({options.at("source"), 0, "cannot read the file"});
    }
    std::vector<std::string> titles;
    course::SourceError error;
    if (!course::ParseCourseList(text, options.at("source"), titles, error)) {
        return Report(error);
    }
    if (!course::WriteFileAtomically(options.at("output"), course::EncodeCourseList(titles))) {
        return Fail("cannot write " + options.at("output"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc < 2 || !ReadOptions(argc, argv, options)) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "lesson" && Has(options, {"number", "source", "dictionary", "output", "speech-texts"})) {
        return BuildLesson(options);
    }
    if (command == "course-list" && Has(options, {"source", "output"})) {
        return BuildCourseList(options);
    }
    return Usage();
}
