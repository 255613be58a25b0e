/*
 * Keeps the learner's 489 progress values in a file mapped read/write, or in memory for the run
 * when the file cannot be used. Open reads the start of the file, keeps the longest trusted prefix
 * of values over the defaults in m_fallback, and decides from there. A good file is mapped; a
 * missing one is created. A damaged one is renamed aside first and then replaced. On every path
 * `values` ends up pointing either into the mapping or at m_fallback, and each problem is passed
 * to the learner notices. GetProgressStore creates and opens the single store;
 * ReleaseProgressStore flushes and deletes it.
 */
#include "data/ProgressStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "data/LearnerFileNotices.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileReading.h"

namespace {

constexpr const char* kProgressPath = "../data/persist.dat";
ProgressStore* g_progressStore = nullptr;

// How many values at the start of `bytes` can be trusted: all of its whole
// values when every one is in range, else none (a value out of range says
// the bytes are not what this program wrote).
int IntactValueCount(const std::string& bytes, std::int32_t* values)
{
    // A trailing partial value is not counted. A 100-byte file gives 25 values; a longer file
    // still gives at most 489.
    const int whole = static_cast<int>(std::min(bytes.size() / 4, std::size_t{progress::kValueCount}));
    // The values are stored little-endian, which is this machine's order.
    std::memcpy(values, bytes.data(), static_cast<std::size_t>(whole) * 4);
    for (int index = 0; index < whole; ++index) {
        if (!progress::IsValueInRange(index, values[index])) {
            // All or nothing: one bad value among 25 makes the count 0, and none of them is kept.
            return 0;
        }
    }
    return whole;
}

} // namespace

namespace progress {

bool IsValueInRange(int index, std::int32_t value)
{
    // Indices 0..359 are the six per-lesson count arrays.
    if (index < kLastMode) {
        return value >= 0;
    }
    // 360..419 are the per-lesson last modes.
    if (index < kLastMode + kLessonCount) {
        return value >= 3 && value <= 7;
    }
    switch (index) {
    case kCurrentLesson:
        return value >= 1 && value <= kLessonCount;
    case kKeySentenceShowChinese:
    case kTrainingShowChinese:
    case kTestRole:
    case kFreeDialogHint:
        return value == 0 || value == 1;
    case kTrainingDialogNo:
    case kTestDialogNo:
        return value >= 1 && value <= 5;
    default:
        // Covers 420..480 and 488.
        return true; // reserved: written as 0, never read
    }
}

} // namespace progress

void FillProgressDefaults(std::int32_t* values)
{
    // Zeroed first, so every count, the reserved values and the test role start at 0.
    std::memset(values, 0, sizeof(std::int32_t) * progress::kValueCount);
    for (int lesson = 1; lesson <= progress::kLessonCount; ++lesson) {
        values[progress::kLastMode + lesson - 1] = progress::kDefaultLastMode;
    }
    values[progress::kCurrentLesson] = progress::kDefaultCurrentLesson;
    values[progress::kKeySentenceShowChinese] = 1;
    values[progress::kTrainingShowChinese] = 1;
    values[progress::kTrainingDialogNo] = 1;
    values[progress::kTestDialogNo] = 1;
    values[progress::kFreeDialogHint] = 1;
}

int CreateDefaultProgressFile()
{
    std::int32_t values[progress::kValueCount];
    FillProgressDefaults(values);
    return platform::WriteFileReplacing(kProgressPath, values, sizeof values);
}

void ProgressStore::Open()
{
    // The defaults are filled in before reading, so any values not taken from the file keep their
    // defaults.
    FillProgressDefaults(m_fallback);
    std::string bytes;
    long long size = -1;
    // Reads at most kFileSize bytes and reports the file's whole size separately, so an oversized
    // file can be told apart from an exact one.
    const int readError = platform::ReadFileStart(kProgressPath, progress::kFileSize, bytes, &size);
    if (readError == ENOENT) {
        StartFileWithFallbackValues();
        return;
    }
    // Any read error other than a missing file leaves the file untouched and uses memory for this
    // run.
    if (readError != 0) {
        NoteFileUnreadable(LearnerFile::Progress, kProgressPath, readError);
        UseFallbackForThisRun();
        return;
    }
    std::int32_t stored[progress::kValueCount];
    const int intact = IntactValueCount(bytes, stored);
    // Both conditions are needed: a longer file whose first 489 values are all in range still
    // counts as damaged.
    if (size == progress::kFileSize && intact == progress::kValueCount) {
        std::memcpy(m_fallback, stored, sizeof stored);
        MapExistingFile();
        return;
    }
    // Keeps the intact prefix over the defaults. In a 400-byte file with every value in range,
    // values 0..99 are kept and 100..488 stay at their defaults.
    std::memcpy(m_fallback, stored, static_cast<std::size_t>(intact) * 4);
    // The file's new name is taken from the current time.
    const std::string keptAs = platform::KeepDamagedFileAside(kProgressPath, platform::CurrentTimeSeconds());
    if (keptAs.empty()) {
        // An empty name means the rename failed, and errno still holds that failure's error.
        NoteDamagedFileLeftInPlace(LearnerFile::Progress, kProgressPath, errno);
        UseFallbackForThisRun();
        return;
    }
    NoteDamagedFileKeptAside(LearnerFile::Progress, keptAs, intact > 0);
    StartFileWithFallbackValues();
}

void ProgressStore::StartFileWithFallbackValues()
{
    // Writes the 489 values whole before mapping, so the mapping below finds a file of the right
    // size.
    const int writeError = platform::WriteFileReplacing(kProgressPath, m_fallback, sizeof m_fallback);
    if (writeError != 0) {
        NoteFileNotWritable(LearnerFile::Progress, kProgressPath, writeError);
        UseFallbackForThisRun();
        return;
    }
    MapExistingFile();
}

void ProgressStore::MapExistingFile()
{
    const platform::MapError mapError =
        m_file.Open(kProgressPath, platform::MapAccess::ReadWrite, platform::MapSharing::Exclusive);
    // Saved right after Open, before Size() or Close() can change errno.
    const int openError = errno;
    // A file that is not exactly kFileSize when mapped is refused.
    if (mapError == platform::MapError::None && m_file.Size() == static_cast<std::size_t>(progress::kFileSize)) {
        values = reinterpret_cast<std::int32_t*>(m_file.Data());
        // What was checked is what is used: the file may have changed since.
        std::memcpy(values, m_fallback, sizeof m_fallback);
        return;
    }
    m_file.Close();
    NoteFileNotWritable(LearnerFile::Progress, kProgressPath,
                        mapError == platform::MapError::InUse ? EBUSY : openError != 0 ? openError : EIO);
    UseFallbackForThisRun();
}

void ProgressStore::UseFallbackForThisRun()
{
    // No mapping stays open on this path, so IsPersistent() is false and nothing reaches the disk.
    values = m_fallback;
}

void ProgressStore::Flush()
{
    m_file.Flush();
}

int ProgressStore::CurrentLesson() const
{
    const int lesson = values[progress::kCurrentLesson];
    // Checked again on every read, since controllers write the values in place after Open.
    return lesson >= 1 && lesson <= progress::kLessonCount ? lesson : progress::kDefaultCurrentLesson;
}

int ProgressStore::LastMode(int lesson) const
{
    if (lesson < 1 || lesson > progress::kLessonCount) {
        return progress::kDefaultLastMode;
    }
    const int mode = values[progress::kLastMode + lesson - 1];
    // A mode written out of range in place reads as the default, as in CurrentLesson.
    return mode >= 3 && mode <= 7 ? mode : progress::kDefaultLastMode;
}

ProgressStore* GetProgressStore()
{
    if (g_progressStore == nullptr) {
        g_progressStore = new (std::nothrow) ProgressStore;
        if (g_progressStore != nullptr) {
            // Open runs only once, with the object; later calls return the same store.
            g_progressStore->Open();
        }
    }
    return g_progressStore;
}

void ReleaseProgressStore()
{
    if (g_progressStore != nullptr) {
        // Nothing writes progress after shut-down has deleted the controllers,
        // so the mapping can go with the object once it is on disk.
        g_progressStore->Flush();
        delete g_progressStore;
        // Cleared so that a later GetProgressStore creates and opens the store again.
        g_progressStore = nullptr;
    }
}
