/*
 * Loads a WAV file into a shared PCM sound, passes it to the active backend's openClip, and keeps
 * the returned output inside AudioClip so that Play, Stop and Close act on it. Until Open
 * succeeds, Play reports NotOpen and LengthMs gives 0. Backends report what their outputs do
 * through NotifyClipOutput, which calls the single observer stored by ObserveClipOutput; both take
 * the same mutex, so an observer is never swapped during a call.
 */
#include "platform/AudioClip.h"

#include <mutex>

#include "AudioBackendTable.h"
#include "platform/Backend.h"
#include "platform/WaveFile.h"

namespace platform {

namespace {

struct ObserverSlot {
    std::mutex mutex;
    std::function<void(const ClipOutputNotice&)> observer;
};

ObserverSlot& Observer()
{
    static ObserverSlot* slot = new ObserverSlot; // audio threads may outlive statics
    return *slot;
}

// A missing file stays NotFound. Every other reader failure (not a WAV file, an unsupported
// format, too large) becomes BadFormat.
ClipResult FromFileError(WaveFileError error)
{
    switch (error) {
    case WaveFileError::None:
        return ClipResult::Ok;
    case WaveFileError::NotFound:
        return ClipResult::NotFound;
    case WaveFileError::NotWave:
    case WaveFileError::Unsupported:
    case WaveFileError::TooLarge:
        break;
    }
    return ClipResult::BadFormat;
}

} // namespace

const detail::AudioBackendTable& detail::ActiveAudioBackend()
{
    // The backend is looked up on each open, so a clip opened after a backend switch uses the new
    // one. Before any start, CurrentBackend is Headless.
    return CurrentBackend() == BackendKind::Sdl2 ? Sdl2AudioTable() : HeadlessAudioTable();
}

void detail::NotifyClipOutput(const ClipOutputNotice& notice)
{
    auto& slot = Observer();
    std::lock_guard lock(slot.mutex);
    if (slot.observer) {
        slot.observer(notice);
    }
}

void ObserveClipOutput(std::function<void(const ClipOutputNotice&)> observer)
{
    auto& slot = Observer();
    std::lock_guard lock(slot.mutex);
    slot.observer = std::move(observer);
}

struct AudioClip::Output {
    std::unique_ptr<detail::ClipOutput> device;
};

AudioClip::AudioClip() = default;

AudioClip::~AudioClip()
{
    Close();
}

ClipResult AudioClip::Open(const std::string& path)
{
    // Closing first means a failed Open leaves the clip closed rather than holding the previous
    // sound.
    Close();
    auto sound = std::make_shared<PcmSound>();
    if (const WaveFileError error = ReadWaveFile(path, *sound); error != WaveFileError::None) {
        return FromFileError(error);
    }
    ClipResult result = ClipResult::Ok;
    auto device = detail::ActiveAudioBackend().openClip(sound, path, result);
    if (device == nullptr) {
        // A backend that returns null without setting a reason is still reported as a failure, as
        // NoDevice.
        return result == ClipResult::Ok ? ClipResult::NoDevice : result;
    }
    // The length is stored only on success; Close resets it to 0.
    m_lengthMs = sound->LengthMs();
    m_output = std::make_unique<Output>(Output{std::move(device)});
    return ClipResult::Ok;
}

DWORD AudioClip::LengthMs() const
{
    return m_output != nullptr ? m_lengthMs : 0;
}

ClipResult AudioClip::Play()
{
    if (m_output == nullptr) {
        return ClipResult::NotOpen;
    }
    return m_output->device->Play() ? ClipResult::Ok : ClipResult::NoDevice;
}

void AudioClip::Stop()
{
    if (m_output != nullptr) {
        m_output->device->Stop();
    }
}

void AudioClip::Close()
{
    if (m_output != nullptr) {
        // The output is stopped before it is destroyed, because destroying it closes the output.
        m_output->device->Stop();
        m_output.reset();
    }
    m_lengthMs = 0;
}

bool AudioClip::IsOpen() const
{
    return m_output != nullptr;
}

} // namespace platform
