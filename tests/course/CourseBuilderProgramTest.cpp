/*
 * Runs the built CourseBuilder executable through the shell and checks its exit codes, its error
 * text and the files it leaves behind. Each test gets a fresh temporary folder from the fixture.
 * Before each test the fixture writes a sample dictionary and a valid lesson source there.
 * BuildLesson then runs the "lesson" command against those paths, and RunBuilder captures standard
 * error in a file in the same folder. The tests cover: broken sources and unknown words refused
 * before anything is overwritten; only changed speech texts rewritten; files of removed sentences
 * deleted; the UTF-16 course list; and exit code 2 for incomplete commands.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "SampleLesson.h"
#include "TempFolder.h"

using samplelesson::kSampleDictionary;
using samplelesson::kValidLesson;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the builder did not exit normally, for example when a signal killed it;
// errors holds everything it wrote to standard error.
struct BuilderRun {
    int exitCode = -1;
    std::string errors;
};

// Runs CourseBuilder as the build does; its standard error is kept.
BuilderRun RunBuilder(const TempFolder& folder, const std::string& arguments)
{
    // Each call overwrites the same file, so errors only ever holds the latest run's output.
    const std::string errorFile = folder.File("stderr.txt");
    // COURSE_BUILDER is the executable path given by the build. Every path is wrapped in single
    // quotes so the shell keeps blanks intact, and callers quote their argument paths the same
    // way. A path that itself holds a single quote would split the command.
    const std::string command = std::string("'") + COURSE_BUILDER + "' " + arguments + " 2>'" + errorFile + "'";
    const int status = std::system(command.c_str());
    BuilderRun run;
    // std::system returns a wait status on POSIX, so WIFEXITED and WEXITSTATUS extract the
    // program's own exit code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadWholeFile(errorFile);
    return run;
}

// Each test gets its own TempFolder, and the member initialisers below derive every path from it,
// so folder must stay declared first.
class CourseBuilderProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With this dictionary the valid lesson builds successfully, so tests provoke failures by
        // overwriting either file.
        WriteWholeFile(folder.File("words.dict"), kSampleDictionary);
        WriteWholeFile(source, kValidLesson);
    }

    // Passes all five paths for lesson 1. The speech-texts and sounds folders need not exist
    // beforehand.
    BuilderRun BuildLesson()
    {
        return RunBuilder(folder, "lesson --number 1 --source '" + source + "' --dictionary '" +
                                      folder.File("words.dict") + "' --output '" + output + "' --speech-texts '" +
                                      speechTexts.string() + "' --sounds '" + sounds.string() + "'");
    }

    // Marks every speech text as written long ago, so a rewrite shows in its time.
    void AgeSpeechTexts()
    {
        // The texts are set back one hour while Aged tests against 30 minutes, which leaves a wide
        // margin for coarse file times and a slow second build.
        for (const auto& entry : fs::directory_iterator(speechTexts)) {
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
    }

    bool Aged(const std::string& name)
    {
        // True while the file is still older than 30 minutes, meaning the build since
        // AgeSpeechTexts did not rewrite it.
        return fs::last_write_time(speechTexts / (name + ".txt")) < fs::file_time_type::clock::now() - std::chrono::minutes(30);
    }

    TempFolder folder;
    std::string source = folder.File("lesson_1.txt");
    std::string output = folder.File("zel_1.bin");
    // Neither folder exists until something creates it; SoundsOfRemovedSentencesAreRemoved creates
    // sounds itself.
    fs::path speechTexts = folder.Path() / "speech-texts";
    fs::path sounds = folder.Path() / "sounds";
};

} // namespace

TEST_F(CourseBuilderProgram, ABrokenSourceStopsTheBuildWithItsPlace)
{
    std::string broken = kValidLesson;
    broken.replace(broken.find("sound: key_02"), 13, "sound: ../key_02");
    WriteWholeFile(source, broken);

    const BuilderRun run = BuildLesson();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(source + ":18: error: sound name \"../key_02\""), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output));
    // The source is checked before anything is written: even the speech-text folder must not
    // appear.
    EXPECT_FALSE(fs::exists(speechTexts)) << "nothing is written for a broken source";
}

TEST_F(CourseBuilderProgram, AWordOutsideTheDictionaryStopsTheBuild)
{
    WriteWholeFile(folder.File("words.dict"), "nice N AY S\nto T UW\nmeet M IY T\nyou Y UW\n");
    // A stale output file that the failed build must leave as it is.
    WriteWholeFile(output, "previous");

    const BuilderRun run = BuildLesson();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(source + ":17: error: the recogniser does not know the word \"how\""),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadWholeFile(output), "previous") << "a failed build leaves the last good lesson file";
}

TEST_F(CourseBuilderProgram, OnlyTheSpeechTextOfAChangedSentenceIsWrittenAgain)
{
    // The first build writes one speech text per sentence: a speaker line ("key", "A" or "B"),
    // then the English text.
    ASSERT_EQ(BuildLesson().exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(output));
    EXPECT_EQ(ReadWholeFile(speechTexts / "key_01.txt"), "key\nNice to meet you.\n");
    EXPECT_EQ(ReadWholeFile(speechTexts / "dialog1_01.txt"), "A\nHi, I'm Tom.\n");
    EXPECT_EQ(ReadWholeFile(speechTexts / "dialog1_02.txt"), "B\nHello, Tom.\n");
    AgeSpeechTexts();

    std::string edited = kValidLesson;
    edited.replace(edited.find("english: Hello, Tom."), 20, "english: Hello there, Tom.");
    // The speed of key sentence 1 changes too, yet key_01 must stay unwritten because its speech
    // text holds no speed.
    edited.replace(edited.find("speed: 70"), 9, "speed: 75"); // a reveal speed is no part of the sound
    WriteWholeFile(source, edited);
    ASSERT_EQ(BuildLesson().exitCode, 0);

    EXPECT_EQ(ReadWholeFile(speechTexts / "dialog1_02.txt"), "B\nHello there, Tom.\n");
    EXPECT_FALSE(Aged("dialog1_02"));
    // Each of these three must keep the time that AgeSpeechTexts set an hour back.
    for (const char* unchanged : {"key_01", "key_02", "dialog1_01"}) {
        EXPECT_TRUE(Aged(unchanged)) << unchanged << " was written again";
    }
}

TEST_F(CourseBuilderProgram, SoundsOfRemovedSentencesAreRemoved)
{
    ASSERT_EQ(BuildLesson().exitCode, 0);
    // Creates one sound file per sentence so the rebuild has files it may delete.
    fs::create_directories(sounds);
    for (const char* name : {"key_01.mp3", "key_02.mp3", "dialog1_01.mp3", "dialog1_02.mp3"}) {
        WriteWholeFile(sounds / name, "mp3");
    }

    std::string edited = kValidLesson;
    // Finds the second "[key]" record and erases everything up to "[dialog]", removing key
    // sentence 2 and its key_02 sound.
    const auto secondKey = edited.find("[key]", edited.find("[key]") + 1);
    edited.erase(secondKey, edited.find("[dialog]") - secondKey);
    WriteWholeFile(source, edited);
    ASSERT_EQ(BuildLesson().exitCode, 0);

    // The removed sentence loses both its speech text and its sound, while every other sentence
    // keeps both.
    EXPECT_FALSE(fs::exists(speechTexts / "key_02.txt"));
    EXPECT_FALSE(fs::exists(sounds / "key_02.mp3"));
    EXPECT_TRUE(fs::exists(speechTexts / "key_01.txt"));
    EXPECT_TRUE(fs::exists(sounds / "key_01.mp3"));
    EXPECT_TRUE(fs::exists(sounds / "dialog1_02.mp3"));
}

TEST_F(CourseBuilderProgram, WritesTheCourseListAsTheProgramReadsIt)
{
    const std::string list = folder.File("course_list.txt");
    const std::string built = folder.File("built_list.txt");
    // The comment line and the blank line must not reach the output; the Chinese characters test
    // conversion beyond ASCII.
    WriteWholeFile(list, "# titles\nLesson 1: Greetings 问候\n\nLesson 2: Food\n");
    const BuilderRun run = RunBuilder(folder, "course-list --source '" + list + "' --output '" + built + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Expected content: a byte-order mark, then each title ending in CR LF, as UTF-16.
    const std::u16string expected = u"\xFEFFLesson 1: Greetings 问候\r\nLesson 2: Food\r\n";
    // The char16_t units are viewed as raw bytes, two per unit, so the comparison expects the
    // host's byte order, little-endian on the usual test machines.
    EXPECT_EQ(ReadWholeFile(built), std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));

    // A list holding only comment lines has no title; the report names the file with no line.
    WriteWholeFile(list, "# no titles yet\n");
    const BuilderRun empty = RunBuilder(folder, "course-list --source '" + list + "' --output '" + built + "'");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.errors.find(list + ": error: the course list has no title"), std::string::npos) << empty.errors;
}

// Exit code 2 marks a command-line mistake, apart from 1 for a bad source: no command, missing
// options, a non-numeric lesson number, and an unknown command.
TEST_F(CourseBuilderProgram, RefusesIncompleteCommands)
{
    EXPECT_EQ(RunBuilder(folder, "").exitCode, 2);
    EXPECT_EQ(RunBuilder(folder, "lesson --number 1 --source '" + source + "'").exitCode, 2);
    EXPECT_EQ(RunBuilder(folder, "lesson --number x --source a --dictionary b --output c --speech-texts d").exitCode, 2);
    EXPECT_EQ(RunBuilder(folder, "compile --source a --output b").exitCode, 2);
}
