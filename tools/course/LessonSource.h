#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SourceError.h"

// The teacher-editable source of one lesson (course/lesson_N.txt), parsed and
// checked field by field. Everything the course builder and the context
// compiler need comes from here, so both read one format. Texts are UTF-8.
//
//   # a comment line
//   title1: Greetings and Introductions
//   title2: 问候与介绍
//   pronounce: wifi W AY F AY          a word the dictionary lacks
//
//   [key]                              one key sentence
//   english: Nice to meet you.
//   chinese: 很高兴认识你。
//   hint: Nice ___ ____ ___.
//   recognition: nice to meet you
//   sound: key_01
//   speed: 70
//
//   [dialog]                           starts a dialog; its lines follow
//   [A]                                speakers alternate, A first
//   english: ...                       as a key sentence, without hint
//   [B]
//   ...
namespace course {

enum class Speaker { KeySentence, A, B };

// A key sentence or a dialog line. Dialog lines have no hint.
struct SourceSentence {
    Speaker speaker = Speaker::KeySentence;
    std::string english;
    std::string chinese;
    std::string hint;
    std::string recognition;
    std::string sound;
    int msPerChar = 0;
    int line = 0; // of the record's header
    int recognitionLine = 0;
    int soundLine = 0;
};

struct Pronunciation {
    std::string word;
    std::vector<std::string> phones;
    int line = 0;
};

struct LessonSource {
    std::string file;
    int lessonNumber = 0;
    std::string title1;
    std::string title2;
    std::vector<Pronunciation> pronunciations;
    std::vector<SourceSentence> keySentences;
    std::vector<std::vector<SourceSentence>> dialogs;
};

// Limits the program's screens and selectors rely on.
inline constexpr int kMinMsPerChar = 20;
inline constexpr int kMaxMsPerChar = 500;
inline constexpr int kMaxDialogs = 4;
inline constexpr std::size_t kMaxSoundNameLength = 64;
inline constexpr std::size_t kMaxTextUnits = 1000;

// Parses `text`, the contents of `file`. On failure returns false and says
// where and why in `error`; `lesson` is then incomplete.
bool ParseLessonSource(std::string_view text, const std::string& file, int lessonNumber, LessonSource& lesson,
                       SourceError& error);
// Reads and parses a file.
bool ReadLessonSource(const std::string& path, int lessonNumber, LessonSource& lesson, SourceError& error);

// What the recogniser can output: lower-case words of a-z and apostrophes,
// separated by single spaces.
bool IsRecognitionText(std::string_view text);
// A sound name becomes a file name in build rules and in the program's path:
// letters, digits, '_' and '-'.
bool IsSoundName(std::string_view name);
std::vector<std::string> SplitWords(std::string_view recognitionText);

} // namespace course
