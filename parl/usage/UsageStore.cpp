#include "usage/UsageStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "platform/Paths.h"
#include "usage/UserId.h"

namespace {

UsageStore* g_usageStore = nullptr;

void CloseStore(UsageStore& store)
{
    if (store.file.IsOpen()) {
        store.file.Flush();
    }
    store.file.Close();
    store.view = nullptr;
}

} // namespace

UsageStore* GetUsageStore()
{
    if (g_usageStore == nullptr) {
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

bool CreateUsageFile(UsageStore* store)
{
    if (store == nullptr) {
        return false;
    }
    CloseStore(*store);
    // Written whole under another name, then renamed: a run ended at any
    // moment leaves either no file or a whole one with its user id.
    const std::string path = platform::MapPath(kUsageFilePath);
    const std::string staged = path + ".new";
    UsageRecord record{};
    WriteUserId(record, NewUserId());
    const int file = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    const bool written = ::write(file, &record, sizeof record) == static_cast<ssize_t>(sizeof record) &&
                         ::fsync(file) == 0;
    if (::close(file) != 0 || !written || std::rename(staged.c_str(), path.c_str()) != 0) {
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

bool OpenUsageFile(UsageStore* store)
{
    if (store == nullptr) {
        return false;
    }
    CloseStore(*store);
    if (store->file.Open(kUsageFilePath, platform::MapAccess::ReadWrite, platform::MapSharing::Exclusive) !=
        platform::MapError::None) {
        return false;
    }
    // The size was looked at before; a file that changed since must not be
    // written past its end.
    if (store->file.Size() != sizeof(UsageRecord)) {
        store->file.Close();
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
    const long long size = platform::FileSize(kUsageFilePath);
    if (size == kUsageFileSize) {
        if (!OpenUsageFile(store)) {
            std::fprintf(stderr, "%s cannot be mapped; usage is not counted in this run\n", kUsageFilePath);
        } else if (store->view->userId[0] == '\0') {
            AssignUserId(store); // a file an older version left without its id
        }
        return store->view;
    }
    if (size >= 0) {
        std::fprintf(stderr, "%s has the wrong size; it is made anew\n", kUsageFilePath);
        if (std::remove(platform::MapPath(kUsageFilePath).c_str()) != 0) {
            std::fprintf(stderr, "%s cannot be deleted; usage is not counted in this run\n", kUsageFilePath);
            return nullptr;
        }
    }
    if (!CreateUsageFile(store) || !OpenUsageFile(store)) {
        std::fprintf(stderr, "%s cannot be created; usage is not counted in this run\n", kUsageFilePath);
    }
    return store->view;
}
