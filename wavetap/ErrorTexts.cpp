/*
 * Maps each audio-in result code to a fixed English message. The messages are string literals, so
 * the returned pointer stays valid and is never freed by the caller. Any code not listed gives the
 * unknown-error text.
 */
#include "Wavetap.h"

extern "C" const char* audioin_ErrorGetString(int code)
{
    switch (code) {
    case AUDIOIN_OK:
        return "Success.";
    case AUDIOIN_ERROR_NOT_SUPPORTED:
        return "Feature is not supported.";
    case AUDIOIN_ERROR_NULL_POINTER:
        return "Nullpointer as argument.";
    case AUDIOIN_ERROR_NO_MEMORY:
        return "Not enough memory.";
    case AUDIOIN_ERROR_INVALID_ARGUMENT:
        return "Argument is not valid.";
    case AUDIOIN_ERROR_BAD_DEVICE_ID:
        return "The Specified ID for the device is an invalid one.";
    case AUDIOIN_ERROR_NO_DRIVER:
        return "No audio driver was found for the specified device.";
    case AUDIOIN_ERROR_OPEN:
        return "Could not open the audio-in device.";
    case AUDIOIN_ERROR_BAD_FORMAT:
        return "The audio-in device does not support the specified waveformat.";
    // The frame and sample reads return this when capture is not running, when a frame is still
    // held, when the other read mode is already fixed, or after an error event.
    case AUDIOIN_ERROR_STATE:
        return "The current state of the audio-in device does not allow this operation.";
    // The reads return this once the ring has drained after an overrun; Flushed has then cleared
    // the fill events.
    case AUDIOIN_ERROR_OVERRUN:
        return "Overrun detected in audio-in. The buffer has been flushed by now.";
    case AUDIOIN_ERROR_NO_BUFFERS:
        return "No audio-in buffers, audio-in device might be blocked.";
    // SetVolume returns this when no VOLUME control was found or the read-back differs from the
    // requested value.
    case AUDIOIN_ERROR_VOLUME:
        return "The component can not set or get the volume on/from the specified audio device.";
    // The reads return this after waiting ten seconds without a filled buffer.
    case AUDIOIN_ERROR_TIMEOUT:
        return "The audio-in component timed out while waiting for samples from the device or while trying to "
               "open the device.";
    case AUDIOIN_ERROR_BUSY:
        return "The specified audio input resource is busy or already opened by another application.";
    case AUDIOIN_ERROR_EVENTS:
        return "Error while creating internal audio-in events for syncronization.";
    case AUDIOIN_ERROR_RESET:
        return "The audio-in component can not reset the audio input channel on the system.";
    case AUDIOIN_ERROR_CLOSE:
        return "The audio-in component can not close the audio input channel on the system.";
    case AUDIOIN_ERROR_START:
        return "The audio-in component can not start the aquisition of audio from the audion input channel.";
    case AUDIOIN_ERROR_STOP:
        return "The audio-in component can not stop the aquisition of audio from the audion input channel.";
    // Unlisted codes, including positive ones, end here.
    default:
        return "Unknown error";
    }
}
