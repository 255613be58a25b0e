/*
 * Builds damaged copies of an intact file image for the readers' damage tables, reports on
 * standard output the rows that cannot be built here, writes a mostly sparse half-hour WAV, and
 * reads the kernel's count of bytes this process has read.
 */
#include "DamagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "TempFolder.h"
#include "platform/WaveFile.h"

namespace testsupport {

namespace fs = std::filesystem;

const char* DamageName(Damage damage)
{
    switch (damage) {
    case Damage::Empty:
        return "empty";
    case Damage::Half:
        return "half";
    case Damage::Random:
        return "random bytes";
    case Damage::HugeSparse:
        return "1 GiB sparse";
    case Damage::Folder:
        return "a folder";
    case Damage::Unreadable:
        return "unreadable";
    }
    return "?";
}

bool PutDamagedFile(const fs::path& path, const std::string& intact, Damage damage, std::string& why)
{
    std::error_code ignored;
    // Clearing first lets any damage replace what an earlier row left, a folder included; errors
    // are dropped because the path may not exist yet.
    fs::remove_all(path, ignored);
    switch (damage) {
    case Damage::Empty:
        WriteWholeFile(path, "");
        return true;
    case Damage::Half:
        WriteWholeFile(path, intact.substr(0, intact.size() / 2));
        return true;
    case Damage::Random: {
        // A fixed seed gives the same bytes on every run, so a failure repeats.
        std::mt19937 generator(20240611);
        std::string bytes(intact.size(), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(generator() & 0xFF);
        }
        WriteWholeFile(path, bytes);
        return true;
    }
    case Damage::HugeSparse:
        WriteWholeFile(path, intact);
        // Growing the file leaves a hole after the intact bytes, so it takes little room on disk.
        fs::resize_file(path, kHugeFileBytes);
        return true;
    case Damage::Folder:
        fs::create_directory(path);
        return true;
    case Damage::Unreadable:
        WriteWholeFile(path, intact);
        ::chmod(path.c_str(), 0);
        // Mode 0 still lets a root process read, so the row is reported as not makeable here
        // rather than passing untested.
        if (::access(path.c_str(), R_OK) == 0) {
            why = "permissions do not stop this process from reading (it runs as root)";
            return false;
        }
        return true;
    }
    return false;
}

bool PutDamagedFileForRow(const fs::path& path, const std::string& intact, Damage damage)
{
    std::string why;
    if (PutDamagedFile(path, intact, damage, why)) {
        return true;
    }
    std::printf("row \"%s\" skipped: %s\n", DamageName(damage), why.c_str());
    return false;
}

void WriteHalfHourWave(const fs::path& path, const std::string& firstFrames)
{
    // 30 × 60 × 44100 frames of 4 bytes is 317,520,000 bytes, which fits the header's 32-bit size
    // field.
    const std::uint64_t dataBytes = std::uint64_t{30} * 60 * 44100 * 4;
    const auto header = platform::MakeWaveFileHeader(platform::PcmFormat{2, 44100, 16},
                                                     static_cast<std::uint32_t>(dataBytes));
    WriteWholeFile(path, std::string(header.begin(), header.end()) + firstFrames);
    fs::resize_file(path, header.size() + dataBytes);
}

std::uint64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    // The file holds name and value pairs such as "rchar: 1234"; 0 comes back when the file or
    // that line is missing.
    while (io >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

} // namespace testsupport
