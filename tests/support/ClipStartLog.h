#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/VirtualTime.h"

namespace testsupport {

// One clip the audio output started, with its start on the virtual clock.
struct ClipStart {
    std::string path;
    DWORD lengthMs = 0;
    std::uint64_t at = 0;
};

// Records every clip the audio output starts while it lives. The output
// reports from its own thread, hence the lock.
class ClipStartLog {
public:
    ClipStartLog()
    {
        platform::ObserveClipOutput([this](const platform::ClipOutputNotice& notice) {
            if (notice.kind == platform::ClipOutputNotice::Kind::Started) {
                std::lock_guard lock(m_mutex);
                m_starts.push_back({notice.path, notice.lengthMs, platform::VirtualNow()});
            }
        });
    }
    ~ClipStartLog() { platform::ObserveClipOutput({}); }
    ClipStartLog(const ClipStartLog&) = delete;
    ClipStartLog& operator=(const ClipStartLog&) = delete;

    std::vector<ClipStart> Starts()
    {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }

    std::vector<DWORD> Lengths()
    {
        std::vector<DWORD> lengths;
        for (const ClipStart& start : Starts()) {
            lengths.push_back(start.lengthMs);
        }
        return lengths;
    }

private:
    std::mutex m_mutex;
    std::vector<ClipStart> m_starts;
};

} // namespace testsupport
