/*
 * Turns a checked LessonSource into lesson file records. Every text field is converted from UTF-8
 * to UTF-16 and each speed is copied unchanged. Key sentences get numbers and sort keys from their
 * position, and each source dialog becomes one list of dialog lines in the same order.
 */
#include "LessonRecords.h"

#include "platform/Text.h"

namespace course {

namespace {

// Braced in the field order of lessonfile::DialogLine. Dialog lines carry no hint.
lessonfile::DialogLine ToDialogLine(const SourceSentence& sentence)
{
    return {platform::Utf8ToUtf16(sentence.english), platform::Utf8ToUtf16(sentence.chinese),
            platform::Utf8ToUtf16(sentence.recognition), platform::Utf8ToUtf16(sentence.sound), sentence.msPerChar};
}

} // namespace

lessonfile::Lesson ToLessonRecords(const LessonSource& source)
{
    lessonfile::Lesson lesson;
    lesson.lessonNumber = source.lessonNumber;
    lesson.title1 = platform::Utf8ToUtf16(source.title1);
    lesson.title2 = platform::Utf8ToUtf16(source.title2);
    const int count = static_cast<int>(source.keySentences.size());
    for (int index = 0; index < count; ++index) {
        const SourceSentence& sentence = source.keySentences[index];
        lessonfile::KeySentence key;
        // Numbered from 1 in source order: the third key sentence gets 3.
        key.number = index + 1;
        key.english = platform::Utf8ToUtf16(sentence.english);
        key.hint = platform::Utf8ToUtf16(sentence.hint);
        key.chinese = platform::Utf8ToUtf16(sentence.chinese);
        key.recognition = platform::Utf8ToUtf16(sentence.recognition);
        key.sound = platform::Utf8ToUtf16(sentence.sound);
        key.msPerChar = sentence.msPerChar;
        // Sort keys fall as the index rises: three key sentences get 3, 2, 1.
        key.sortKey = count - index;
        lesson.keySentences.push_back(std::move(key));
    }
    for (const auto& dialog : source.dialogs) {
        auto& lines = lesson.dialogs.emplace_back();
        for (const SourceSentence& sentence : dialog) {
            lines.push_back(ToDialogLine(sentence));
        }
    }
    return lesson;
}

} // namespace course
