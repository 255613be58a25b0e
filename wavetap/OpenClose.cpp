/*
 * Opens and closes one audio-in capture device per handle, and runs the device callback that
 * receives its messages. audioin_OpenEx checks the device and the 16-bit mono format, creates the
 * instance and opens the device with audioin_WaveInProc as callback. It then waits for the Opened
 * message before sizing the instance and listing it as live. Filled buffers arrive in the callback
 * under the instance lock. Each is either queued in the ring for the reader, with fill-level
 * events and status calls, or handed straight back to the device. audioin_Close requires capture
 * to be stopped and waits for the Closed message before deleting the instance.
 */
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>

#include "CaptureInstance.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace {

// Open waits this long, ten seconds, for the device's Opened message.
constexpr DWORD kOpenTimeoutMs = 10000;
// Defaults for audioin_Open are 50 buffers of 1100 samples each, which at two bytes per sample
// makes 2200 bytes each and 110000 bytes in all.
constexpr int kOpenBufferCount = 50;
constexpr int kOpenSamplesPerBuffer = 1100;

// Holds the address of every instance between open and close; CheckHandle looks a handle up here,
// so an unknown or deleted pointer is refused rather than used.
struct LiveInstances {
    std::mutex lock;
    std::set<const audioin_Instance*> instances;
};

LiveInstances& Live()
{
    static LiveInstances* live = new LiveInstances; // device threads may outlive statics
    return *live;
}

// A device that cannot be opened ends the process: the program cannot do
// its work without it. The exit code says that it failed.
[[noreturn]] void FailToOpen(const char* text)
{
    // Shows the text, flushes every C stream, then ends with _Exit, which runs no atexit handlers
    // or static destructors.
    platform::ShowSystemMessageBox(nullptr, platform::Utf8ToUtf16(text), u"Error", platform::MB_OK);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

const char* OpenFailureText(platform::WaveResult result)
{
    // Any result without its own text falls to the generic message.
    switch (result) {
    case platform::WaveResult::Allocated:
        return "The specified audio input resource is busy or already opened by another application.";
    case platform::WaveResult::BadDeviceId:
        return "The Specified ID for the device is an invalid one.";
    case platform::WaveResult::NoDriver:
        return "No audio driver was found for the specified device.";
    case platform::WaveResult::NoMemory:
        return "Not enough memory.";
    case platform::WaveResult::BadFormat:
        return "The audio-in device does not support the specified waveformat.";
    default:
        return "Could not open the audio-in device.";
    }
}

// A buffer the device gave back that is not queued for the reader: while
// capture runs it goes straight back to the device, so that no buffer leaves
// circulation. Caller holds the lock.
void GiveBackToDevice(audioin_Instance& instance, platform::WaveHeader* header)
{
    // All three must hold: capture started, no stop in progress and the state Capturing. Otherwise
    // the buffer stays with the instance, and stop or restart code takes it back and frees it.
    if (instance.started != 0 && !instance.stopping.load() && instance.deviceState.load() == kDeviceCapturing) {
        platform::WaveInAddBuffer(instance.device, header);
    }
}

void HandleFilledBuffer(audioin_Instance& instance, platform::WaveHeader* header)
{
    // A buffer is queued only if it is marked done, is filled to exactly bufferSize bytes and
    // arrives while the last status is not an overrun. Partly filled buffers, such as those
    // returned by a reset, are recycled. Once an overrun has been reported, buffers keep going
    // back to the device until the status changes.
    const bool whole = (header->flags & platform::WHDR_DONE) != 0 &&
                       header->bytesRecorded == static_cast<DWORD>(instance.bufferSize) &&
                       instance.lastStatus != AUDIOIN_STATUS_OVERRUN;
    if (!whole) {
        GiveBackToDevice(instance, header);
        return;
    }
    // If the push to the ring fails, the buffer is dropped and the error event is set instead.
    if (instance.ring.Push(header)) {
        ++instance.filledCount;
        instance.bufferAvailable.Set();
        instance.filledBuffers.Release();
    } else {
        instance.error.Set();
    }
    // With 50 buffers the threshold is 37.5, so the event and status fire from the 38th queued
    // buffer on, on every call that reaches this check.
    if (static_cast<double>(instance.filledCount) >= 0.75 * static_cast<double>(instance.bufferCount)) {
        instance.threeQuartersFilled.Set();
        GiveStatus(instance, AUDIOIN_STATUS_THREE_QUARTERS);
    }
    // When every buffer is queued, the three-quarters event is cleared and the overrun status is
    // set, and that status makes later buffers recycle as described above.
    if (instance.filledCount == instance.bufferCount) {
        instance.threeQuartersFilled.Reset();
        instance.allFilled.Set();
        GiveStatus(instance, AUDIOIN_STATUS_OVERRUN);
    }
}

} // namespace

void GiveStatus(audioin_Instance& instance, int status)
{
    // lastStatus is recorded before the callback so that HandleFilledBuffer sees it; in the
    // callers here the callback runs with instance.lock held.
    instance.lastStatus = status;
    if (instance.statusCallback != nullptr) {
        instance.statusCallback(instance.statusUser, status);
    }
}

bool IsLiveInstance(const audioin_Instance* instance)
{
    LiveInstances& live = Live();
    std::lock_guard guard(live.lock);
    return live.instances.count(instance) != 0;
}

void AddLiveInstance(audioin_Instance* instance)
{
    LiveInstances& live = Live();
    std::lock_guard guard(live.lock);
    live.instances.insert(instance);
}

void RemoveLiveInstance(audioin_Instance* instance)
{
    LiveInstances& live = Live();
    std::lock_guard guard(live.lock);
    live.instances.erase(instance);
}

int CheckHandle(const audioin_Instance* instance)
{
    // Null and unknown pointers get different error codes.
    if (instance == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    return IsLiveInstance(instance) ? AUDIOIN_OK : AUDIOIN_ERROR_INVALID_ARGUMENT;
}

void audioin_WaveInProc(platform::HWAVEIN, platform::WaveInMessage message, void* user, platform::WaveHeader* header)
{
    auto& instance = *static_cast<audioin_Instance*>(user);
    // callbackIdle stays cleared for the whole call, so audioin_Stop can wait until no callback is
    // mid-run.
    instance.callbackIdle.Reset();
    {
        std::lock_guard guard(instance.lock);
        switch (message) {
        case platform::WaveInMessage::Opened:
            instance.deviceState.store(kDeviceOpen);
            instance.opened.Set();
            GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
            break;
        case platform::WaveInMessage::Closed:
            instance.deviceState.store(kDeviceClosedByDevice);
            instance.closed.Set();
            GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
            break;
        case platform::WaveInMessage::Data:
            HandleFilledBuffer(instance, header);
            break;
        }
        // Every message, data or not, sets dataArrived to wake anything waiting on it.
        instance.dataArrived.Set();
    }
    instance.callbackIdle.Set();
}

extern "C" {

int audioin_OpenEx(int deviceId, int sampleRate, int bufferCount, int samplesPerBuffer, AUDIOIN_HANDLE* handle)
{
    platform::WaveInCapabilities capabilities;
    // Every failure while opening ends the process through FailToOpen, so this function only ever
    // returns AUDIOIN_OK.
    if (platform::WaveInGetCapabilities(deviceId, capabilities) != platform::WaveResult::Ok) {
        FailToOpen("Could not find microphone or earphone.");
    }
    if (capabilities.channels == 0) {
        FailToOpen("The audio-in device does not support the specified waveformat.");
    }
    // Mono, 16 bits per sample, at the caller's rate.
    const platform::PcmFormat format{1, sampleRate, 16};
    const platform::WaveResult query = platform::WaveInQueryFormat(deviceId, format);
    if (query == platform::WaveResult::BadFormat) {
        FailToOpen("The audio-in device does not support the specified waveformat.");
    }
    if (query != platform::WaveResult::Ok) {
        FailToOpen("Could not open the audio-in device.");
    }
    // The handle and counts are checked only after the device checks, and a bad value here also
    // ends the process.
    if (handle == nullptr || bufferCount <= 0 || samplesPerBuffer <= 0) {
        FailToOpen("Could not open the audio-in device.");
    }
    auto* instance = new (std::nothrow) audioin_Instance;
    if (instance == nullptr) {
        FailToOpen("Not enough memory.");
    }
    // The instance is the callback's user pointer, so audioin_WaveInProc may run against it from
    // here on, before the fields below are set.
    const platform::WaveResult opened =
        platform::WaveInOpen(&instance->device, deviceId, format, audioin_WaveInProc, instance);
    if (opened != platform::WaveResult::Ok) {
        FailToOpen(OpenFailureText(opened));
    }
    // The Opened message sets this event, so waiting ensures the device is open before the sizes
    // are filled in.
    if (instance->opened.Wait(kOpenTimeoutMs) != platform::WaitResult::Signalled) {
        FailToOpen("The audio-in component timed out while waiting for samples from the device or while trying to "
                   "open the device.");
    }
    {
        std::lock_guard guard(instance->lock);
        instance->bufferCount = bufferCount;
        // Two bytes per 16-bit sample: 1100 samples give 2200 bytes, and at 16000 Hz
        // bytesPerSecond is 32000.
        instance->bufferSize = 16 * samplesPerBuffer / 8;
        instance->bytesPerSample = 2;
        instance->bytesPerSecond = sampleRate * 2;
        instance->sampleRate = sampleRate;
        instance->filledCount = 0;
        instance->held = nullptr;
        instance->readMode = kReadModeNone;
        instance->ring.Reset(bufferCount);
    }
    FillInterface(*instance);
    // The instance is listed as live only now, so CheckHandle refuses the handle until the
    // instance is complete.
    AddLiveInstance(instance);
    *handle = instance;
    // A mixer that cannot be found is not an error; mixerAvailable just stays 0.
    instance->mixerAvailable = LookUpMixer(platform::OpenCaptureMixer(), instance->mixer) ? 1 : 0;
    return AUDIOIN_OK;
}

int audioin_Open(int deviceId, int sampleRate, AUDIOIN_HANDLE* handle)
{
    return audioin_OpenEx(deviceId, sampleRate, kOpenBufferCount, kOpenSamplesPerBuffer, handle);
}

int audioin_Close(AUDIOIN_HANDLE* handle)
{
    if (handle == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    audioin_Instance* instance = *handle;
    if (const int checked = CheckHandle(instance); checked != AUDIOIN_OK) {
        return checked;
    }
    // A handle whose Opened message never came cannot be closed.
    if (!instance->opened.IsSet()) {
        return AUDIOIN_ERROR_STATE;
    }
    {
        std::lock_guard guard(instance->lock);
        // Capture must be stopped with audioin_Stop first.
        if (instance->deviceState.load() == kDeviceCapturing) {
            return AUDIOIN_ERROR_STATE;
        }
        // The Closing state keeps audioin_Stop from overwriting it with Stopped.
        instance->deviceState.store(kDeviceClosing);
    }
    // If reset or close fails, the error is returned with the state left at Closing and the
    // instance still live.
    if (platform::WaveInReset(instance->device) != platform::WaveResult::Ok) {
        return AUDIOIN_ERROR_RESET;
    }
    if (platform::WaveInClose(instance->device) != platform::WaveResult::Ok) {
        return AUDIOIN_ERROR_CLOSE;
    }
    // Waits without limit for the Closed message, then unlists the handle before freeing it, so
    // CheckHandle refuses it afterwards.
    instance->closed.Wait(platform::INFINITE_WAIT);
    RemoveLiveInstance(instance);
    delete instance;
    *handle = nullptr;
    return AUDIOIN_OK;
}

} // extern "C"
