#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "BufferRing.h"
#include "CountingSemaphore.h"
#include "InputVolume.h"
#include "Wavetap.h"
#include "platform/Sync.h"
#include "platform/WaveInput.h"

// States of the capture device.
enum CaptureDeviceState {
    kDeviceOpen = 0,
    kDeviceStopped = 1,
    kDeviceCapturing = 2,
    kDeviceClosedByDevice = 3,
    kDeviceClosing = 4,
};

// Read modes, fixed by the first read after a start.
enum CaptureReadMode {
    kReadModeNone = 0,
    kReadModeSamples = 1,
    kReadModeFrames = 2,
};

// The instance record behind a handle. The lock guards the device state, the
// counters, the ring and the held buffer; the device callback takes it for
// every message, readers leave it while they wait.
struct audioin_Instance {
    platform::HWAVEIN device = nullptr;
    MixerRecord mixer;
    int mixerAvailable = 0;
    int bufferSize = 0; // bytes
    int bufferCount = 0;
    std::vector<std::byte> bufferMemory;        // allocated at each start
    std::vector<platform::WaveHeader> headers; // allocated at each start
    int filledCount = 0;
    int bytesPerSample = 2;
    int bytesPerSecond = 0;
    int sampleRate = 0;
    std::atomic<int> deviceState{kDeviceOpen};

    platform::Event opened{true, false};
    platform::Event error{true, false};
    platform::Event bufferAvailable{true, false};
    platform::Event dataArrived{true, false};
    platform::Event closed{true, false};
    platform::Event allFilled{true, false};
    platform::Event threeQuartersFilled{true, false};
    platform::Event callbackIdle{true, false};

    CountingSemaphore filledBuffers;
    std::mutex lock;
    BufferRing ring;

    platform::WaveHeader* held = nullptr;
    int consumedSamples = 0;
    int samplesInHeld = 0;
    int samplesPerBuffer = 0;
    const short* readPosition = nullptr;
    int started = 0;
    int readMode = kReadModeNone;
    int lastStatus = AUDIOIN_STATUS_NORMAL;
    int samplesPending = 0;
    // Set while capture is being stopped, so that the buffers the device
    // hands back then are not given to it again.
    std::atomic<bool> stopping{false};

    AudioInInterface interface{};
    audioin_StatusCallback statusCallback = nullptr;
    void* statusUser = nullptr;
};

// Stores the status and tells the status callback. Any thread.
void GiveStatus(audioin_Instance& instance, int status);
// Whether the handle designates a live instance.
bool IsLiveInstance(const audioin_Instance* instance);
void AddLiveInstance(audioin_Instance* instance);
void RemoveLiveInstance(audioin_Instance* instance);
// 0 for a live handle, else 1001 or 1003.
int CheckHandle(const audioin_Instance* instance);
// The device callback.
void audioin_WaveInProc(platform::HWAVEIN device, platform::WaveInMessage message, void* user,
                        platform::WaveHeader* header);
// Fills the instance's five interface slots.
void FillInterface(audioin_Instance& instance);
