#include "usage/UsageStore.h"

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
    const std::string path = platform::MapPath(kUsageFilePath);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const UsageRecord zeroes{};
    const bool written = std::fwrite(&zeroes, sizeof zeroes, 1, file) == 1;
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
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
    if (CreateUsageFile(store) && OpenUsageFile(store)) {
        AssignUserId(store);
    } else {
        std::fprintf(stderr, "%s cannot be created; usage is not counted in this run\n", kUsageFilePath);
    }
    return store->view;
}
