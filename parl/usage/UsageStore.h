#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MappedFile.h"

// The usage statistics of this installation: "../Data/statistic.bin", one
// UsageRecord of exactly 768 bytes, little-endian, mapped read/write for the
// whole run so that every count is a plain memory write. GUI thread.

inline constexpr const char* kUsageFilePath = "../Data/statistic.bin";
inline constexpr int kUsageLessonCount = 60;
inline constexpr int kUserIdSize = 256;

struct UsageRecord {
    char userId[kUserIdSize];                     // distribution tag padded with "@", then a GUID; NUL-terminated
    std::int32_t micState;                        // 0 unknown, 1 a microphone was found, 2 none
    std::int32_t reserved1;
    std::int64_t begin;                           // start of the current (or last) run, seconds since 1970 UTC
    std::int64_t end;                             // last quit command, same unit
    std::int32_t timesSelected[kUsageLessonCount]; // lesson L at L-1
    std::int32_t secondsStudied[kUsageLessonCount];
    std::int32_t reportPending;                   // 1: the last report was not delivered
    std::int32_t reserved2;
};

static_assert(sizeof(UsageRecord) == 768);
static_assert(offsetof(UsageRecord, micState) == 256);
static_assert(offsetof(UsageRecord, begin) == 264);
static_assert(offsetof(UsageRecord, end) == 272);
static_assert(offsetof(UsageRecord, timesSelected) == 280);
static_assert(offsetof(UsageRecord, secondsStudied) == 520);
static_assert(offsetof(UsageRecord, reportPending) == 760);

inline constexpr long long kUsageFileSize = sizeof(UsageRecord);

// The store singleton: the mapped file and its view. The view is null until
// the run start has mapped the file and again after CloseUsageStore; every
// writer must look at it first.
class UsageStore {
public:
    platform::MappedFile file;
    UsageRecord* view = nullptr;
};

// The singleton, created on first use without touching any file; null only
// when it cannot be allocated.
UsageStore* GetUsageStore();
// Deletes the singleton (closing its file when still open).
void ReleaseUsageStore();
// The mapped record, or null when the file is not mapped.
UsageRecord* MappedUsageRecord();

// Creates or replaces the file: 768 zero bytes but for the user id (a new
// one when `userId` is empty), written whole under a name of its own and then
// renamed into place, so that no file without its id is ever seen and no
// link at its name is followed. 0, or the errno of the failed write (nothing
// is left then). Leaves the store unmapped.
int CreateUsageFile(UsageStore* store, const std::string& userId = {});
// Maps the existing file read/write, unshared; false (and no view) when it
// cannot be mapped or its size is not 768 bytes.
bool OpenUsageFile(UsageStore* store);
// Writes the mapped pages back, unmaps the view and closes the file.
void CloseUsageStore();

// The file part of the run start: opens the file, or creates it with a new
// user id when it is missing; a file whose id is empty gets one. A damaged
// file (another size, a field out of range) is never written over: it is
// renamed aside and a new one begins, keeping its user id when that was
// intact. Returns the view, or null when the file cannot be read, kept
// aside, created or mapped; the run then goes on without statistics. Each of
// these is noted for the learner (data/LearnerFileNotices.h).
UsageRecord* OpenUsageStatistics();
