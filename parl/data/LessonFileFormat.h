#pragma once

#include <cstddef>
#include <cstdint>

// The lesson file "zel_N.bin": a header, the key-sentence records, the dialog
// line records, then a pool of NUL-terminated UTF-16 texts. All fields are
// little-endian int32; a text field is a position in the pool counted in
// UTF-16 code units. The reader (LessonData) and the course builder's writer
// share these declarations, so both speak exactly one format.

inline constexpr int kLessonTitleUnits = 1024;

struct LessonHeader {
    std::int32_t lessonNumber;
    char16_t title1[kLessonTitleUnits];
    char16_t title2[kLessonTitleUnits];
    std::int32_t keySentenceCount;
    std::int32_t dialogLineCount; // end markers included
};

struct KeySentenceRecord {
    std::int32_t number;
    std::int32_t english;
    std::int32_t hint;
    std::int32_t chinese;
    std::int32_t recognition;
    std::int32_t sound;
    std::int32_t msPerChar;
    std::int32_t reserved;
    std::int32_t sortKey;
};

// A record whose english field is kDialogEndMarker closes a dialog; its other
// fields are not read.
struct DialogLineRecord {
    std::int32_t english;
    std::int32_t chinese;
    std::int32_t recognition;
    std::int32_t reserved;
    std::int32_t sound;
    std::int32_t msPerChar;
};

inline constexpr std::int32_t kDialogEndMarker = -1;
inline constexpr int kMaxIndexedDialogs = 5;

// The reader refuses a file with a number beyond these bounds, so that the
// program may add them to one another and to positions without overflow.
inline constexpr int kLargestLessonNumber = 9999;
inline constexpr int kLargestRecordCount = 100000; // key sentences; dialog lines
inline constexpr int kLargestSentenceNumber = 100000; // number and sortKey, from 0
inline constexpr int kLargestMsPerChar = 10000; // from 0, which shows the text at once
// A lesson of the most records the bounds allow, with their texts, stays
// under this; the reader refuses a larger file before mapping it.
inline constexpr std::uint64_t kLargestLessonFile = 16u << 20;

static_assert(sizeof(LessonHeader) == 4108);
static_assert(offsetof(LessonHeader, title1) == 4);
static_assert(offsetof(LessonHeader, title2) == 2052);
static_assert(offsetof(LessonHeader, keySentenceCount) == 4100);
static_assert(sizeof(KeySentenceRecord) == 36);
static_assert(sizeof(DialogLineRecord) == 24);
