/*
 * Owns the single store that maps the usage file for the run. At run start it decides whether to
 * map the existing file, create a new one, or move a damaged one aside and start afresh.
 * OpenUsageStatistics reads the file's first bytes and size, checks them, then goes through
 * BeginNewFile or MapForTheRun. Both end in OpenUsageFile, which sets the view that
 * MappedUsageRecord hands to every writer. Each failure goes to the learner notices and the run
 * continues.
 */
#include "usage/UsageStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "data/LearnerFileNotices.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileReading.h"
#include "usage/UsageRecordRange.h"
#include "usage/UserId.h"

namespace {

UsageStore* g_usageStore = nullptr;

// Only an open file is flushed back; the view is cleared in every case, so writers see null at
// once.
void CloseStore(UsageStore& store)
{
    if (store.file.IsOpen()) {
        store.file.Flush();
    }
    store.file.Close();
    store.view = nullptr;
}

// Maps the file; without a view, the learner hears that this run's counts
// are not kept.
UsageRecord* MapForTheRun(UsageStore* store)
{
    // Cleared so that a failure which sets no errno is reported as EIO rather than with a stale
    // value.
    errno = 0;
    if (!OpenUsageFile(store)) {
        NoteFileNotWritable(LearnerFile::UsageCounts, kUsageFilePath, errno != 0 ? errno : EIO);
    }
    return store->view;
}

// A new file, with the user id of the file it replaces when that is given.
UsageRecord* BeginNewFile(UsageStore* store, const std::string& userId)
{
    const int writeError = CreateUsageFile(store, userId);
    if (writeError != 0) {
        NoteFileNotWritable(LearnerFile::UsageCounts, kUsageFilePath, writeError);
        return nullptr;
    }
    return MapForTheRun(store);
}

} // namespace

UsageStore* GetUsageStore()
{
    if (g_usageStore == nullptr) {
        // A failed allocation leaves the pointer null, so the next call tries again.
        g_usageStore = new (std::nothrow) UsageStore;
    }
    return g_usageStore;
}

void ReleaseUsageStore()
{
    if (g_usageStore != nullptr) {
        CloseStore(*g_usageStore);
        delete g_usageStore;
        g_usageStore = nullptr;
    }
}

UsageRecord* MappedUsageRecord()
{
    return g_usageStore != nullptr ? g_usageStore->view : nullptr;
}

int CreateUsageFile(UsageStore* store, const std::string& userId)
{
    if (store == nullptr) {
        return EINVAL;
    }
    // Unmaps first, so the file being replaced is not mapped while it is rewritten.
    CloseStore(*store);
    UsageRecord record{};
    WriteUserId(record, userId.empty() ? NewUserId() : userId);
    return platform::WriteFileReplacing(kUsageFilePath, &record, sizeof record);
}

bool OpenUsageFile(UsageStore* store)
{
    if (store == nullptr) {
        return false;
    }
    CloseStore(*store);
    const platform::MapError mapError =
        store->file.Open(kUsageFilePath, platform::MapAccess::ReadWrite, platform::MapSharing::Exclusive);
    if (mapError != platform::MapError::None) {
        // Only a file in use gets EBUSY here; other failures keep the errno the open left, which
        // MapForTheRun turns into EIO when it is 0.
        if (mapError == platform::MapError::InUse) {
            errno = EBUSY;
        }
        return false;
    }
    // The size was looked at before; a file that changed since must not be
    // written past its end.
    if (store->file.Size() != sizeof(UsageRecord)) {
        store->file.Close();
        errno = EBUSY;
        return false;
    }
    store->view = reinterpret_cast<UsageRecord*>(store->file.Data());
    return true;
}

void CloseUsageStore()
{
    if (g_usageStore != nullptr) {
        CloseStore(*g_usageStore);
    }
}

UsageRecord* OpenUsageStatistics()
{
    UsageStore* store = GetUsageStore();
    if (store == nullptr) {
        return nullptr;
    }
    std::string bytes;
    long long size = -1;
    const int readError = platform::ReadFileStart(kUsageFilePath, kUsageFileSize, bytes, &size);
    if (readError == ENOENT) {
        return BeginNewFile(store, {});
    }
    if (readError != 0) {
        NoteFileUnreadable(LearnerFile::UsageCounts, kUsageFilePath, readError);
        return nullptr;
    }
    UsageRecord stored{};
    // A short read leaves the rest of the zeroed record at zero, so the range check sees defined
    // fields; the size test compares `size`, not the bytes read.
    std::memcpy(&stored, bytes.data(), std::min(bytes.size(), sizeof stored));
    if (size == kUsageFileSize && IsUsageRecordInRange(stored)) {
        if (MapForTheRun(store) != nullptr && store->view->userId[0] == '\0') {
            AssignUserId(store); // a file an older version left without its id
        }
        return store->view;
    }
    // The id is taken from the bytes before the file moves; an empty name from the move means the
    // file stayed in place.
    const std::string keptId = IntactUserId(bytes);
    const std::string keptAs = platform::KeepDamagedFileAside(kUsageFilePath, platform::CurrentTimeSeconds());
    if (keptAs.empty()) {
        NoteDamagedFileLeftInPlace(LearnerFile::UsageCounts, kUsageFilePath, errno);
        return nullptr;
    }
    NoteDamagedFileKeptAside(LearnerFile::UsageCounts, keptAs, !keptId.empty());
    return BeginNewFile(store, keptId);
}
