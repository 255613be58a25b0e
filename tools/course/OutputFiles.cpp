/*
 * Gives build outputs two guarantees: a write lands whole or not at all, and an output whose bytes
 * are unchanged keeps its time stamp.
 */
#include "OutputFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SourceLines.h"

namespace course {

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteFileIfChanged(const std::string& path, const std::string& bytes, bool& written)
{
    written = false;
    std::string current;
    std::error_code error;
    // A missing path, a directory or an unreadable file falls through to a rewrite; only an exact
    // byte match skips the write.
    if (std::filesystem::is_regular_file(path, error) && ReadTextFile(path, current) && current == bytes) {
        return true;
    }
    written = true;
    return WriteFileAtomically(path, bytes);
}

} // namespace course
