/*
 * Walks a version folder to find the files a patch may carry. Each folder's entries are read in
 * full, sorted by name and visited in that order, and sub-folders are walked depth-first as they
 * are met. Only regular files whose names pass IsPatchFileName reach the callback, together with
 * their path relative to the starting folder.
 */
#include "FolderWalk.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size()) {
        return false;
    }
    // Only ASCII letters are folded, so the match ignores case just for them.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool WalkBelow(const std::filesystem::path& folder, const std::string& prefix, const WalkCallback& callback,
               bool recursive)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    if (error) {
        return false;
    }
    std::vector<std::filesystem::directory_entry> entries;
    // A listing error part-way abandons this folder before any of its entries reaches the
    // callback.
    for (; listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        if (error) {
            return false;
        }
        entries.push_back(*listing);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        const std::string relative = prefix + name;
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            if (recursive) {
                // A sub-folder that cannot be listed is skipped; its false result is not passed
                // up.
                WalkBelow(entry.path(), relative + "/", callback, recursive);
            }
        } else if (entry.is_regular_file(error) && IsPatchFileName(name)) {
            callback(entry.path(), relative);
        }
    }
    return true;
}

} // namespace

bool IsPatchFileName(const std::string& name)
{
    // ".so" is this platform's ".dll".
    static constexpr std::array<std::string_view, 10> kKinds = {".dat", ".ini", ".bin", ".fcf", ".txt",
                                                                ".mp3", ".bmp", ".dll", ".exe", ".so"};
    static constexpr std::array<std::string_view, 2> kLearnerFiles = {"persist.dat", "my_rec_adapt.dat"};
    // These are suffix tests, so "Apersist.dat" is also refused and "Lib.DLL" is accepted.
    return std::any_of(kKinds.begin(), kKinds.end(), [&](auto kind) { return EndsWithNoCase(name, kind); }) &&
           std::none_of(kLearnerFiles.begin(), kLearnerFiles.end(),
                        [&](auto learner) { return EndsWithNoCase(name, learner); });
}

bool Upgrade_WalkFolder(const std::filesystem::path& folder, const WalkCallback& callback, bool recursive)
{
    // An empty folder path or an empty callback is refused before anything is listed.
    if (folder.empty() || !callback) {
        return false;
    }
    return WalkBelow(folder, "", callback, recursive);
}
