/*
 * Implements the audio backend table's three entries over SDL. OpenClip builds an SdlClip whose
 * device pulls samples on SDL's audio thread through Fill. OpenCapture hands out CaptureTaps
 * attached to a SharedCapture, keyed by channels, rate and bit depth. SdlAudioMutex serialises
 * device opening, closing and enumeration, and guards the SharedCaptures map. Each SharedCapture's
 * mutex guards its tap set against the audio thread, and each tap's mutex guards its buffer
 * against its reader. Where these locks nest, they are taken in that order: SdlAudioMutex, then a
 * capture's mutex, then a tap's mutex.
 */
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "../src/AudioBackendTable.h"

// Sound through SDL's audio: one output device per open clip, and the
// capture device shared by every opener of one format. SDL's audio
// subsystem starts at the first use and ends with the backend (SDL_Quit).
namespace platform {

namespace {

// Guards this file's calls that open, close or enumerate SDL audio devices.
std::mutex& SdlAudioMutex()
{
    // The mutex is allocated once and never freed, so it has no destructor that could run at exit
    // before later clips or taps still need it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Caller holds SdlAudioMutex.
bool EnsureAudioStarted()
{
    // Once the subsystem is up, whoever started it, every later call returns here at once.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return true;
    }
    // Set before starting the subsystem, so that SDL does not install its own signal handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // Every call retries the start, but the failure is printed only once per process.
        static bool told = false;
        if (!told) {
            std::fprintf(stderr, "No audio: %s\n", SDL_GetError());
            told = true;
        }
        return false;
    }
    return true;
}

SDL_AudioFormat SdlFormatOf(const PcmFormat& format)
{
    // Only 8 bits maps to unsigned 8-bit samples; any other bit depth is opened as signed 16-bit
    // little-endian.
    return format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

DWORD MillisecondsOf(std::size_t bytes, const PcmFormat& format)
{
    // Multiplying before dividing keeps precision. For example, with BytesPerSecond at 176400,
    // 88200 bytes give 500 ms.
    return static_cast<DWORD>(bytes * 1000 / static_cast<std::size_t>(format.BytesPerSecond()));
}

// ---------------------------------------------------------------- playback

class SdlClip : public detail::ClipOutput {
public:
    // Construction opens nothing. OpenClip calls Open next, and m_device stays 0 until that
    // succeeds.
    SdlClip(std::shared_ptr<const PcmSound> sound, std::string path)
        : m_sound(std::move(sound)), m_path(std::move(path))
    {
    }

    ~SdlClip() override
    {
        // A device of 0 means Open failed. Closing the device stops SDL's callbacks, so Fill no
        // longer touches this object once the members are destroyed.
        if (m_device != 0) {
            std::lock_guard lock(SdlAudioMutex());
            SDL_CloseAudioDevice(m_device);
        }
    }

    ClipResult Open()
    {
        std::lock_guard lock(SdlAudioMutex());
        if (!EnsureAudioStarted()) {
            return ClipResult::NoDevice;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = m_sound->format.sampleRate;
        wanted.format = SdlFormatOf(m_sound->format);
        wanted.channels = static_cast<Uint8>(m_sound->format.channels);
        // 512 frames per callback means that at 44100 Hz, Fill runs about every 11.6 ms.
        wanted.samples = 512;
        wanted.callback = &SdlClip::Fill;
        wanted.userdata = this;
        // No obtained spec is requested, so SDL converts from the wanted format if the hardware
        // differs. The device opens paused until Play.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (m_device == 0) {
            std::fprintf(stderr, "No audio output: %s\n", SDL_GetError());
            return ClipResult::NoDevice;
        }
        return ClipResult::Ok;
    }

    bool Play() override
    {
        // Playback resumes from m_position, which is never reset, so a clip that has reached its
        // end plays only silence.
        SDL_PauseAudioDevice(m_device, 0);
        m_playing = true;
        return true;
    }

    void Stop() override
    {
        SDL_PauseAudioDevice(m_device, 1);
        // Stopped is reported only once after each Play. The played time comes from the byte
        // position Fill has reached.
        if (m_playing) {
            m_playing = false;
            const DWORD played = MillisecondsOf(m_position.load(), m_sound->format);
            detail::NotifyClipOutput({ClipOutputNotice::Kind::Stopped, m_path, m_sound->LengthMs(), played});
        }
    }

private:
    // SDL's audio thread: hands the next samples to the output, silence
    // after the end.
    static void Fill(void* self, Uint8* stream, int length)
    {
        auto* clip = static_cast<SdlClip*>(self);
        const auto& samples = clip->m_sound->samples;
        const std::size_t position = clip->m_position.load();
        // m_position never exceeds samples.size(), so the subtraction cannot wrap. For example,
        // with 1000 bytes left and a 2048-byte request, 1000 bytes are copied and 1048 are filled
        // with silence.
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), samples.size() - position);
        if (count > 0) {
            // Started is announced on the audio thread by the first callback that has sound at
            // position 0. An empty sound never reports it.
            if (position == 0) {
                detail::NotifyClipOutput(
                    {ClipOutputNotice::Kind::Started, clip->m_path, clip->m_sound->LengthMs(), 0});
            }
            std::memcpy(stream, samples.data() + position, count);
        }
        // Silence is the midpoint of the sample range: 0x80 for unsigned 8-bit, 0 for signed
        // 16-bit.
        const int silence = clip->m_sound->format.bitsPerSample == 8 ? 0x80 : 0;
        std::memset(stream + count, silence, static_cast<std::size_t>(length) - count);
        // Only the audio thread writes the position; Stop reads it atomically from another thread.
        clip->m_position.store(position + count);
    }

    std::shared_ptr<const PcmSound> m_sound;
    std::string m_path;
    SDL_AudioDeviceID m_device = 0;
    std::atomic<std::size_t> m_position{0};
    bool m_playing = false;
};

// On failure the clip is destroyed here, and error holds the reason.
std::unique_ptr<detail::ClipOutput> OpenClip(std::shared_ptr<const PcmSound> sound, const std::string& path,
                                             ClipResult& error)
{
    auto clip = std::make_unique<SdlClip>(std::move(sound), path);
    error = clip->Open();
    if (error != ClipResult::Ok) {
        return nullptr;
    }
    return clip;
}

// ---------------------------------------------------------------- capture

class CaptureTap;

// One SDL capture device, running from the first tap's open to the last
// tap's close, handing what it hears to every tap.
struct SharedCapture {
    // The device is 0 until OpenCapture opens it; the SharedCapture is kept in the map only if
    // that succeeds.
    SDL_AudioDeviceID device = 0;
    std::mutex mutex; // guards taps against SDL's audio thread
    std::set<CaptureTap*> taps;

    static void Arrived(void* self, Uint8* stream, int length);
};

using FormatKey = std::tuple<int, int, int>;

// Caller holds SdlAudioMutex.
std::map<FormatKey, SharedCapture*>& SharedCaptures()
{
    // The map is leaked like the mutex. Each entry maps a format to its running capture, and is
    // removed by the destructor of that capture's last tap.
    static auto* captures = new std::map<FormatKey, SharedCapture*>;
    return *captures;
}

FormatKey KeyOf(const PcmFormat& format)
{
    // Two openers share a device only when channels, rate and bit depth all match.
    return {format.channels, format.sampleRate, format.bitsPerSample};
}

// What one opener of the capture device has heard and not yet taken. Keeps
// at most a second; older sound is lost, as with a device nobody reads.
class CaptureTap : public detail::InputSource {
public:
    // The constructor does not register the tap; OpenCapture inserts it into the capture's set.
    CaptureTap(const PcmFormat& format, SharedCapture* capture) : m_format(format), m_capture(capture) {}

    ~CaptureTap() override
    {
        // SdlAudioMutex is held through the whole teardown, so OpenCapture cannot find this
        // capture in the map and add a tap between the last erase and the delete.
        std::lock_guard lock(SdlAudioMutex());
        {
            std::lock_guard tapsLock(m_capture->mutex);
            m_capture->taps.erase(this);
            if (!m_capture->taps.empty()) {
                return;
            }
        }
        // Closing waits for SDL's audio thread, so Arrived cannot run on the capture after it is
        // deleted.
        SDL_CloseAudioDevice(m_capture->device);
        SharedCaptures().erase(KeyOf(m_format));
        delete m_capture;
    }

    void Start(Event& wake) override
    {
        std::lock_guard lock(m_mutex);
        // Sound left from an earlier run is discarded; the tap buffers only while m_wake is set.
        m_heard.clear();
        m_wake = &wake;
    }

    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        m_heard.clear();
        m_wake = nullptr;
    }

    std::size_t Take(std::byte* destination, std::size_t capacity) override
    {
        std::lock_guard lock(m_mutex);
        const auto block = static_cast<std::size_t>(m_format.BlockSize());
        std::size_t count = std::min(capacity, m_heard.size());
        // Only whole blocks are handed out. With a 4-byte block, 10 bytes heard and a capacity of
        // 10, 8 bytes are copied and 2 remain for the next call.
        count -= count % block;
        if (count == 0) {
            return 0;
        }
        std::memcpy(destination, m_heard.data(), count);
        m_heard.erase(m_heard.begin(), m_heard.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }

    void Drop() override
    {
        std::lock_guard lock(m_mutex);
        m_heard.clear();
    }

    DWORD MillisecondsUntil(std::size_t bytes) override
    {
        std::lock_guard lock(m_mutex);
        // There is no time estimate: either enough bytes are already buffered, or the reader waits
        // for Hear to set the event.
        return m_heard.size() >= bytes ? 0 : INFINITE_WAIT;
    }

    // SDL's audio thread.
    void Hear(const Uint8* stream, int length)
    {
        std::lock_guard lock(m_mutex);
        // A tap that has not been started ignores what the device hears.
        if (m_wake == nullptr) {
            return;
        }
        const auto* bytes = reinterpret_cast<const std::byte*>(stream);
        m_heard.insert(m_heard.end(), bytes, bytes + length);
        const auto limit = static_cast<std::size_t>(m_format.BytesPerSecond());
        if (m_heard.size() > limit) {
            const auto block = static_cast<std::size_t>(m_format.BlockSize());
            // The oldest sound is dropped, rounded up to whole blocks. For example, with a limit
            // of 176400, a 4-byte block and 176403 bytes buffered, the excess of 3 rounds up to 4.
            const std::size_t excess = (m_heard.size() - limit + block - 1) / block * block;
            m_heard.erase(m_heard.begin(), m_heard.begin() + static_cast<std::ptrdiff_t>(excess));
        }
        // The event is set on every arrival, even when less than a reader wants is buffered.
        m_wake->Set();
    }

private:
    PcmFormat m_format;
    SharedCapture* m_capture;
    std::mutex m_mutex;
    std::vector<std::byte> m_heard;
    Event* m_wake = nullptr; // set while capturing
};

void SharedCapture::Arrived(void* self, Uint8* stream, int length)
{
    auto* capture = static_cast<SharedCapture*>(self);
    // The capture's mutex keeps the tap set from changing while one stream is fanned out to every
    // tap.
    std::lock_guard lock(capture->mutex);
    for (CaptureTap* tap : capture->taps) {
        tap->Hear(stream, length);
    }
}

bool CaptureDevicePresent(WaveInCapabilities& capabilities)
{
    std::lock_guard lock(SdlAudioMutex());
    if (!EnsureAudioStarted()) {
        return false;
    }
    // The argument 1 asks for capture devices rather than output devices.
    const int count = SDL_GetNumAudioDevices(1);
    if (count == 0) {
        return false;
    }
    // A negative count means SDL cannot list devices, yet may open the default.
    const char* name = count > 0 ? SDL_GetAudioDeviceName(0, 1) : nullptr;
    capabilities.name = name != nullptr ? name : "Default capture device";
    SDL_AudioSpec spec{};
    // The channel count is the first device's, falling back to 1 when the list or its spec is
    // unavailable.
    capabilities.channels = count > 0 && SDL_GetAudioDeviceSpec(0, 1, &spec) == 0 && spec.channels > 0
                                ? spec.channels
                                : 1;
    return true;
}

std::unique_ptr<detail::InputSource> OpenCapture(const PcmFormat& format, WaveResult& error)
{
    std::lock_guard lock(SdlAudioMutex());
    if (!EnsureAudioStarted()) {
        error = WaveResult::NoDriver;
        return nullptr;
    }
    auto& captures = SharedCaptures();
    // operator[] inserts a null entry for a new format; the entry is filled on success and erased
    // on failure.
    SharedCapture*& capture = captures[KeyOf(format)];
    if (capture == nullptr) {
        auto opened = std::make_unique<SharedCapture>();
        SDL_AudioSpec wanted{};
        wanted.freq = format.sampleRate;
        wanted.format = SdlFormatOf(format);
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 512;
        wanted.callback = &SharedCapture::Arrived;
        wanted.userdata = opened.get();
        opened->device = SDL_OpenAudioDevice(nullptr, 1, &wanted, nullptr, 0);
        if (opened->device == 0) {
            std::fprintf(stderr, "No audio capture: %s\n", SDL_GetError());
            captures.erase(KeyOf(format));
            // With other formats' captures open, the error is Allocated. Otherwise it is
            // BadDeviceId when SDL lists no capture devices, and Error when it does.
            error = captures.empty() ? (SDL_GetNumAudioDevices(1) == 0 ? WaveResult::BadDeviceId : WaveResult::Error)
                                     : WaveResult::Allocated;
            return nullptr;
        }
        capture = opened.release();
        // The device runs from here until its last tap closes, even while no tap is started.
        SDL_PauseAudioDevice(capture->device, 0);
    }
    auto tap = std::make_unique<CaptureTap>(format, capture);
    // The insert is done under the capture's mutex, because Arrived may already be walking the set
    // on the audio thread.
    std::lock_guard tapsLock(capture->mutex);
    capture->taps.insert(tap.get());
    return tap;
}

} // namespace

const detail::AudioBackendTable& detail::Sdl2AudioTable()
{
    // The table is built once, on the first call.
    static const AudioBackendTable table{"sdl2", OpenClip, CaptureDevicePresent, OpenCapture};
    return table;
}

} // namespace platform
