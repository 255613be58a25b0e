/*
 * Turns UTF-16 file names into mapped UTF-8 paths and opens files for writing with a few short
 * retries.
 */
#include "FileNames.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tapedeck {

std::string PathOf(const char16_t* fileName)
{
    if (fileName == nullptr || *fileName == u'\0') {
        return {};
    }
    return platform::MapPath(platform::Utf16ToUtf8(fileName));
}

std::FILE* CreateFileForWriting(const std::string& path)
{
    constexpr int kTries = 5;
    // The fifth failure returns without sleeping, so at most four 10 ms pauses pass.
    for (int attempt = 1;; ++attempt) {
        if (std::FILE* file = std::fopen(path.c_str(), "wb"); file != nullptr) {
            return file;
        }
        if (attempt == kTries) {
            return nullptr;
        }
        platform::Sleep(10);
    }
}

} // namespace tapedeck
