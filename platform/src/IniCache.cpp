#include "IniCache.h"

#include <time.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/Paths.h"

namespace platform::detail {

namespace {

// A few ini files are read over and over (settings, key store, patch list);
// beyond this many the oldest parsed copies go.
constexpr std::size_t kMostCachedFiles = 16;

// File times are coarse (a clock tick here, seconds on some file systems):
// a write gives the file the current coarse time, which may equal the time
// it had when it was read. Only when one of its times lies this far before
// the reading must any later write change it; until then the parsed copy is
// not trusted.
constexpr std::int64_t kTimeGranularityNs = 2'000'000'000;

struct CachedFile {
    FileReadResult result = FileReadResult::Missing;
    FileIdentity identity;
    std::shared_ptr<const IniValues> values;
    bool settled = false; // the identity alone tells whether the file changed
    // Until then the bytes are compared, so that reading them again costs no
    // parsing when they are the same.
    std::shared_ptr<const std::string> bytes;
    std::uint64_t lastUse = 0;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, CachedFile> files;
    std::uint64_t uses = 0;
};

Cache& TheCache()
{
    static Cache* cache = new Cache; // read by threads that may outlive statics
    return *cache;
}

// Caller holds the lock.
void MakeRoom(Cache& cache)
{
    while (cache.files.size() >= kMostCachedFiles) {
        auto oldest = cache.files.begin();
        for (auto entry = cache.files.begin(); entry != cache.files.end(); ++entry) {
            if (entry->second.lastUse < oldest->second.lastUse) {
                oldest = entry;
            }
        }
        cache.files.erase(oldest);
    }
}

std::int64_t NowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool SettledAt(const FileIdentity& identity, std::int64_t readNs)
{
    return std::min(identity.modifiedNs, identity.changedNs) + kTimeGranularityNs < readNs;
}

} // namespace

std::shared_ptr<const IniValues> CachedIniValues(const std::string& path)
{
    const std::string key = MapPath(path);
    BoundedFile file;
    const FileReadResult opened = file.Open(key, kLargestIniFile);
    Cache& cache = TheCache();
    std::shared_ptr<const IniValues> earlierValues;
    std::shared_ptr<const std::string> earlierBytes;
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.files.find(key);
        if (opened == FileReadResult::Missing) {
            if (found != cache.files.end()) {
                cache.files.erase(found);
            }
            return nullptr;
        }
        if (found != cache.files.end() && found->second.identity == file.Identity()) {
            found->second.lastUse = ++cache.uses;
            if (found->second.settled) {
                return found->second.values;
            }
            earlierValues = found->second.values;
            earlierBytes = found->second.bytes;
        }
    }
    CachedFile parsed;
    std::string raw;
    parsed.result = ReadIniBytes(path, file, opened, raw);
    parsed.identity = file.Identity();
    parsed.settled = parsed.result != FileReadResult::Ok || SettledAt(file.Identity(), NowNs());
    if (parsed.result == FileReadResult::Ok) {
        const bool same = earlierBytes != nullptr && *earlierBytes == raw;
        parsed.values = same ? earlierValues : std::make_shared<const IniValues>(IndexIni(DecodeIni(raw)));
        if (!parsed.settled) {
            parsed.bytes = same ? earlierBytes : std::make_shared<const std::string>(std::move(raw));
        }
    }
    std::lock_guard lock(cache.mutex);
    auto found = cache.files.find(key);
    if (found == cache.files.end()) {
        MakeRoom(cache);
        found = cache.files.emplace(key, CachedFile{}).first;
    }
    parsed.lastUse = ++cache.uses;
    found->second = parsed;
    return parsed.values;
}

void ForgetIniFile(const std::string& path)
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.files.erase(MapPath(path));
}

} // namespace platform::detail
