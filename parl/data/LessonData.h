#pragma once

#include <cstdint>
#include <string>

#include "data/LessonFileFormat.h"
#include "platform/MappedFile.h"

// The open lesson, read in place from its mapped file "../data/zel_N.bin".
// Every pointer and text points into the mapping and stays valid only while
// that lesson is open. The file is checked whole before use: a damaged file is
// refused and no read of an accepted one can leave the mapping. GUI thread.
enum class LessonLoadResult {
    Ok = 0,
    Missing = -1, // no such lesson file
    Unreadable = -2, // in use by another opener, or cannot be opened or mapped
    Damaged = -3, // sizes, counts or texts do not fit the file
};

class LessonData {
public:
    LessonData() = default;
    ~LessonData();
    LessonData(const LessonData&) = delete;
    LessonData& operator=(const LessonData&) = delete;

    // Makes `lesson` the open lesson. Loading the lesson that is open does
    // nothing; another one is closed first. On failure no lesson is open and
    // LastError() says why in words a learner can read.
    LessonLoadResult Load(int lesson);
    void Unload();
    const std::u16string& LastError() const { return m_lastError; }

    bool IsOpen() const { return header != nullptr; }
    int KeySentenceCount() const { return header == nullptr ? 0 : header->keySentenceCount; }
    int DialogLineCount() const { return header == nullptr ? 0 : header->dialogLineCount; }
    // A text of the pool by position; the position was checked at load.
    const char16_t* Text(std::int32_t position) const { return pool + position; }
    // First line index of dialog 1..dialogCount, or -1 outside that range.
    int FirstLineOfDialog(int dialogNumber) const;

    const LessonHeader* header = nullptr;
    const KeySentenceRecord* keyRecords = nullptr;
    const DialogLineRecord* lineRecords = nullptr;
    const char16_t* pool = nullptr;
    int dialogCount = 0;
    int firstLines[kMaxIndexedDialogs] = {};

private:
    const std::byte* MapLessonFile(int lesson);
    bool Validate(std::size_t size);
    void IndexDialogs();

    platform::MappedFile m_file;
    platform::MapError m_mapError = platform::MapError::None;
    std::u16string m_lastError;
};

// The process's lesson data, created empty on first call.
LessonData* GetLessonData();
// Deletes it (shut-down).
void ReleaseLessonData();

// Checks a mapped lesson image; false with a reason when it is damaged. Used
// by LessonData and by the course builder's own checks.
bool ValidateLessonImage(const std::byte* view, std::size_t size, std::string& reason);
