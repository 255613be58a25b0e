/*
 * Creates a uniquely named private folder under the runtime directory at construction and removes
 * it, with its contents, at destruction. In between, the decoder can find its newest log, clear
 * all logs, or have the folder made again. An empty path means no folder: Available reports it,
 * and the methods that check it do nothing.
 */
#include "SenoneLogFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace lhengine {

SenoneLogFolder::SenoneLogFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A missing or relative runtime path leaves m_path empty, so the folder is unavailable and
    // there are no logs.
    if (runtime == nullptr || runtime[0] != '/') {
        return;
    }
    std::string folder = std::string(runtime) + "/quorvellan-senones-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) { // private to the user, 0700
        m_path = folder;
    }
}

SenoneLogFolder::~SenoneLogFolder()
{
    if (Available()) {
        std::error_code failed;
        std::filesystem::remove_all(m_path, failed);
    }
}

std::string SenoneLogFolder::LastLog() const
{
    // A log is named by its utterance's number, zero-padded.
    std::string last;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, failed)) {
        // Zero-padded names sort as numbers, so the greatest path is the newest; for example,
        // 000012 beats 000009. On an iteration error, the result stays empty.
        last = std::max(last, entry.path().string());
    }
    return last;
}

void SenoneLogFolder::Keep() const
{
    if (Available()) {
        ::mkdir(m_path.c_str(), 0700); // fails harmlessly where it is still there
    }
}

void SenoneLogFolder::Clear() const
{
    if (!Available()) {
        return;
    }
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, failed)) {
        // Removal errors are ignored, so a file that cannot be removed stays behind.
        std::filesystem::remove(entry.path(), failed);
    }
}

} // namespace lhengine
