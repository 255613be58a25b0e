/*
 * Starts and stops capture on an open instance. audioin_Start clears the counters and builds one
 * contiguous block of bufferCount buffers, each with a prepared header. It then queues all of them
 * with the device and starts it; a start while buffers exist first takes the old set back.
 * audioin_Stop stops the device, waits for its callback to go idle and resets it so every buffer
 * comes back. It then frees the set and marks the speech store finished. The stopping flag is
 * raised during each of these hand-backs so the callback does not requeue buffers.
 */
#include <new>

#include "CaptureInstance.h"
#include "SpeechStore.h"

namespace {

// Caller holds the lock; the device has given every buffer back.
void ReleaseBuffers(audioin_Instance& instance)
{
    for (platform::WaveHeader& header : instance.headers) {
        // Only prepared headers are unprepared, so a set left half prepared by PrepareBuffers is
        // released too.
        if ((header.flags & platform::WHDR_PREPARED) != 0) {
            platform::WaveInUnprepareHeader(instance.device, &header);
        }
    }
    instance.headers.clear();
    instance.bufferMemory.clear();
    // shrink_to_fit gives the memory back, and held is cleared because it pointed into that
    // memory.
    instance.bufferMemory.shrink_to_fit();
    instance.held = nullptr;
    instance.ring.Clear();
}

// Caller holds the lock. False when the buffers cannot be made.
bool PrepareBuffers(audioin_Instance& instance)
{
    try {
        // One block holds all buffers, e.g. 50 × 2200 = 110000 bytes, and header i starts at
        // offset i × bufferSize.
        instance.bufferMemory.assign(static_cast<std::size_t>(instance.bufferCount) *
                                         static_cast<std::size_t>(instance.bufferSize),
                                     std::byte{0});
        instance.headers.assign(static_cast<std::size_t>(instance.bufferCount), platform::WaveHeader{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int index = 0; index < instance.bufferCount; ++index) {
        platform::WaveHeader& header = instance.headers[static_cast<std::size_t>(index)];
        header.data = instance.bufferMemory.data() + static_cast<std::size_t>(index) * instance.bufferSize;
        header.bufferLength = static_cast<DWORD>(instance.bufferSize);
        header.user = reinterpret_cast<std::uintptr_t>(&instance);
        // Stops at the first header that cannot be prepared; the ones before it stay prepared for
        // ReleaseBuffers.
        if (platform::WaveInPrepareHeader(instance.device, &header) != platform::WaveResult::Ok) {
            return false;
        }
    }
    return true;
}

// Takes every buffer back from the device, which stops it, and frees the
// buffer set. Without the caller holding the lock: the device calls back
// meanwhile.
void TakeBuffersBack(audioin_Instance& instance)
{
    // Raised before the reset so that buffers the device returns meanwhile are not added back by
    // GiveBackToDevice; the lock is taken only after the reset because the callback takes it too.
    instance.stopping.store(true);
    platform::WaveInReset(instance.device);
    std::lock_guard guard(instance.lock);
    ReleaseBuffers(instance);
    instance.started = 0;
    instance.stopping.store(false);
}

void ResetCounters(audioin_Instance& instance)
{
    // Clears every event and count for a new run; resetting lastStatus to NORMAL matters because
    // HandleFilledBuffer queues nothing while it says overrun.
    instance.error.Reset();
    instance.threeQuartersFilled.Reset();
    instance.allFilled.Reset();
    instance.bufferAvailable.Reset();
    instance.dataArrived.Reset();
    instance.filledBuffers.Reset(instance.bufferCount);
    instance.filledCount = 0;
    instance.held = nullptr;
    instance.consumedSamples = 0;
    instance.samplesInHeld = 0;
    instance.samplesPerBuffer = 0;
    instance.lastStatus = AUDIOIN_STATUS_NORMAL;
    instance.samplesPending = 0;
    instance.ring.Clear();
}

} // namespace

extern "C" {

int audioin_Start(AUDIOIN_HANDLE handle)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    audioin_Instance& instance = *handle;
    // A start while capture runs begins with a fresh buffer set: the earlier
    // one is taken back from the device first instead of being left there.
    if (!instance.headers.empty()) {
        TakeBuffersBack(instance);
    }
    int answer = AUDIOIN_OK;
    {
        std::lock_guard guard(instance.lock);
        ResetCounters(instance);
        if (!PrepareBuffers(instance)) {
            ReleaseBuffers(instance);
            return AUDIOIN_ERROR_OPEN;
        }
        bool added = true;
        for (platform::WaveHeader& header : instance.headers) {
            // Once one add fails, the && skips the rest.
            added = added && platform::WaveInAddBuffer(instance.device, &header) == platform::WaveResult::Ok;
        }
        if (!added) {
            answer = AUDIOIN_ERROR_OPEN;
        } else if (instance.started == 0) {
            if (platform::WaveInStart(instance.device) == platform::WaveResult::Ok) {
                instance.started = 1;
                instance.deviceState.store(kDeviceCapturing);
            } else {
                answer = AUDIOIN_ERROR_START;
            }
        } else {
            instance.deviceState.store(kDeviceCapturing);
        }
        if (answer == AUDIOIN_OK) {
            instance.readMode = kReadModeNone;
            GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
        }
    }
    // On any failure, the buffers already queued are taken back and freed before returning.
    if (answer != AUDIOIN_OK) {
        TakeBuffersBack(instance);
        return answer;
    }
    // The speech store is emptied only after a successful start, outside the lock.
    ResetSpeechStore();
    return AUDIOIN_OK;
}

int audioin_Stop(AUDIOIN_HANDLE handle)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    audioin_Instance& instance = *handle;
    // Raised first so the callback stops handing buffers back to the device while it is being
    // stopped.
    instance.stopping.store(true);
    int answer = AUDIOIN_OK;
    if (platform::WaveInStop(instance.device) != platform::WaveResult::Ok) {
        answer = AUDIOIN_ERROR_STOP;
    } else {
        instance.callbackIdle.Wait(platform::INFINITE_WAIT);
        // If the reset fails, the buffers stay allocated and the flag is lowered again.
        if (platform::WaveInReset(instance.device) != platform::WaveResult::Ok) {
            instance.stopping.store(false);
            return AUDIOIN_ERROR_RESET;
        }
        std::lock_guard guard(instance.lock);
        instance.started = 0;
        // A close in progress keeps its Closing state.
        if (instance.deviceState.load() != kDeviceClosing) {
            instance.deviceState.store(kDeviceStopped);
        }
        // Wakes anything waiting for data so it sees the stop.
        instance.dataArrived.Set();
        // Stopping twice frees nothing twice: the set is gone after the first.
        ReleaseBuffers(instance);
    }
    {
        std::lock_guard guard(instance.lock);
        // The status goes back to NORMAL and the store is marked finished even when WaveInStop
        // failed.
        GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
    }
    instance.threeQuartersFilled.Reset();
    instance.allFilled.Reset();
    instance.bufferAvailable.Reset();
    FinishSpeechStore();
    instance.stopping.store(false);
    return answer;
}

} // extern "C"
