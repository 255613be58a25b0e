#pragma once

#include <cstdint>

#include "platform/MappedFile.h"

// The learner's progress and settings: 489 int32 values in
// "../data/persist.dat", mapped read/write for the whole run. Controllers read
// and write the values in place; the mapping carries them to the file.
// GUI thread.
namespace progress {

inline constexpr int kValueCount = 489;
inline constexpr int kFileSize = kValueCount * 4;
inline constexpr int kLessonCount = 60;

// First index of each per-lesson array; lesson L is at base + L - 1.
inline constexpr int kOpenCount = 0;
inline constexpr int kKeySentenceStarts = 60;
inline constexpr int kTrainingStarts = 120;
inline constexpr int kFreeDialogStarts = 180;
inline constexpr int kKeySentenceTestStarts = 240;
inline constexpr int kDialogTestStarts = 300;
inline constexpr int kLastMode = 360;

inline constexpr int kCurrentLesson = 481;
inline constexpr int kKeySentenceShowChinese = 482;
inline constexpr int kTrainingShowChinese = 483;
inline constexpr int kTrainingDialogNo = 484;
inline constexpr int kTestDialogNo = 485;
inline constexpr int kTestRole = 486;
inline constexpr int kFreeDialogHint = 487;

inline constexpr int kDefaultLastMode = 3;
inline constexpr int kDefaultCurrentLesson = 1;

// Whether `value` may stand at `index` in a file this program wrote: counts
// are never negative, a mode is 3..7, a lesson 1..60, a switch 0 or 1, a
// dialog 1..5. The reserved values are not looked at.
bool IsValueInRange(int index, std::int32_t value);

} // namespace progress

class ProgressStore {
public:
    ProgressStore() = default;
    ~ProgressStore() = default;
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Maps the file, creating it with the defaults when it is missing. A
    // file that is damaged (another size, a value out of range) is never
    // written over: it is renamed aside and a new one starts with the values
    // of it that are intact (a whole prefix of values, all in range) and
    // defaults for the rest. When the file cannot be read, kept aside,
    // written or mapped, the values live in memory for this run only: the
    // program still works. Each of these is noted for the learner
    // (data/LearnerFileNotices.h).
    void Open();
    bool IsPersistent() const { return m_file.IsOpen(); }
    // Writes the mapped values back now (shut-down).
    void Flush();

    // The 489 values, read and written in place by index.
    std::int32_t* values = nullptr;

    // Lesson-indexed values, L = 1..60.
    std::int32_t& PerLesson(int base, int lesson) { return values[base + lesson - 1]; }
    // The lesson to show; a value outside 1..60 reads as lesson 1.
    int CurrentLesson() const;
    // The mode last started in `lesson`; a value outside 3..7 reads as 3.
    int LastMode(int lesson) const;

private:
    // Puts `m_fallback` into a new file and maps it; in memory when it
    // cannot.
    void StartFileWithFallbackValues();
    void MapExistingFile();
    void UseFallbackForThisRun();

    platform::MappedFile m_file;
    std::int32_t m_fallback[progress::kValueCount] = {};
};

// Writes the default "../data/persist.dat" whole, never through a link at
// its name; 0, or the errno of the failed write.
int CreateDefaultProgressFile();
// The 489 defaults.
void FillProgressDefaults(std::int32_t* values);

// The process's store, created and opened on first call.
ProgressStore* GetProgressStore();
void ReleaseProgressStore();
