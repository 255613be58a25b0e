/*
 * Presents a WAV reader as an InputSource whose data grows with the clock. The frames heard are
 * elapsed milliseconds since Start × rate / 1000, capped by the lost-after limit. Take hands out
 * the heard frames not yet taken: delay silence first, then the converted sound, then silence.
 * Start reloads the sound and delay from the settings and resets the counts. Stop makes Take
 * return nothing and MillisecondsUntil wait without end.
 */
#include "FileMicrophone.h"

#include <algorithm>
#include <cstring>

#include "AudioInputSettings.h"
#include "platform/Clock.h"

namespace platform::detail {

FileMicrophone::FileMicrophone(const WaveFileReader& sound, const PcmFormat& format, std::uint32_t delayMs,
                               std::int64_t lostAfterMs)
    : m_format(format), m_lostAfterMs(lostAfterMs)
{
    Hear(sound, delayMs);
}

void FileMicrophone::Hear(const WaveFileReader& sound, std::uint32_t delayMs)
{
    // The converter pulls frames from the reader on demand. The lambda captures the reader by
    // value, so it does not refer to the caller's object.
    m_sound = std::make_unique<PcmStreamConverter>(
        sound.Format(), sound.FrameCount(), m_format,
        [sound](std::uint64_t first, std::byte* destination, std::size_t frames) {
            return sound.ReadFrames(first, destination, frames);
        });
    // For example, a 250 ms delay at 16000 Hz gives 4000 silent frames.
    m_delayFrames = static_cast<std::uint64_t>(delayMs) * static_cast<std::uint64_t>(m_format.sampleRate) / 1000;
}

void FileMicrophone::HearWhatTheSettingsNameNow()
{
    const AudioInputSettings settings = ReadAudioInputSettings();
    WaveFileReader sound;
    // If input is not a file, no file is named, or the file fails to open, the previous sound and
    // delay are kept.
    if (settings.source != AudioInputSettings::Source::File || settings.file.empty() ||
        sound.Open(settings.file) != WaveFileError::None) {
        return;
    }
    Hear(sound, settings.delayMs);
}

void FileMicrophone::Start(Event&)
{
    HearWhatTheSettingsNameNow();
    m_started = true;
    // The start time and taken count are both reset, so each start hears the sound again from its
    // delay.
    m_startMs = GetTickCount64();
    m_framesTaken = 0;
}

void FileMicrophone::Stop()
{
    m_started = false;
}

std::uint64_t FileMicrophone::FrameLimit() const
{
    if (m_lostAfterMs < 0) {
        return UINT64_MAX;
    }
    // For example, lostAfterMs 2000 at 8000 Hz allows 16000 frames; after that nothing more is
    // ever heard.
    return static_cast<std::uint64_t>(m_lostAfterMs) * static_cast<std::uint64_t>(m_format.sampleRate) / 1000;
}

std::uint64_t FileMicrophone::FramesHeardBy(std::uint64_t now) const
{
    // A clock reading earlier than the start counts as 0, which keeps the unsigned subtraction
    // from wrapping.
    const std::uint64_t elapsed = now > m_startMs ? now - m_startMs : 0;
    return std::min(elapsed * static_cast<std::uint64_t>(m_format.sampleRate) / 1000, FrameLimit());
}

// Frames [first, first + frames) of what is heard: silence, then the sound
// (silence where the file gives less than it claimed), then silence.
std::size_t FileMicrophone::FillFrames(std::uint64_t first, std::byte* destination, std::size_t frames)
{
    const auto block = static_cast<std::size_t>(m_format.BlockSize());
    // The sound occupies frames [m_delayFrames, soundEnd). Each loop pass fills one run that stays
    // within a single segment.
    const std::uint64_t soundEnd = m_delayFrames + m_sound->FrameCount();
    std::size_t done = 0;
    while (done < frames) {
        const std::uint64_t frame = first + done;
        std::size_t run = frames - done;
        std::size_t sounded = 0;
        // With a delay of 4000 frames and a request for frames 3990 to 4009, the first pass gives
        // 10 frames of silence. The next pass converts sound frames 0 to 9.
        if (frame < m_delayFrames) {
            run = static_cast<std::size_t>(std::min<std::uint64_t>(run, m_delayFrames - frame));
        } else if (frame < soundEnd) {
            run = static_cast<std::size_t>(std::min<std::uint64_t>(run, soundEnd - frame));
            sounded = m_sound->Convert(frame - m_delayFrames, destination + done * block, run);
        }
        // This also covers frames the converter did not supply (sounded < run); silence segments
        // have sounded 0.
        std::memset(destination + (done + sounded) * block, std::to_integer<int>(SilenceByte(m_format)),
                    (run - sounded) * block);
        done += run;
    }
    return done;
}

std::size_t FileMicrophone::Take(std::byte* destination, std::size_t capacity)
{
    if (!m_started) {
        return 0;
    }
    const auto block = static_cast<std::size_t>(m_format.BlockSize());
    const std::uint64_t heard = FramesHeardBy(GetTickCount64());
    // Only whole frames are handed out. For example, a capacity of 1001 bytes with a 4-byte block
    // gives at most 250 frames.
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(heard - m_framesTaken, capacity / block));
    FillFrames(m_framesTaken, destination, frames);
    m_framesTaken += frames;
    return frames * block;
}

void FileMicrophone::Drop()
{
    if (m_started) {
        // Skips everything heard so far. The max keeps the count from moving backwards.
        m_framesTaken = std::max(m_framesTaken, FramesHeardBy(GetTickCount64()));
    }
}

DWORD FileMicrophone::MillisecondsUntil(std::size_t bytes)
{
    if (!m_started) {
        return INFINITE_WAIT;
    }
    const std::uint64_t frames = bytes / static_cast<std::size_t>(m_format.BlockSize());
    const std::uint64_t target = m_framesTaken + frames;
    // A target beyond the lost-after limit never arrives, so the wait is without end.
    if (target > FrameLimit()) {
        return INFINITE_WAIT;
    }
    const auto rate = static_cast<std::uint64_t>(m_format.sampleRate);
    // The division rounds up, so the data is really there at the due time. For example, 1 frame at
    // 44100 Hz gives (1000 + 44099) / 44100 = 1 ms.
    const std::uint64_t due = m_startMs + (target * 1000 + rate - 1) / rate;
    const std::uint64_t now = GetTickCount64();
    return due > now ? static_cast<DWORD>(due - now) : 0;
}

} // namespace platform::detail
