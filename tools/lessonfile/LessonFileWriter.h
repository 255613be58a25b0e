#pragma once

#include <string>
#include <vector>

// Builds lesson files in the one format LessonData reads. Shared by the
// course builder and the tests.
namespace lessonfile {

struct KeySentence {
    int number = 0;
    std::u16string english;
    std::u16string hint;
    std::u16string chinese;
    std::u16string recognition;
    std::u16string sound;
    int msPerChar = 0;
    int sortKey = 0;
};

struct DialogLine {
    std::u16string english;
    std::u16string chinese;
    std::u16string recognition;
    std::u16string sound;
    int msPerChar = 0;
};

struct Lesson {
    int lessonNumber = 0;
    std::u16string title1;
    std::u16string title2;
    std::vector<KeySentence> keySentences;
    // Each dialog is written as its lines followed by an end marker.
    std::vector<std::vector<DialogLine>> dialogs;
};

// The file's bytes. Titles longer than the header's field are cut.
std::string BuildLessonImage(const Lesson& lesson);
// Writes the file; false when it cannot be written.
bool WriteLessonFile(const Lesson& lesson, const std::string& path);

} // namespace lessonfile
