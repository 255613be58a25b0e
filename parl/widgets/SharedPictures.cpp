/*
 * Shares decoded bitmaps by file. A picture is keyed by its absolute path, size and write time;
 * each acquire of the same unchanged file returns the same handle with one more holder, and the
 * last release deletes it. Two maps under one mutex link file to handle and handle to its holding.
 */
#include "widgets/SharedPictures.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/Drawing.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Size and write time are part of the key, so a file changed on disk decodes to a new picture
// while the holders of the old one keep theirs.
struct FileStamp {
    std::string path; // absolute
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};

    bool operator<(const FileStamp& other) const
    {
        return std::tie(path, size, written) < std::tie(other.path, other.size, other.written);
    }
};

struct Holding {
    FileStamp stamp;
    int holders = 0;
};

struct Store {
    std::mutex mutex;
    std::map<FileStamp, HBITMAP> byFile;
    std::unordered_map<HBITMAP, Holding> byPicture;
    int decodes = 0;
};

Store& TheStore()
{
    static Store store;
    return store;
}

bool StampOf(const std::u16string& path, FileStamp& stamp)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(platform::MapPath(platform::Utf16ToUtf8(path)), error);
    if (error || !std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    stamp.path = file.lexically_normal().string();
    stamp.size = std::filesystem::file_size(file, error);
    if (error) {
        return false;
    }
    stamp.written = std::filesystem::last_write_time(file, error);
    return !error;
}

} // namespace

HBITMAP AcquireSharedPicture(const std::u16string& path)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    FileStamp stamp;
    // A file that cannot be resolved or read for its size and time returns null without decoding
    // or counting.
    if (!StampOf(path, stamp)) {
        return nullptr;
    }
    if (auto found = store.byFile.find(stamp); found != store.byFile.end()) {
        ++store.byPicture[found->second].holders;
        return found->second;
    }
    HBITMAP picture = platform::LoadBitmapFile(path);
    // Every decode attempt counts, failed ones too; a failed load is not stored, so the next
    // acquire tries again.
    ++store.decodes;
    if (picture != nullptr) {
        store.byFile.emplace(stamp, picture);
        store.byPicture.emplace(picture, Holding{stamp, 1});
    }
    return picture;
}

bool ReleaseSharedPicture(HBITMAP picture)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto found = store.byPicture.find(picture);
    if (found == store.byPicture.end()) {
        return false;
    }
    // At zero holders both maps drop the entry before the bitmap is deleted; an unknown handle
    // answers false and is left alone.
    if (--found->second.holders <= 0) {
        store.byFile.erase(found->second.stamp);
        store.byPicture.erase(found);
        platform::DeleteObject(picture);
    }
    return true;
}

int SharedPictureDecodes()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.decodes;
}

int SharedPicturesHeld()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return static_cast<int>(store.byPicture.size());
}
