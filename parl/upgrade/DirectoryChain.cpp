#include "upgrade/DirectoryChain.h"

#include <string>

#include "platform/Paths.h"

namespace {

constexpr std::size_t kPathLimit = 259;

} // namespace

void CreateDirectoryChain(const char* path)
{
    if (path == nullptr) {
        return;
    }
    const std::string whole = std::string(path).substr(0, kPathLimit);
    for (std::size_t at = whole.find('\\'); at != std::string::npos; at = whole.find('\\', at + 1)) {
        if (at > 0) {
            platform::CreateDirectory(whole.substr(0, at));
        }
    }
    if (!whole.empty()) {
        platform::CreateDirectory(whole);
    }
}
