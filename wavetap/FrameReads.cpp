/*
 * Hands a capture instance's filled buffers to the reader in one of two modes, fixed by the first
 * read: whole frames, which the caller must hand back, or copied samples. Each read checks the
 * handle, fixes the mode, takes the instance lock and gives the fill level as a status. It then
 * takes the next header from the ring as the held buffer. GiveHeldBack returns a held buffer to
 * the device and drops the lock while it waits for the callback to be idle. After an overrun has
 * drained the ring, Flushed clears the fill events and the read returns the overrun error. Every
 * read fills a two-int status: the last status, then the samples pending.
 */
#include "CaptureInstance.h"
#include "SpeechStore.h"

namespace {

// Sets how long a read waits for a filled buffer before it reports no buffer and a timeout.
constexpr DWORD kBufferWaitMs = 10000;
// A short wait for new data in sample mode before the checks are repeated.
constexpr DWORD kDataWaitMs = 10;

bool Capturing(const audioin_Instance& instance)
{
    return instance.deviceState.load() == kDeviceCapturing;
}

// Caller holds the lock.
void FillStatus(audioin_Instance& instance, int* status)
{
    // For example, 160 samples per buffer, 3 filled buffers and 40 consumed give 440 pending.
    instance.samplesPending = instance.samplesPerBuffer * instance.filledCount - instance.consumedSamples;
    status[0] = instance.lastStatus;
    status[1] = instance.samplesPending;
}

// Caller holds the lock: the fill level as a status.
void NoteFillLevel(audioin_Instance& instance)
{
    if (instance.threeQuartersFilled.IsSet()) {
        GiveStatus(instance, AUDIOIN_STATUS_THREE_QUARTERS);
    }
    // An overrun status that is already stored is given again on every read until Flushed replaces
    // it.
    if (instance.allFilled.IsSet() || instance.lastStatus == AUDIOIN_STATUS_OVERRUN) {
        GiveStatus(instance, AUDIOIN_STATUS_OVERRUN);
    }
}

// Caller holds the lock. The next filled buffer becomes the held one.
bool TakeFromRing(audioin_Instance& instance)
{
    platform::WaveHeader* header = nullptr;
    if (!instance.ring.Pop(header)) {
        return false;
    }
    instance.held = header;
    // Taking 320 recorded bytes at 2 bytes per sample gives 160 samples. samplesPerBuffer takes
    // the same value, so FillStatus counts every filled buffer as that size.
    instance.samplesInHeld = static_cast<int>(header->bytesRecorded) / instance.bytesPerSample;
    instance.consumedSamples = 0;
    instance.readPosition = reinterpret_cast<const short*>(header->data);
    instance.samplesPerBuffer = instance.samplesInHeld;
    return true;
}

// Gives the held buffer back to the device; the lock is held on entry and
// on return, but not while waiting for the callback to be idle.
bool GiveHeldBack(audioin_Instance& instance, std::unique_lock<std::mutex>& guard)
{
    platform::WaveHeader* header = instance.held;
    // The lock is dropped before the wait because the device callback takes it for every message
    // and must be able to run.
    guard.unlock();
    instance.callbackIdle.Wait(platform::INFINITE_WAIT);
    const bool added = platform::WaveInAddBuffer(instance.device, header) == platform::WaveResult::Ok;
    guard.lock();
    // On failure, held and filledCount are left unchanged, so the buffer is still held.
    if (!added) {
        GiveStatus(instance, AUDIOIN_STATUS_RETURN_FAILED);
        return false;
    }
    // Only a successful add sets callbackIdle again and lowers the filled count.
    instance.callbackIdle.Set();
    --instance.filledCount;
    instance.held = nullptr;
    return true;
}

// Caller holds the lock. The reader has emptied the ring after an overrun:
// the overrun is over, and filled buffers are queued again.
void Flushed(audioin_Instance& instance)
{
    // With both fill events cleared, NoteFillLevel stops giving three-quarters and overrun, and
    // the stored FLUSHED status replaces OVERRUN.
    instance.allFilled.Reset();
    instance.threeQuartersFilled.Reset();
    GiveStatus(instance, AUDIOIN_STATUS_FLUSHED);
}

int FixReadMode(audioin_Instance& instance, int mode)
{
    std::lock_guard guard(instance.lock);
    // The first read fixes the mode; a later read in the other mode gets STATE.
    if (instance.readMode == kReadModeNone) {
        instance.readMode = mode;
    }
    return instance.readMode == mode ? AUDIOIN_OK : AUDIOIN_ERROR_STATE;
}

} // namespace

extern "C" {

int audioin_GetFrame(AUDIOIN_HANDLE handle, int* sampleCount, short** frame, int* status)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (sampleCount == nullptr || frame == nullptr || status == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    audioin_Instance& instance = *handle;
    *sampleCount = 0;
    *frame = nullptr;
    // The outputs are already zeroed, so every failure leaves 0 samples and a null frame.
    if (FixReadMode(instance, kReadModeFrames) != AUDIOIN_OK) {
        return AUDIOIN_ERROR_STATE;
    }
    std::unique_lock guard(instance.lock);
    // When capture is not running, NORMAL is stored and the status reports 0 pending.
    if (!Capturing(instance)) {
        GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
        status[0] = instance.lastStatus;
        status[1] = 0;
        return AUDIOIN_ERROR_STATE;
    }
    NoteFillLevel(instance);
    // A held frame must be returned first, so a second GetFrame without ReturnFrame fails.
    if (instance.held != nullptr) {
        FillStatus(instance, status);
        return AUDIOIN_ERROR_STATE;
    }
    // An error event is used up by one read and reset, so the next read goes on normally.
    if (instance.error.IsSet()) {
        instance.error.Reset();
        FillStatus(instance, status);
        return AUDIOIN_ERROR_STATE;
    }
    // Normally the read waits up to ten seconds, without the lock, for the callback to release a
    // filled buffer. During an overrun the ring is read without waiting, and the count is taken
    // with a zero timeout.
    if (instance.lastStatus != AUDIOIN_STATUS_OVERRUN) {
        guard.unlock();
        const bool filled = instance.filledBuffers.Wait(kBufferWaitMs);
        guard.lock();
        if (!filled) {
            GiveStatus(instance, AUDIOIN_STATUS_NO_BUFFER);
            FillStatus(instance, status);
            return AUDIOIN_ERROR_TIMEOUT;
        }
    } else {
        instance.filledBuffers.Wait(0); // keeps the count in step with the ring
    }
    int answer = AUDIOIN_OK;
    // An empty ring, as after an overrun has been drained, ends the overrun and returns the
    // overrun error.
    if (TakeFromRing(instance)) {
        *sampleCount = instance.samplesInHeld;
        *frame = const_cast<short*>(instance.readPosition);
    } else {
        Flushed(instance);
        answer = AUDIOIN_ERROR_OVERRUN;
    }
    FillStatus(instance, status);
    guard.unlock();
    if (answer == AUDIOIN_OK) {
        // The frame is appended after the lock is dropped, at two bytes per sample: 160 samples
        // make 320 bytes.
        AppendToSpeechStore(*frame, static_cast<std::size_t>(*sampleCount) * 2);
    }
    return answer;
}

int audioin_ReturnFrame(AUDIOIN_HANDLE handle, short* frame)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    audioin_Instance& instance = *handle;
    std::unique_lock guard(instance.lock);
    // When capture is not running, the frame is accepted as returned and the device is not
    // touched.
    if (!Capturing(instance)) {
        return AUDIOIN_OK;
    }
    // Only the held buffer's exact data pointer is accepted.
    if (instance.held == nullptr || reinterpret_cast<std::byte*>(frame) != instance.held->data) {
        return AUDIOIN_ERROR_STATE;
    }
    return GiveHeldBack(instance, guard) ? AUDIOIN_OK : AUDIOIN_ERROR_STATE;
}

int audioin_HasFrame(AUDIOIN_HANDLE handle, int* hasFrame)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (hasFrame == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    std::lock_guard guard(handle->lock);
    *hasFrame = handle->ring.Count() > 0 ? 1 : 0;
    return AUDIOIN_OK;
}

int audioin_GetSamples(AUDIOIN_HANDLE handle, unsigned int* sampleCount, short* samples, int* status)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (sampleCount == nullptr || samples == nullptr || status == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    audioin_Instance& instance = *handle;
    // The request is read on entry; finish then writes the delivered count back, even on failure.
    const unsigned int requested = *sampleCount;
    unsigned int delivered = 0;
    *sampleCount = 0;
    if (FixReadMode(instance, kReadModeSamples) != AUDIOIN_OK) {
        return AUDIOIN_ERROR_STATE;
    }
    std::unique_lock guard(instance.lock);
    auto finish = [&](int answer) {
        *sampleCount = delivered;
        FillStatus(instance, status);
        return answer;
    };
    if (!Capturing(instance)) {
        GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
        return finish(AUDIOIN_ERROR_STATE);
    }
    for (;;) {
        NoteFillLevel(instance);
        if (instance.error.IsSet()) {
            instance.error.Reset();
            return finish(AUDIOIN_ERROR_STATE);
        }
        // Copying goes across buffers. A request for 400 samples with 160-sample buffers drains
        // two buffers and takes 80 from a third, which stays held with 80 consumed for the next
        // call.
        while (delivered < requested) {
            if (instance.held != nullptr) {
                while (instance.consumedSamples < instance.samplesInHeld && delivered < requested) {
                    samples[delivered++] = instance.readPosition[instance.consumedSamples++];
                }
                // A drained buffer goes back at once, so the device can refill it.
                if (instance.consumedSamples == instance.samplesInHeld && !GiveHeldBack(instance, guard)) {
                    return finish(AUDIOIN_ERROR_STATE);
                }
                continue;
            }
            if (TakeFromRing(instance)) {
                // The zero-timeout take keeps the semaphore count in step with the ring after a
                // pop.
                instance.filledBuffers.Wait(0);
                continue;
            }
            // With the ring empty after an overrun, the samples copied so far are returned with
            // the overrun error.
            if (instance.lastStatus == AUDIOIN_STATUS_OVERRUN) {
                GiveStatus(instance, AUDIOIN_STATUS_NO_BUFFER);
                Flushed(instance);
                return finish(AUDIOIN_ERROR_OVERRUN);
            }
            guard.unlock();
            // After the wait the event is reset under the lock, and capture is checked again
            // because the device may have stopped meanwhile.
            const bool available = instance.bufferAvailable.Wait(kBufferWaitMs) == platform::WaitResult::Signalled;
            guard.lock();
            if (!available) {
                GiveStatus(instance, AUDIOIN_STATUS_NO_BUFFER);
                return finish(AUDIOIN_ERROR_TIMEOUT);
            }
            instance.bufferAvailable.Reset();
            if (!Capturing(instance)) {
                GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
                return finish(AUDIOIN_ERROR_STATE);
            }
        }
        // A request of 0 returns OK at once with nothing copied.
        if (delivered >= requested) {
            return finish(AUDIOIN_OK);
        }
        instance.dataArrived.Reset();
        guard.unlock();
        instance.dataArrived.Wait(kDataWaitMs);
        guard.lock();
        if (!Capturing(instance)) {
            GiveStatus(instance, AUDIOIN_STATUS_NORMAL);
            return finish(AUDIOIN_ERROR_STATE);
        }
    }
}

} // extern "C"
