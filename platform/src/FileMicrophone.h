#pragma once

#include <cstdint>
#include <memory>

#include "InputSource.h"
#include "PcmConversion.h"
#include "platform/PcmFormat.h"
#include "platform/WaveFile.h"

// Internal: a microphone that "hears" a WAV file in real time (virtual time
// in tests): from each start, `delayMs` of silence, then the sound, then
// silence for ever; with `lostAfterMs` >= 0 it goes quiet for good that long
// after the start, delivering nothing more (an unplugged microphone). The
// file is read as it is heard, a block at a time, and converted to the
// opened format on the way: a long file costs no more at opening than a
// short one. Each start reads InputFile and InputDelay again, so that the
// learner may say something else at every attempt; a file that cannot be
// opened then leaves the sound it had.
namespace platform::detail {

class FileMicrophone : public InputSource {
public:
    FileMicrophone(const WaveFileReader& sound, const PcmFormat& format, std::uint32_t delayMs,
                   std::int64_t lostAfterMs);

    void Start(Event& wake) override;
    void Stop() override;
    std::size_t Take(std::byte* destination, std::size_t capacity) override;
    void Drop() override;
    DWORD MillisecondsUntil(std::size_t bytes) override;

private:
    void Hear(const WaveFileReader& sound, std::uint32_t delayMs);
    void HearWhatTheSettingsNameNow();
    std::uint64_t FramesHeardBy(std::uint64_t now) const;
    std::uint64_t FrameLimit() const;
    std::size_t FillFrames(std::uint64_t first, std::byte* destination, std::size_t frames);

    PcmFormat m_format;
    std::unique_ptr<PcmStreamConverter> m_sound;
    std::uint64_t m_delayFrames = 0;
    std::int64_t m_lostAfterMs;
    bool m_started = false;
    std::uint64_t m_startMs = 0;
    std::uint64_t m_framesTaken = 0;
};

} // namespace platform::detail
