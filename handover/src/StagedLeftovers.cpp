/*
 * Builds the names of a staged copy and a kept-old copy beside a target file (the target name, a
 * five-character mark and a unique suffix), and deletes both kinds of leftover from a folder.
 * RemoveStagedLeftovers collects matching names during the directory scan and deletes them only
 * after it.
 */
#include "handover/StagedLeftovers.h"

#include <dirent.h>

#include <memory>
#include <vector>

#include "platform/FileOperations.h"

namespace handover {

namespace {

constexpr const char* kStagedMark = ".new-";
constexpr const char* kKeptOldMark = ".old-";
// Must equal the length of both marks.
constexpr std::size_t kMarkLength = 5;

bool IsLeftoverOf(const std::string& name, const std::string& fileName)
{
    // A leftover is exactly fileName, a mark and kStagedUniqueLength characters, so a longer or
    // shorter suffix never matches.
    if (name.size() != fileName.size() + kMarkLength + kStagedUniqueLength ||
        name.compare(0, fileName.size(), fileName) != 0) {
        return false;
    }
    const std::string mark = name.substr(fileName.size(), kMarkLength);
    return mark == kStagedMark || mark == kKeptOldMark;
}

} // namespace

std::string StagedName(const std::string& target, const std::string& unique)
{
    return target + kStagedMark + unique;
}

std::string KeptOldName(const std::string& target, const std::string& unique)
{
    return target + kKeptOldMark + unique;
}

std::string UniqueOfStaged(const std::string& staged)
{
    return staged.size() < kStagedUniqueLength ? std::string() : staged.substr(staged.size() - kStagedUniqueLength);
}

std::string KeptOldBesideStaged(const std::string& staged)
{
    const std::size_t suffix = kMarkLength + kStagedUniqueLength;
    // Too short to hold a mark and a unique: empty result.
    if (staged.size() < suffix) {
        return std::string();
    }
    // The same unique under the kept-old mark: target.new-U gives target.old-U.
    return KeptOldName(staged.substr(0, staged.size() - suffix), UniqueOfStaged(staged));
}

void RemoveStagedLeftovers(const std::string& folder, const std::string& fileName)
{
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
    // An unopenable folder deletes nothing and reports nothing.
    if (!directory) {
        return;
    }
    // Deleting while readdir walks the folder could make it skip or repeat entries.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (IsLeftoverOf(entry->d_name, fileName)) {
            leftovers.push_back(folder + "/" + entry->d_name);
        }
    }
    for (const std::string& leftover : leftovers) {
        platform::DeleteFile(leftover);
    }
}

} // namespace handover
