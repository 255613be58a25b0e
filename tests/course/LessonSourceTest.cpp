/*
 * Unit tests of the lesson-source parser and its checks, run on text held in memory. Most cases
 * start from the sample valid lesson and change it with Edited. Edited fails the test when the
 * text it should replace is missing, so a case cannot pass on an unchanged sample. Parse labels
 * every source course/lesson_1.txt, lesson 1, so each report can be matched exactly. The tests
 * cover reading every field, tolerated formatting, a table of broken sources with their expected
 * places and messages, the rules for recognition texts and sound names, the conversion to records,
 * and pronunciations for words the dictionary lacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "LessonRecords.h"
#include "LessonSource.h"
#include "PronouncingDictionary.h"
#include "SampleLesson.h"
#include "TempFolder.h"

using course::LessonSource;
using course::SourceError;
using samplelesson::kValidLesson;

namespace {

// Replaces only the first occurrence of from; text is a copy, so the caller's string stays
// unchanged.
std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    const auto position = text.find(from);
    if (position == std::string::npos) {
        ADD_FAILURE() << "the valid lesson has no \"" << from << "\"";
        return text;
    }
    return text.replace(position, from.size(), to);
}

std::string DialogText(int number)
{
    // Numbers are spelled out because recognition texts reject digits; number must lie from 0 to 5
    // to index kWords.
    static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five"};
    const std::string n = std::to_string(number);
    const std::string word = kWords[number];
    // A complete 13-line dialog of an A line and a B line, whose texts and sound names carry the
    // number so no two dialogs clash.
    return "[dialog]\n[A]\nenglish: Line A" + n + ".\nchinese: 甲" + n + "\nrecognition: line a " + word +
           "\nsound: d" + n + "a\nspeed: 60\n[B]\nenglish: Line B" + n + ".\nchinese: 乙" + n +
           "\nrecognition: line b " + word + "\nsound: d" + n + "b\nspeed: 60\n";
}

bool Parse(const std::string& text, LessonSource& lesson, SourceError& error)
{
    return course::ParseLessonSource(text, "course/lesson_1.txt", 1, lesson, error);
}

} // namespace

TEST(LessonSource, ReadsEveryFieldOfKeySentencesAndDialogs)
{
    LessonSource lesson;
    SourceError error;
    ASSERT_TRUE(Parse(kValidLesson, lesson, error)) << error.ToString();

    EXPECT_EQ(lesson.lessonNumber, 1);
    EXPECT_EQ(lesson.title1, "Greetings");
    EXPECT_EQ(lesson.title2, "问候");
    ASSERT_EQ(lesson.keySentences.size(), 2u);
    const course::SourceSentence& key = lesson.keySentences[1];
    EXPECT_EQ(key.english, "How are you?");
    EXPECT_EQ(key.chinese, "你好吗？");
    EXPECT_EQ(key.hint, "How ___ ___?");
    EXPECT_EQ(key.recognition, "how are you");
    EXPECT_EQ(key.sound, "key_02");
    EXPECT_EQ(key.msPerChar, 80);
    // line is the line of the [key] record and recognitionLine the line of its recognition field,
    // so recognition errors can point at the field itself.
    EXPECT_EQ(key.line, 13);
    EXPECT_EQ(key.recognitionLine, 17);
    ASSERT_EQ(lesson.dialogs.size(), 1u);
    ASSERT_EQ(lesson.dialogs[0].size(), 2u);
    EXPECT_EQ(lesson.dialogs[0][0].speaker, course::Speaker::A);
    EXPECT_EQ(lesson.dialogs[0][1].speaker, course::Speaker::B);
    EXPECT_EQ(lesson.dialogs[0][1].english, "Hello, Tom.");
    EXPECT_EQ(lesson.dialogs[0][1].recognition, "hello tom");
    EXPECT_EQ(lesson.dialogs[0][1].msPerChar, 65);
}

TEST(LessonSource, AcceptsWindowsLineEndsAByteOrderMarkAndIndentedFields)
{
    // Prefixes a UTF-8 byte-order mark, then turns every LF into CR LF while copying.
    std::string windows = "\xEF\xBB\xBF";
    // One field also gains leading blanks, a tab after the colon and trailing blanks, which the
    // parser must strip.
    for (char character : Edited(kValidLesson, "sound: key_02", "   sound:\tkey_02  ")) {
        if (character == '\n') {
            windows += '\r';
        }
        windows += character;
    }
    LessonSource lesson;
    SourceError error;
    ASSERT_TRUE(Parse(windows, lesson, error)) << error.ToString();
    EXPECT_EQ(lesson.title1, "Greetings");
    EXPECT_EQ(lesson.keySentences[1].sound, "key_02");
    EXPECT_EQ(lesson.dialogs[0][1].msPerChar, 65);
}

TEST(LessonSource, BrokenSourcesAreReportedWithFileAndLine)
{
    struct Case {
        const char* what;
        std::string text;
        // place must match the start of the report exactly, while says need only appear somewhere
        // in it.
        const char* place; // what ToString() starts with
        const char* says; // a part of the message
    };
    const std::string fourDialogs = DialogText(2) + DialogText(3) + DialogText(4);
    const Case cases[] = {
        {"missing field", Edited(kValidLesson, "recognition: how are you\n", ""), "course/lesson_1.txt:13: error: ",
         "a key sentence has no \"recognition\" field"},
        {"missing hint", Edited(kValidLesson, "hint: Nice __ ____ ___.\n", ""), "course/lesson_1.txt:5: error: ",
         "has no \"hint\" field"},
        {"missing title", Edited(kValidLesson, "title2: 问候\n", ""), "course/lesson_1.txt:1: error: ",
         "has no \"title2\" field"},
        {"upper case and punctuation", Edited(kValidLesson, "recognition: how are you", "recognition: How are you?"),
         "course/lesson_1.txt:17: error: ", "recognition text \"How are you?\" may hold only lower-case letters"},
        {"digits", Edited(kValidLesson, "recognition: hello tom", "recognition: hello tom 2"),
         "course/lesson_1.txt:31: error: ", "spell numbers out"},
        {"double space", Edited(kValidLesson, "recognition: hi i'm tom", "recognition: hi  i'm tom"),
         "course/lesson_1.txt:25: error: ", "single spaces"},
        {"sound name with a folder", Edited(kValidLesson, "sound: key_01", "sound: ../key_01"),
         "course/lesson_1.txt:10: error: ", "sound name \"../key_01\" is not a plain file name"},
        {"sound name with a blank", Edited(kValidLesson, "sound: dialog1_02", "sound: dialog 2"),
         "course/lesson_1.txt:32: error: ", "is not a plain file name"},
        {"sound name used twice", Edited(kValidLesson, "sound: dialog1_02", "sound: key_01"),
         "course/lesson_1.txt:32: error: ", "sound name \"key_01\" is used already on line 10"},
        {"recognition text used twice", Edited(kValidLesson, "recognition: how are you", "recognition: nice to meet you"),
         "course/lesson_1.txt:17: error: ", "is used already on line 9"},
        {"speed not a number", Edited(kValidLesson, "speed: 80", "speed: fast"), "course/lesson_1.txt:19: error: ",
         "speed \"fast\" is not a whole number"},
        {"speed zero", Edited(kValidLesson, "speed: 60", "speed: 0"), "course/lesson_1.txt:27: error: ",
         "from 20 to 500"},
        {"empty value", Edited(kValidLesson, "chinese: 你好吗？", "chinese:"), "course/lesson_1.txt:15: error: ",
         "field \"chinese\" is empty"},
        {"misspelt field", Edited(kValidLesson, "english: How are you?", "englsh: How are you?"),
         "course/lesson_1.txt:14: error: ", "field \"englsh\" does not belong to a key sentence"},
        {"hint in a dialog line", Edited(kValidLesson, "sound: dialog1_01", "sound: dialog1_01\nhint: Hi, ___ ___."),
         "course/lesson_1.txt:27: error: ", "field \"hint\" does not belong to a dialog line"},
        {"field given twice", Edited(kValidLesson, "speed: 70", "speed: 70\nspeed: 75"),
         "course/lesson_1.txt:12: error: ", "field \"speed\" is given twice (first on line 11)"},
        {"field before any record", Edited(kValidLesson, "title2: 问候", "title2: 问候\nenglish: Hello."),
         "course/lesson_1.txt:4: error: ", "start a record with [key]"},
        {"unknown record", Edited(kValidLesson, "[dialog]", "[dialogue]"), "course/lesson_1.txt:21: error: ",
         "unknown record \"[dialogue]\""},
        {"line without a colon", Edited(kValidLesson, "speed: 80", "speed 80"), "course/lesson_1.txt:19: error: ",
         "expected \"field: value\""},
        {"dialog line outside a dialog", Edited(kValidLesson, "[dialog]\n", ""), "course/lesson_1.txt:21: error: ",
         "a dialog line needs a [dialog] before it"},
        {"speakers not alternating", Edited(kValidLesson, "[B]", "[A]"), "course/lesson_1.txt:28: error: ",
         "this line belongs to speaker B"},
        {"dialog starting with B", Edited(Edited(Edited(kValidLesson, "[A]", "[swap]"), "[B]", "[A]"), "[swap]", "[B]"),
         "course/lesson_1.txt:22: error: ", "this line belongs to speaker A"},
        {"dialog of one line", kValidLesson + "[dialog]\n[A]\nenglish: Bye.\nchinese: 再见。\nrecognition: bye\n"
                                              "sound: d2\nspeed: 60\n",
         "course/lesson_1.txt:34: error: ", "a dialog needs at least two lines"},
        {"five dialogs", kValidLesson + fourDialogs + DialogText(5), "course/lesson_1.txt:73: error: ",
         "at most 4 dialogs"},
        {"key sentence after a dialog", kValidLesson + "[key]\n", "course/lesson_1.txt:34: error: ",
         "key sentences come before the first [dialog]"},
        {"no key sentence", "title1: A\ntitle2: B\n" + DialogText(1), "course/lesson_1.txt: error: ",
         "the lesson has no key sentence"},
        {"no dialog", kValidLesson.substr(0, kValidLesson.find("[dialog]")), "course/lesson_1.txt: error: ",
         "the lesson has no dialog"},
        {"not UTF-8", Edited(kValidLesson, "很高兴认识你。", "\xE5\xBE"), "course/lesson_1.txt:7: error: ",
         "not valid UTF-8"},
        {"pronounce without phones", Edited(kValidLesson, "title2: 问候", "title2: 问候\npronounce: tom"),
         "course/lesson_1.txt:4: error: ", "gives no phones"},
        {"pronounce with an unknown phone", Edited(kValidLesson, "title2: 问候", "title2: 问候\npronounce: tom T AA Q M"),
         "course/lesson_1.txt:4: error: ", "\"Q\" is not a phone of the recogniser"},
        {"pronounce of a phrase", Edited(kValidLesson, "title2: 问候", "title2: 问候\npronounce: Tom T AA M"),
         "course/lesson_1.txt:4: error: ", "pronounce needs a word"},
    };
    for (const Case& item : cases) {
        LessonSource lesson;
        SourceError error;
        // EXPECT rather than ASSERT, so every case runs and each failure names its case.
        EXPECT_FALSE(Parse(item.text, lesson, error)) << item.what;
        const std::string report = error.ToString();
        EXPECT_TRUE(report.starts_with(item.place)) << item.what << ": " << report;
        EXPECT_NE(report.find(item.says), std::string::npos) << item.what << ": " << report;
    }
}

TEST(LessonSource, RecognitionTextsAndSoundNamesFollowWhatTheProgramCanUse)
{
    for (const char* text : {"hello", "i'm fine thank you", "a"}) {
        EXPECT_TRUE(course::IsRecognitionText(text)) << text;
    }
    // Rejected: empty text, leading, trailing or double spaces, capitals, punctuation, digits,
    // hyphens, non-ASCII bytes and tabs.
    for (const char* text : {"", " hello", "hello ", "hello  there", "Hello", "hello, there", "room 12", "wi-fi",
                             "caf\xC3\xA9", "tab\there"}) {
        EXPECT_FALSE(course::IsRecognitionText(text)) << text;
    }
    for (const char* name : {"key_01", "dialog-2", "A"}) {
        EXPECT_TRUE(course::IsSoundName(name)) << name;
    }
    const std::string tooLong(65, 'a'); // outlives the list below, which holds only its pointer
    // Rejected: empty and dot names, either slash, a blank, an extension, a colon and a
    // 65-character name.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "a b", "x.mp3", "c:x", tooLong.c_str()}) {
        EXPECT_FALSE(course::IsSoundName(name)) << name;
    }
}

TEST(LessonSource, KeySentencesKeepTheirSourceOrderInTheLessonFile)
{
    LessonSource lesson;
    SourceError error;
    ASSERT_TRUE(Parse(kValidLesson + "", lesson, error)) << error.ToString();
    // Converts the parsed source into the records written to the lesson file; the texts become
    // UTF-16.
    const lessonfile::Lesson records = course::ToLessonRecords(lesson);
    ASSERT_EQ(records.keySentences.size(), 2u);
    EXPECT_EQ(records.keySentences[0].number, 1);
    EXPECT_EQ(records.keySentences[1].number, 2);
    // The practice list shows higher sort keys first.
    EXPECT_GT(records.keySentences[0].sortKey, records.keySentences[1].sortKey);
    EXPECT_EQ(records.keySentences[0].hint, u"Nice __ ____ ___.");
    ASSERT_EQ(records.dialogs.size(), 1u);
    EXPECT_EQ(records.dialogs[0][0].chinese, u"你好，我是汤姆。");
    EXPECT_EQ(records.dialogs[0][1].sound, u"dialog1_02");
}

TEST(LessonSource, WordsTheDictionaryLacksNeedAPronunciationInTheLesson)
{
    testsupport::TempFolder folder;
    const std::string dictionaryPath = folder.File("small.dict");
    // A dictionary of the sample's words without "tom"; the "hello(2)" line is an alternative
    // pronunciation of "hello".
    testsupport::WriteWholeFile(dictionaryPath, "hello HH AH L OW\nhello(2) HH EH L OW\nhi HH AY\ni'm AY M\n"
                                                "nice N AY S\nto T UW\nmeet M IY T\nyou Y UW\nhow HH AW\n"
                                                "are AA R\n");
    course::PronouncingDictionary dictionary;
    ASSERT_TRUE(dictionary.Load(dictionaryPath));
    EXPECT_TRUE(dictionary.Knows("hello"));
    // An alternative's marked name is not a word of its own.
    EXPECT_FALSE(dictionary.Knows("hello(2)"));

    LessonSource lesson;
    SourceError error;
    ASSERT_TRUE(Parse(kValidLesson, lesson, error)) << error.ToString();
    EXPECT_FALSE(course::CheckRecognitionWords(lesson, dictionary, error));
    EXPECT_TRUE(error.ToString().starts_with("course/lesson_1.txt:25: error: ")) << error.ToString();
    EXPECT_NE(error.message.find("does not know the word \"tom\""), std::string::npos) << error.message;

    // A pronounce line in the header gives "tom" its phones, after which the same check passes.
    ASSERT_TRUE(Parse(Edited(kValidLesson, "title2: 问候", "title2: 问候\npronounce: tom T AA M"), lesson, error))
        << error.ToString();
    ASSERT_EQ(lesson.pronunciations.size(), 1u);
    EXPECT_EQ(lesson.pronunciations[0].phones, (std::vector<std::string>{"T", "AA", "M"}));
    EXPECT_TRUE(course::CheckRecognitionWords(lesson, dictionary, error)) << error.ToString();
}
