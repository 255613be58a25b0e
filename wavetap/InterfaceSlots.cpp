/*
 * Adapts the audioin calls to the five function slots of AudioInInterface, which take the handle
 * as void*, and serves the version, interface-borrowing and status-callback calls. FillInterface
 * stores the slots in the instance record. BorrowInterface hands out a pointer into that record
 * together with the handle, so the slots are usable only while the instance lives.
 */
#include "CaptureInstance.h"

namespace {

int SlotStart(void* handle)
{
    return audioin_Start(static_cast<AUDIOIN_HANDLE>(handle));
}

int SlotStop(void* handle)
{
    return audioin_Stop(static_cast<AUDIOIN_HANDLE>(handle));
}

int SlotHasFrame(void* handle, int* hasFrame)
{
    // In the slots a null output counts as an invalid argument, not the null-pointer error that
    // the direct calls give.
    if (hasFrame == nullptr) {
        return AUDIOIN_ERROR_INVALID_ARGUMENT;
    }
    int available = 0;
    *hasFrame = audioin_HasFrame(static_cast<AUDIOIN_HANDLE>(handle), &available) == AUDIOIN_OK ? available : 1;
    return AUDIOIN_OK;
}

int SlotGetFrame(void* handle, void** frame, int* byteCount)
{
    if (frame == nullptr || byteCount == nullptr) {
        return AUDIOIN_ERROR_INVALID_ARGUMENT;
    }
    *frame = nullptr;
    *byteCount = 0;
    auto* instance = static_cast<AUDIOIN_HANDLE>(handle);
    // A dead handle, a device that is not capturing, or a failed read all give OK with a null
    // frame and 0 bytes.
    if (!IsLiveInstance(instance) || instance->deviceState.load() != kDeviceCapturing) {
        return AUDIOIN_OK;
    }
    int samples = 0;
    short* data = nullptr;
    int status[2] = {0, 0};
    if (audioin_GetFrame(instance, &samples, &data, status) == AUDIOIN_OK) {
        *frame = data;
        *byteCount = samples * instance->bytesPerSample;
    }
    return AUDIOIN_OK;
}

int SlotReturnFrame(void* handle, void* frame)
{
    // A null frame is treated as nothing to return.
    if (frame == nullptr) {
        return AUDIOIN_OK;
    }
    return audioin_ReturnFrame(static_cast<AUDIOIN_HANDLE>(handle), static_cast<short*>(frame));
}

} // namespace

void FillInterface(audioin_Instance& instance)
{
    instance.interface = AudioInInterface{SlotStart, SlotStop, SlotHasFrame, SlotGetFrame, SlotReturnFrame};
}

extern "C" {

int audioin_GetVersion(int* version)
{
    if (version == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    *version = 0x4000000;
    return AUDIOIN_OK;
}

int audioin_BorrowInterface(AUDIOIN_HANDLE handle, AudioInInterface** audioInInterface, AUDIOIN_HANDLE* instance)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (audioInInterface == nullptr || instance == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    *audioInInterface = &handle->interface;
    *instance = handle;
    return AUDIOIN_OK;
}

int audioin_SetStatusCallback(AUDIOIN_HANDLE handle, audioin_StatusCallback callback, void* userValue)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    // Both values are set under the instance lock, which FrameReads holds when it calls
    // GiveStatus, so the two change together.
    std::lock_guard guard(handle->lock);
    handle->statusCallback = callback;
    handle->statusUser = userValue;
    return AUDIOIN_OK;
}

} // extern "C"
