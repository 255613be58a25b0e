/*
 * Turns one file of the newest version's folder into a patch list entry. The file is compared with
 * the client version's copy, and when they differ or that copy is missing, it gets an entry with
 * its address, name, client folder, length and SHA-256.
 */
#include "PatchEntries.h"

#include <array>
#include <cstring>
#include <fstream>

#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchSigning.h"

namespace {

std::string UrlPath(const std::string& relative)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string path = "/";
    for (char c : relative) {
        const auto code = static_cast<unsigned char>(c);
        // Letters, digits, "-._~" and "/" pass; every other byte becomes "%" and two upper-case
        // hex digits, so "my file.txt" becomes "/my%20file.txt".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("-._~/", c)) {
            path.push_back(c);
        } else {
            path.push_back('%');
            path.push_back(kDigits[code >> 4]);
            path.push_back(kDigits[code & 0x0F]);
        }
    }
    return path;
}

// "..", then the file's folder below the version folder with "\" at both
// ends ("..\" for a file directly in the version folder).
std::string ClientPath(const std::string& relative)
{
    const std::size_t slash = relative.find_last_of('/');
    // For "res/img/a.bmp" the folder is "res/img/", giving "..\res\img\"; for "a.dat" it is empty,
    // giving "..\".
    std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
    for (char& c : folder) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "..\\" + folder;
}

} // namespace

bool IsClientVersion(const char* version)
{
    return version != nullptr && patchtrust::IsVersionText(version);
}

int Upgrade_FilesEqual(const std::filesystem::path& first, const std::filesystem::path& second)
{
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    std::error_code error;
    if (!a || !b || !std::filesystem::is_regular_file(second, error)) {
        return 0;
    }
    const auto sizeA = std::filesystem::file_size(first, error);
    if (error || sizeA != std::filesystem::file_size(second, error) || error) {
        return 0;
    }
    std::array<char, 1024> blockA{};
    std::array<char, 1024> blockB{};
    for (;;) {
        a.read(blockA.data(), blockA.size());
        b.read(blockB.data(), blockB.size());
        const std::streamsize count = a.gcount();
        if (count != b.gcount() || std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(count)) != 0) {
            return 0;
        }
        // A short block means both files have ended; a file of exactly 1024 bytes ends on a second
        // read of zero bytes, which compares equal.
        if (count < static_cast<std::streamsize>(blockA.size())) {
            return 1;
        }
    }
}

void Upgrade_AddPatchEntry(PatchListBuild& build, const std::filesystem::path& file, const std::string& relative)
{
    const PatchscoutSettings& settings = build.settings;
    // Root ends with "/", so this is the same relative path in the client version's folder; a
    // missing copy compares unequal and the file is listed.
    const std::filesystem::path clientCopy = settings.root + build.clientVersion + "/" + relative;
    if (Upgrade_FilesEqual(file, clientCopy) == 1) {
        return;
    }
    patchtrust::PatchEntry entry;
    entry.url = "http://" + settings.updateHost + ":" + std::to_string(settings.updatePort) + "/Update/" +
                settings.lastVersionNumber + UrlPath(relative);
    // With no "/" in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
    // is the name.
    entry.fileName = relative.substr(relative.find_last_of('/') + 1);
    entry.clientPath = ClientPath(relative);
    if (!patchtrust::DigestOfFile(file.string(), entry.sha256, entry.length)) {
        // The entry is dropped and the flag makes the caller discard the whole list; the walk
        // itself goes on.
        build.failed = true;
        return;
    }
    build.list.entries.push_back(std::move(entry));
}
