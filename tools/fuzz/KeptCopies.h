#pragma once

// For the targets of the learner's files, which a reader keeps aside under a
// name that says it was damaged instead of writing over it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzSupport.h"

namespace fuzz {

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

// The copies in `folder` whose names start with `prefix`: each must hold the
// input whole. They are removed, so that the next input starts from the same
// folder. Returns how many there were.
inline int CheckAndRemoveKeptCopies(const std::filesystem::path& folder, const std::string& prefix,
                                    const std::uint8_t* data, std::size_t size)
{
    int kept = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string text = FileText(entry.path());
        Require(text.size() == size && (size == 0 || std::memcmp(text.data(), data, size) == 0));
        std::filesystem::remove(entry.path(), error);
        ++kept;
    }
    return kept;
}

} // namespace fuzz
