/*
 * Provides the headless audio backend table, in which clips make no sound and capture is never
 * available. OpenClip wraps a sound's length in a SilentClip. SilentClip measures play time only
 * on the platform clock and reports Started and Stopped notices through NotifyClipOutput. Both
 * capture functions report that there is no device. The table is a function-local static that is
 * built once and then reused.
 */
#include <algorithm>

#include "../src/AudioBackendTable.h"
#include "platform/Clock.h"

// No sound card: a clip plays silently for its length on the clock, and
// there is no capture device (the file and none sources work everywhere).
namespace platform {

namespace {

class SilentClip : public detail::ClipOutput {
public:
    SilentClip(std::string path, DWORD lengthMs) : m_path(std::move(path)), m_lengthMs(lengthMs) {}

    bool Play() override
    {
        // Play does nothing if the clip is already playing or has been played to its end, and
        // still returns true, so a finished clip stays at its end.
        if (m_playing || m_playedMs >= m_lengthMs) {
            return true;
        }
        m_playing = true;
        m_startedAt = GetTickCount64();
        // Started is sent only when play begins from the very start; resuming after a Stop sends
        // nothing.
        if (m_playedMs == 0) {
            detail::NotifyClipOutput({ClipOutputNotice::Kind::Started, m_path, m_lengthMs, 0});
        }
        return true;
    }

    void Stop() override
    {
        if (!m_playing) {
            return;
        }
        m_playing = false;
        const std::uint64_t elapsed = GetTickCount64() - m_startedAt;
        // Elapsed time is added to the time already played and capped at the length: with length
        // 1000, played 600 and elapsed 700, the result is 1000.
        m_playedMs = static_cast<DWORD>(std::min<std::uint64_t>(m_lengthMs, m_playedMs + elapsed));
        detail::NotifyClipOutput({ClipOutputNotice::Kind::Stopped, m_path, m_lengthMs, m_playedMs});
    }

private:
    std::string m_path;
    DWORD m_lengthMs;
    bool m_playing = false;
    std::uint64_t m_startedAt = 0;
    DWORD m_playedMs = 0;
};

std::unique_ptr<detail::ClipOutput> OpenClip(std::shared_ptr<const PcmSound> sound, const std::string& path,
                                             ClipResult&)
{
    return std::make_unique<SilentClip>(path, sound->LengthMs());
}

bool CaptureDevicePresent(WaveInCapabilities&)
{
    return false;
}

std::unique_ptr<detail::InputSource> OpenCapture(const PcmFormat&, WaveResult& error)
{
    // There is no capture device, so this reports BadDeviceId and returns no source.
    error = WaveResult::BadDeviceId;
    return nullptr;
}

} // namespace

const detail::AudioBackendTable& detail::HeadlessAudioTable()
{
    static const AudioBackendTable table{"headless", OpenClip, CaptureDevicePresent, OpenCapture};
    return table;
}

} // namespace platform
