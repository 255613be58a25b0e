/*
 * Maps program paths to local ones and answers file-system questions about the mapped path through
 * stat and mkdir. Mapping turns backslashes into slashes and a leading "../data" of any letter
 * case into "../Data". Every query maps its argument first, so callers can pass either separator.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cctype>
#include <cerrno>

namespace platform {

std::string MapPath(const std::string& path)
{
    std::string mapped = path;
    for (char& character : mapped) {
        if (character == '\\') {
            character = '/';
        }
    }
    // "../data" and "../Data" are one folder; the installation has "Data".
    if (mapped.size() >= 7 && mapped.compare(0, 3, "../") == 0 && (mapped.size() == 7 || mapped[7] == '/')) {
        // Example: "..\\DATA\\x.bin" has become "../DATA/x.bin"; the four letters after "../"
        // lowercase to "data", so they are replaced, giving "../Data/x.bin". "../database" fails
        // the test above (size 7 or a slash at index 7) and stays as it is.
        std::string folder = mapped.substr(3, 4);
        for (char& character : folder) {
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        if (folder == "data") {
            mapped.replace(3, 4, "Data");
        }
    }
    return mapped;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(MapPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat info {};
    return ::stat(MapPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    if (::mkdir(MapPath(path).c_str(), 0755) == 0) {
        return true;
    }
    // A failed mkdir counts as success only when the name already exists as a directory; an
    // existing regular file of that name gives false.
    return errno == EEXIST && DirectoryExists(path);
}

long long FileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(MapPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // -1 covers both a missing path and anything that is not a regular file, so 0 always means
        // an empty file.
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

bool IsPlainFileName(const std::string& name)
{
    // Rejects separators of either kind, ':' and control characters, so an accepted name can only
    // be a single entry inside a folder.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char character : name) {
        const auto code = static_cast<unsigned char>(character);
        if (character == '/' || character == '\\' || character == ':' || code < 0x20 || code == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace platform
