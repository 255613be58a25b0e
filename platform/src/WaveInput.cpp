/*
 * Provides a capture device API over an input source chosen by settings: either a file played as a
 * microphone or a capture stream from the active audio backend. Each open handle is a WaveInDevice
 * with its own input thread. Callers queue prepared buffers, and the thread fills the head buffer
 * from the source. The thread also makes every callback (Opened, Data, Closed) from an outbox,
 * with the device lock released. Handles are checked against a registry of live devices, and the
 * posted and delivered counters let Stop and Reset wait until the callbacks they caused have run.
 */
#include "platform/WaveInput.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "AudioBackendTable.h"
#include "AudioInputSettings.h"
#include "FileMicrophone.h"
#include "platform/Sync.h"
#include "platform/WaveFile.h"

namespace platform {

struct WaveInDevice {
    struct Delivery {
        WaveInMessage message;
        WaveHeader* header;
    };

    // Guards everything below but the thread object; never held across a
    // callback or a wait.
    std::mutex mutex;
    // Set by API calls so the input thread looks again instead of sleeping out its wait.
    Event wake{false, false};
    // Set by the input thread after each callback; WaitForCallbacks waits on it.
    Event deliveredEvent{true, false};
    PcmFormat format;
    std::unique_ptr<detail::InputSource> source; // may set `wake` until it is gone
    WaveInCallback callback = nullptr;
    void* user = nullptr;
    // Buffers handed in by WaveInAddBuffer, filled and returned front first.
    std::deque<WaveHeader*> queue;
    std::deque<Delivery> outbox; // callbacks the input thread still has to make
    // posted counts messages put in the outbox, and delivered counts callbacks made; every posted
    // message has been delivered once they are equal.
    std::uint64_t posted = 0;
    std::uint64_t delivered = 0;
    bool started = false;
    // Recorded by the input thread so that calls made from inside a callback can be recognised.
    std::thread::id inputThread;
    Thread thread;
};

namespace {

using detail::AudioInputSettings;

struct DeviceRegistry {
    std::mutex mutex;
    // Every handle returned by WaveInOpen and not yet closed; a handle is checked here before its
    // fields are touched.
    std::set<WaveInDevice*> live;
};

DeviceRegistry& Registry()
{
    static DeviceRegistry* registry = new DeviceRegistry; // input threads may outlive statics
    return *registry;
}

bool IsLive(HWAVEIN device)
{
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // A handle that was closed or never opened is not in the set.
    return device != nullptr && registry.live.count(device) != 0;
}

bool IsKnownDeviceId(int deviceId)
{
    // Only the default device and device 0 exist.
    return deviceId == WAVE_DEFAULT_DEVICE || deviceId == 0;
}

// Opens the file source's sound (its headers only); false when it cannot.
bool OpenInputFile(const AudioInputSettings& settings, WaveFileReader& sound)
{
    if (settings.file.empty()) {
        std::fprintf(stderr, "platform.ini: [Audio] Input=file needs InputFile\n");
        return false;
    }
    if (sound.Open(settings.file) != WaveFileError::None) {
        std::fprintf(stderr, "platform.ini: [Audio] InputFile %s is not a readable PCM WAV file\n",
                     settings.file.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<detail::InputSource> OpenSource(const PcmFormat& format, WaveResult& error)
{
    // Settings are read again on each open, so a changed configuration applies to the next device
    // opened.
    const AudioInputSettings settings = detail::ReadAudioInputSettings();
    switch (settings.source) {
    case AudioInputSettings::Source::None:
        error = WaveResult::BadDeviceId;
        return nullptr;
    case AudioInputSettings::Source::File: {
        WaveFileReader sound;
        if (!OpenInputFile(settings, sound)) {
            error = WaveResult::BadDeviceId;
            return nullptr;
        }
        return std::make_unique<detail::FileMicrophone>(sound, format, settings.delayMs, settings.lostAfterMs);
    }
    case AudioInputSettings::Source::Device:
        break;
    }
    // If this returns null, WaveInOpen reports whatever error holds, which is WaveResult::Error
    // unless the backend changed it.
    return detail::ActiveAudioBackend().openCapture(format, error);
}

// Caller holds the device's lock.
void ReturnFront(WaveInDevice& device)
{
    WaveHeader* header = device.queue.front();
    device.queue.pop_front();
    // The buffer leaves the queue marked done. Its callback is posted for the input thread rather
    // than made here, because the caller holds the lock.
    header->flags = (header->flags & ~WHDR_INQUEUE) | WHDR_DONE;
    device.outbox.push_back({WaveInMessage::Data, header});
    ++device.posted;
}

// Moves what the source has heard into the head buffer; returns it when
// full. Answers how long to wait for the rest (0: look again at once).
DWORD FillFront(WaveInDevice& device)
{
    WaveHeader* header = device.queue.front();
    const auto block = static_cast<DWORD>(device.format.BlockSize());
    // Take is called only while at least one whole block fits. Once less than a block of room is
    // left, the buffer is returned. For example, a 4410-byte buffer of 16-bit stereo (block 4)
    // returns after 4408 bytes, leaving 2 unused.
    if (header->bufferLength - header->bytesRecorded >= block) {
        header->bytesRecorded += static_cast<DWORD>(device.source->Take(
            header->data + header->bytesRecorded, header->bufferLength - header->bytesRecorded));
    }
    const DWORD room = header->bufferLength - header->bytesRecorded;
    if (room < block) {
        ReturnFront(device);
        return 0;
    }
    // Otherwise the wait is left to the source, given how many bytes are still wanted.
    return device.source->MillisecondsUntil(room);
}

// Caller holds the lock: capture ends, the head buffer keeping what it has.
void StopCapture(WaveInDevice& device)
{
    if (!device.started) {
        return;
    }
    // Whatever the source holds goes into the head buffer before Stop, so sound heard before the
    // stop is kept; the buffer itself stays queued.
    if (!device.queue.empty()) {
        WaveHeader* header = device.queue.front();
        header->bytesRecorded += static_cast<DWORD>(device.source->Take(
            header->data + header->bytesRecorded, header->bufferLength - header->bytesRecorded));
    }
    device.started = false;
    device.source->Stop();
}

void RunInputThread(WaveInDevice* device)
{
    // The thread holds the device lock except while making a callback or waiting.
    std::unique_lock lock(device->mutex);
    device->inputThread = std::this_thread::get_id();
    for (;;) {
        if (!device->outbox.empty()) {
            // Callbacks are made first, in posting order and one at a time, so no later message is
            // delivered before a callback returns.
            const WaveInDevice::Delivery item = device->outbox.front();
            device->outbox.pop_front();
            lock.unlock();
            if (device->callback != nullptr) {
                device->callback(device, item.message, device->user, item.header);
            }
            lock.lock();
            ++device->delivered;
            device->deliveredEvent.Set();
            // The Closed callback is the last thing the thread does with the device; WaveInClose
            // then joins the thread and frees the device.
            if (item.message == WaveInMessage::Closed) {
                return;
            }
            continue;
        }
        DWORD wait = INFINITE_WAIT;
        if (device->started) {
            if (device->queue.empty()) {
                // With no buffer to fill, what the source heard is discarded, so a later buffer
                // starts with current sound.
                device->source->Drop();
            } else if ((wait = FillFront(*device)) == 0) {
                continue;
            }
        }
        lock.unlock();
        // While not started, the wait is INFINITE_WAIT and lasts until something sets wake.
        device->wake.Wait(wait);
        lock.lock();
    }
}

// Returns once the input thread has made every callback posted so far. The
// input thread itself cannot wait for its own callbacks.
void WaitForCallbacks(WaveInDevice& device)
{
    std::unique_lock lock(device.mutex);
    // From inside a callback the wait could never end, since the thread is busy making that very
    // callback.
    if (std::this_thread::get_id() == device.inputThread) {
        return;
    }
    // Only messages posted before this call are waited for; later ones do not delay it.
    const std::uint64_t target = device.posted;
    // Stop and Reset post messages without setting wake, so this makes the input thread look at
    // its outbox.
    device.wake.Set();
    while (device.delivered < target) {
        // The event is reset under the lock, and the thread sets it only after raising delivered
        // under the same lock, so no delivery is missed between the check and the wait.
        device.deliveredEvent.Reset();
        lock.unlock();
        device.deliveredEvent.Wait(INFINITE_WAIT);
        lock.lock();
    }
}

} // namespace

int WaveInDeviceCount()
{
    WaveInCapabilities capabilities;
    // Reports one device when the configured source is usable, and none otherwise.
    return WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities) == WaveResult::Ok ? 1 : 0;
}

WaveResult WaveInGetCapabilities(int deviceId, WaveInCapabilities& capabilities)
{
    if (!IsKnownDeviceId(deviceId)) {
        return WaveResult::BadDeviceId;
    }
    const AudioInputSettings settings = detail::ReadAudioInputSettings();
    switch (settings.source) {
    case AudioInputSettings::Source::None:
        return WaveResult::BadDeviceId;
    case AudioInputSettings::Source::File: {
        WaveFileReader sound;
        if (!OpenInputFile(settings, sound)) {
            return WaveResult::BadDeviceId;
        }
        // The channel count comes from the file, which is opened only to read its headers.
        capabilities.name = "File microphone (" + settings.file + ")";
        capabilities.channels = sound.Format().channels;
        return WaveResult::Ok;
    }
    case AudioInputSettings::Source::Device:
        break;
    }
    return detail::ActiveAudioBackend().captureDevicePresent(capabilities) ? WaveResult::Ok
                                                                           : WaveResult::BadDeviceId;
}

WaveResult WaveInQueryFormat(int deviceId, const PcmFormat& format)
{
    WaveInCapabilities capabilities;
    if (const WaveResult result = WaveInGetCapabilities(deviceId, capabilities); result != WaveResult::Ok) {
        return result;
    }
    // The device must be present; the format is then judged by IsSupportedPcmFormat, not by what
    // the source delivers.
    return IsSupportedPcmFormat(format) ? WaveResult::Ok : WaveResult::BadFormat;
}

WaveResult WaveInOpen(HWAVEIN* device, int deviceId, const PcmFormat& format, WaveInCallback callback, void* user)
{
    if (device == nullptr) {
        return WaveResult::InvalidParameter;
    }
    *device = nullptr;
    // From here on, every failure leaves *device null.
    if (!IsKnownDeviceId(deviceId)) {
        return WaveResult::BadDeviceId;
    }
    if (!IsSupportedPcmFormat(format)) {
        return WaveResult::BadFormat;
    }
    WaveResult error = WaveResult::Error;
    std::unique_ptr<detail::InputSource> source = OpenSource(format, error);
    if (source == nullptr) {
        return error;
    }
    auto opened = std::make_unique<WaveInDevice>();
    opened->format = format;
    opened->source = std::move(source);
    opened->callback = callback;
    opened->user = user;
    // Opened is queued before the thread starts, so it is always the first callback, and posted
    // starts at 1 to count it.
    opened->outbox.push_back({WaveInMessage::Opened, nullptr});
    opened->posted = 1;
    WaveInDevice* raw = opened.get();
    // If the thread cannot start, the unique_ptr frees the device and its source on return.
    if (!opened->thread.Start([raw] { RunInputThread(raw); })) {
        return WaveResult::NoMemory;
    }
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.live.insert(raw);
    }
    *device = opened.release();
    return WaveResult::Ok;
}

WaveResult WaveInPrepareHeader(HWAVEIN device, WaveHeader* header)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0) {
        return WaveResult::InvalidParameter;
    }
    std::lock_guard lock(device->mutex);
    // Preparing only sets the flag.
    header->flags |= WHDR_PREPARED;
    return WaveResult::Ok;
}

WaveResult WaveInUnprepareHeader(HWAVEIN device, WaveHeader* header)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    if (header == nullptr) {
        return WaveResult::InvalidParameter;
    }
    std::lock_guard lock(device->mutex);
    // A queued buffer cannot be unprepared until it has been returned.
    if ((header->flags & WHDR_INQUEUE) != 0) {
        return WaveResult::StillRecording;
    }
    header->flags &= ~WHDR_PREPARED;
    return WaveResult::Ok;
}

WaveResult WaveInAddBuffer(HWAVEIN device, WaveHeader* header)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    if (header == nullptr) {
        return WaveResult::InvalidParameter;
    }
    {
        std::lock_guard lock(device->mutex);
        if ((header->flags & WHDR_PREPARED) == 0) {
            return WaveResult::Unprepared;
        }
        if ((header->flags & WHDR_INQUEUE) != 0) {
            return WaveResult::StillRecording;
        }
        // Sound heard while no buffer was queued is discarded, so the new buffer starts with sound
        // from now on.
        if (device->started && device->queue.empty()) {
            device->source->Drop();
        }
        // The buffer is refilled from its start, whatever it held before.
        header->bytesRecorded = 0;
        header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
        device->queue.push_back(header);
    }
    // Wakes the thread outside the lock so it can start filling at once.
    device->wake.Set();
    return WaveResult::Ok;
}

WaveResult WaveInStart(HWAVEIN device)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    {
        std::lock_guard lock(device->mutex);
        if (!device->started) {
            device->started = true;
            // The source receives the wake event, so it can rouse the input thread itself.
            device->source->Start(device->wake);
        }
    }
    device->wake.Set();
    return WaveResult::Ok;
}

WaveResult WaveInStop(HWAVEIN device)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    {
        std::lock_guard lock(device->mutex);
        StopCapture(*device);
        // Stop returns only a head buffer that holds data; empty buffers stay queued for the next
        // Start.
        if (!device->queue.empty() && device->queue.front()->bytesRecorded > 0) {
            ReturnFront(*device);
        }
    }
    WaitForCallbacks(*device);
    return WaveResult::Ok;
}

WaveResult WaveInReset(HWAVEIN device)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    {
        std::lock_guard lock(device->mutex);
        StopCapture(*device);
        while (!device->queue.empty()) {
            // Reset returns every queued buffer, empty ones included, each with its own Data
            // callback.
            ReturnFront(*device);
        }
    }
    WaitForCallbacks(*device);
    return WaveResult::Ok;
}

WaveResult WaveInClose(HWAVEIN device)
{
    if (!IsLive(device)) {
        return WaveResult::InvalidHandle;
    }
    {
        std::lock_guard lock(device->mutex);
        // Closing from a callback would mean joining the thread that is making it.
        if (std::this_thread::get_id() == device->inputThread) {
            return WaveResult::Error;
        }
        // Every buffer must be returned, by Reset or by filling, before closing.
        if (!device->queue.empty()) {
            return WaveResult::StillRecording;
        }
        StopCapture(*device);
        device->outbox.push_back({WaveInMessage::Closed, nullptr});
        ++device->posted;
    }
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        // The handle leaves the registry before the join, so later calls made with it get
        // InvalidHandle.
        registry.live.erase(device);
    }
    device->wake.Set();
    device->thread.Join();
    delete device;
    return WaveResult::Ok;
}

} // namespace platform
