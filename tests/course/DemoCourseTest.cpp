/*
 * Compares the demo course's built lessons and course list with their sources. Each source is
 * parsed with the course library, and each built zel_N.bin is opened through BuiltLesson. Every
 * record's texts are then read back as UTF-16 and compared with the UTF-8 source fields. Further
 * tests hold lessons to beginner size and speeds, and require recognition texts that the
 * recogniser can output and that can be told apart. The last test checks the course list's titles
 * and its UTF-16LE, CR LF layout.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <unordered_set>

#include "CourseListSource.h"
#include "DemoCourse.h"
#include "SourceLines.h"
#include "data/CourseListFile.h"
#include "platform/Text.h"

using course::LessonSource;
using course::SourceSentence;
using democourse::BuiltLesson;
using democourse::LessonNumbers;
using democourse::ParsedSource;
using democourse::Text;
using platform::Utf8ToUtf16;

namespace {

void ExpectKeySentence(const LessonData& data, int index, const SourceSentence& source, int count)
{
    // index is zero-based while record numbers start at 1.
    const KeySentenceRecord& record = data.keyRecords[index];
    SCOPED_TRACE("key sentence " + std::to_string(index + 1) + ": " + source.english);
    EXPECT_EQ(record.number, index + 1);
    EXPECT_EQ(Text(data, record.english), Utf8ToUtf16(source.english));
    EXPECT_EQ(Text(data, record.hint), Utf8ToUtf16(source.hint));
    EXPECT_EQ(Text(data, record.chinese), Utf8ToUtf16(source.chinese));
    EXPECT_EQ(Text(data, record.recognition), Utf8ToUtf16(source.recognition));
    EXPECT_EQ(Text(data, record.sound), Utf8ToUtf16(source.sound));
    EXPECT_EQ(record.msPerChar, source.msPerChar);
    // Sort keys fall from count down to 1, so with 8 key sentences the first gets 8 and the last
    // 1, and the higher-first list shows them in source order.
    EXPECT_EQ(record.sortKey, count - index) << "the practice list keeps the source order";
}

void ExpectDialogLine(const LessonData& data, int index, const SourceSentence& source)
{
    const DialogLineRecord& record = data.lineRecords[index];
    SCOPED_TRACE("line record " + std::to_string(index) + ": " + source.english);
    // Stops this helper before reading texts from an end marker, which would mean the dialog
    // closed earlier than its source.
    ASSERT_NE(record.english, kDialogEndMarker);
    EXPECT_EQ(Text(data, record.english), Utf8ToUtf16(source.english));
    EXPECT_EQ(Text(data, record.chinese), Utf8ToUtf16(source.chinese));
    EXPECT_EQ(Text(data, record.recognition), Utf8ToUtf16(source.recognition));
    EXPECT_EQ(Text(data, record.sound), Utf8ToUtf16(source.sound));
    EXPECT_EQ(record.msPerChar, source.msPerChar);
}

std::unordered_set<std::string> DictionaryWords()
{
    std::unordered_set<std::string> words;
    std::ifstream file(democourse::kDictionary);
    std::string line;
    while (std::getline(file, line)) {
        // A line starts with its word, followed by a space or, for an alternative pronunciation,
        // by "(2)"; cutting at either keeps only the word, so "hello(2) HH EH L OW" adds "hello".
        words.insert(line.substr(0, line.find_first_of(" (")));
    }
    return words;
}

std::vector<const SourceSentence*> AllSentences(const LessonSource& lesson)
{
    // The pointers point into lesson and stay valid only while it lives unchanged; key sentences
    // come first, then each dialog's lines in order.
    std::vector<const SourceSentence*> sentences;
    for (const SourceSentence& sentence : lesson.keySentences) {
        sentences.push_back(&sentence);
    }
    for (const auto& dialog : lesson.dialogs) {
        for (const SourceSentence& line : dialog) {
            sentences.push_back(&line);
        }
    }
    return sentences;
}

} // namespace

TEST(DemoCourse, InstallsLessonsOneToFive)
{
    EXPECT_EQ(LessonNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int lesson : LessonNumbers()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(democourse::kDataFolder / ("zel_" + std::to_string(lesson) + ".bin")))
            << lesson;
    }
}

TEST(DemoCourse, EveryBuiltLessonReadsBackAsItsSource)
{
    for (int lesson : LessonNumbers()) {
        SCOPED_TRACE("lesson " + std::to_string(lesson));
        const LessonSource source = ParsedSource(lesson);
        BuiltLesson built(lesson);
        ASSERT_EQ(built.loadResult, LessonLoadResult::Ok);
        const LessonData& data = built.data;

        // The header titles are zero-terminated UTF-16 arrays, read up to that terminator.
        EXPECT_EQ(data.header->lessonNumber, lesson);
        EXPECT_EQ(std::u16string(data.header->title1), Utf8ToUtf16(source.title1));
        EXPECT_EQ(std::u16string(data.header->title2), Utf8ToUtf16(source.title2));

        const int keyCount = static_cast<int>(source.keySentences.size());
        ASSERT_EQ(data.KeySentenceCount(), keyCount);
        for (int index = 0; index < keyCount; ++index) {
            ExpectKeySentence(data, index, source.keySentences[index], keyCount);
        }

        ASSERT_EQ(data.dialogCount, static_cast<int>(source.dialogs.size()));
        // record walks lineRecords across all dialogs: each dialog's lines, then one end-marker
        // record.
        int record = 0;
        for (std::size_t dialog = 0; dialog < source.dialogs.size(); ++dialog) {
            // Each dialog must start right after the previous dialog's end marker, so record 0 for
            // the first dialog.
            ASSERT_EQ(data.FirstLineOfDialog(static_cast<int>(dialog) + 1), record);
            for (const SourceSentence& line : source.dialogs[dialog]) {
                ExpectDialogLine(data, record++, line);
            }
            // Makes sure an end-marker record exists before reading it.
            ASSERT_LT(record, data.DialogLineCount());
            EXPECT_EQ(data.lineRecords[record++].english, kDialogEndMarker) << "dialog " << dialog + 1 << " is closed";
        }
        // The total is the line count plus one marker per dialog: two dialogs of 4 lines give 10
        // records.
        EXPECT_EQ(data.DialogLineCount(), record) << "nothing follows the last dialog";
    }
}

TEST(DemoCourse, LessonsHaveTheSizeAndSpeedsOfABeginnersCourse)
{
    for (int lesson : LessonNumbers()) {
        SCOPED_TRACE("lesson " + std::to_string(lesson));
        const LessonSource source = ParsedSource(lesson);
        // Between 6 and 10 key sentences, 2 to 4 dialogs of 4 to 8 lines, and 50 to 90 ms per
        // character for every sentence.
        EXPECT_GE(source.keySentences.size(), 6u);
        EXPECT_LE(source.keySentences.size(), 10u);
        EXPECT_GE(source.dialogs.size(), 2u);
        EXPECT_LE(source.dialogs.size(), 4u);
        for (const auto& dialog : source.dialogs) {
            EXPECT_GE(dialog.size(), 4u);
            EXPECT_LE(dialog.size(), 8u);
            EXPECT_EQ(dialog.size() % 2, 0u) << "each line of the dialog test has its partner line";
        }
        for (const SourceSentence* sentence : AllSentences(source)) {
            EXPECT_GE(sentence->msPerChar, 50) << sentence->english;
            EXPECT_LE(sentence->msPerChar, 90) << sentence->english;
        }
        for (const SourceSentence& key : source.keySentences) {
            // A hint must leave at least one underscore blank and so cannot equal the English
            // text.
            EXPECT_NE(key.hint.find('_'), std::string::npos) << "the hint leaves blanks: " << key.hint;
            EXPECT_NE(key.hint, key.english);
        }
    }
}

// The recogniser outputs only dictionary words, and a lesson's answers must
// be told apart.
TEST(DemoCourse, RecognitionTextsAreDistinctDictionaryWords)
{
    const std::unordered_set<std::string> dictionary = DictionaryWords();
    // More than 100000 words shows that the full dictionary was read and not an empty or cut-off
    // file.
    ASSERT_GT(dictionary.size(), 100000u);
    for (int lesson : LessonNumbers()) {
        SCOPED_TRACE("lesson " + std::to_string(lesson));
        const LessonSource source = ParsedSource(lesson);
        std::set<std::string> pronounced;
        // Words given by a pronounce entry of the lesson count as known.
        for (const course::Pronunciation& entry : source.pronunciations) {
            pronounced.insert(entry.word);
        }
        std::set<std::string> keyTexts;
        std::set<std::string> lineTexts;
        for (const SourceSentence* sentence : AllSentences(source)) {
            // Key sentences and dialog lines are checked for repeats separately, so a dialog line
            // may reuse a key sentence's recognition text.
            auto& texts = sentence->speaker == course::Speaker::KeySentence ? keyTexts : lineTexts;
            EXPECT_TRUE(texts.insert(sentence->recognition).second) << "used twice: " << sentence->recognition;
            for (const std::string& word : course::SplitWords(sentence->recognition)) {
                EXPECT_TRUE(dictionary.contains(word) || pronounced.contains(word))
                    << "\"" << word << "\" of \"" << sentence->recognition << "\"";
            }
        }
    }
}

TEST(DemoCourse, CourseListReadsBackAndShowsLessonsStillToCome)
{
    std::string sourceText;
    ASSERT_TRUE(course::ReadTextFile((democourse::kSourceFolder / "course_list.txt").string(), sourceText));
    std::vector<std::string> sourceTitles;
    course::SourceError error;
    // "course_list.txt" only labels error messages; the text was read above.
    ASSERT_TRUE(course::ParseCourseList(sourceText, "course_list.txt", sourceTitles, error)) << error.ToString();

    const std::string builtPath = (democourse::kDataFolder / "course_list.txt").string();
    const std::vector<std::u16string> titles = ReadCourseTitles(builtPath);
    ASSERT_EQ(titles.size(), sourceTitles.size());
    for (std::size_t index = 0; index < titles.size(); ++index) {
        EXPECT_EQ(titles[index], Utf8ToUtf16(sourceTitles[index]));
    }
    // The list holds more titles than installed lessons, so lessons still to come are shown.
    EXPECT_GT(titles.size(), LessonNumbers().size()) << "later lessons are listed before they are installed";

    for (int lesson : LessonNumbers()) {
        const LessonSource source = ParsedSource(lesson);
        // Lesson N's title is entry N - 1; at fails the test by throwing when the list is shorter.
        const std::string& title = sourceTitles.at(lesson - 1);
        // Both source titles must appear in the entry, as in "Lesson 1: Greetings 问候".
        EXPECT_NE(title.find(source.title1), std::string::npos) << "lesson " << lesson << " is listed as " << title;
        EXPECT_NE(title.find(source.title2), std::string::npos) << "lesson " << lesson << " is listed as " << title;
    }

    const std::string bytes = testsupport::ReadWholeFile(builtPath);
    // Six bytes are the least a title can take: two for the byte-order mark and four for one CR
    // LF.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE")) << "UTF-16LE with a byte-order mark";
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4)) << "the last title ends with CR LF";
    // Steps over whole UTF-16 units after the byte-order mark; each LF unit must follow a CR unit.
    for (std::size_t index = 2; index + 1 < bytes.size(); index += 2) {
        if (bytes[index] == '\n' && bytes[index + 1] == '\0') {
            EXPECT_EQ(bytes.substr(index - 2, 2), std::string("\r\0", 2)) << "bare LF at byte " << index;
        }
    }
}
