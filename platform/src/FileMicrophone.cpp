#include "FileMicrophone.h"

#include <algorithm>
#include <cstring>

#include "AudioInputSettings.h"
#include "PcmConversion.h"
#include "platform/Clock.h"
#include "platform/WaveFile.h"

namespace platform::detail {

FileMicrophone::FileMicrophone(PcmSound sound, std::uint32_t delayMs, std::int64_t lostAfterMs)
    : m_sound(std::move(sound)),
      m_delayFrames(static_cast<std::uint64_t>(delayMs) * static_cast<std::uint64_t>(m_sound.format.sampleRate) /
                    1000),
      m_lostAfterMs(lostAfterMs)
{
}

void FileMicrophone::HearWhatTheSettingsNameNow()
{
    const AudioInputSettings settings = ReadAudioInputSettings();
    PcmSound sound;
    if (settings.source != AudioInputSettings::Source::File || settings.file.empty() ||
        ReadWaveFile(settings.file, sound) != WaveFileError::None) {
        return;
    }
    m_sound = ConvertPcm(sound, m_sound.format);
    m_delayFrames =
        static_cast<std::uint64_t>(settings.delayMs) * static_cast<std::uint64_t>(m_sound.format.sampleRate) / 1000;
}

void FileMicrophone::Start(Event&)
{
    HearWhatTheSettingsNameNow();
    m_started = true;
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
    return static_cast<std::uint64_t>(m_lostAfterMs) * static_cast<std::uint64_t>(m_sound.format.sampleRate) / 1000;
}

std::uint64_t FileMicrophone::FramesHeardBy(std::uint64_t now) const
{
    const std::uint64_t elapsed = now > m_startMs ? now - m_startMs : 0;
    return std::min(elapsed * static_cast<std::uint64_t>(m_sound.format.sampleRate) / 1000, FrameLimit());
}

std::size_t FileMicrophone::Take(std::byte* destination, std::size_t capacity)
{
    if (!m_started) {
        return 0;
    }
    const auto block = static_cast<std::size_t>(m_sound.format.BlockSize());
    const std::uint64_t heard = FramesHeardBy(GetTickCount64());
    const std::uint64_t frames = std::min<std::uint64_t>(heard - m_framesTaken, capacity / block);
    const std::uint64_t soundFrames = m_sound.FrameCount();
    const std::byte silence = SilenceByte(m_sound.format);
    for (std::uint64_t index = 0; index < frames; ++index) {
        const std::uint64_t frame = m_framesTaken + index;
        std::byte* target = destination + index * block;
        if (frame >= m_delayFrames && frame - m_delayFrames < soundFrames) {
            std::memcpy(target, m_sound.samples.data() + (frame - m_delayFrames) * block, block);
        } else {
            std::memset(target, std::to_integer<int>(silence), block);
        }
    }
    m_framesTaken += frames;
    return static_cast<std::size_t>(frames * block);
}

void FileMicrophone::Drop()
{
    if (m_started) {
        m_framesTaken = std::max(m_framesTaken, FramesHeardBy(GetTickCount64()));
    }
}

DWORD FileMicrophone::MillisecondsUntil(std::size_t bytes)
{
    if (!m_started) {
        return INFINITE_WAIT;
    }
    const std::uint64_t frames = bytes / static_cast<std::size_t>(m_sound.format.BlockSize());
    const std::uint64_t target = m_framesTaken + frames;
    if (target > FrameLimit()) {
        return INFINITE_WAIT;
    }
    const auto rate = static_cast<std::uint64_t>(m_sound.format.sampleRate);
    const std::uint64_t due = m_startMs + (target * 1000 + rate - 1) / rate;
    const std::uint64_t now = GetTickCount64();
    return due > now ? static_cast<DWORD>(due - now) : 0;
}

} // namespace platform::detail
