/*
 * Turns one engine audio-chain event record into console lines, microphone callbacks and follow-up
 * engine calls. rp_HandleAudioChainEvents tests each event bit in a fixed order. It hands the
 * timeout, gain-request, abnormal-condition, signal-timer and result bits to helpers, which read
 * and write the shared record returned by ProviderState(). Only the abnormal-condition,
 * signal-timer and result helpers can fail, and any such failure ends the dispatch at once.
 * Microphone callbacks go out only while the record says microphone events are reported.
 */
#include <cstdio>

#include "ProviderState.h"

namespace {

// Mask checked at the end of the dispatch; bits outside it have no handler above.
constexpr std::uint32_t kHandledEvents = 0x1FFFF;

// Calls the callback with the run's user value. It does nothing when no callback is set, or when
// the run is a file or memory run.
void NotifyMicrophone(EnumMicrophoneEvent microphoneEvent)
{
    const rp_ProviderState& state = ProviderState();
    if (state.reportMicrophoneEvents && state.microphoneCallback != nullptr) {
        state.microphoneCallback(state.userValue, microphoneEvent);
    }
}

void PrintEvent(const char* name, std::uint32_t timeMs)
{
    std::printf("Receiving event %s at time %d ms.\n", name, static_cast<int>(timeMs));
}

// The time is made signed before it is compared with the stored limits. With maxDuration 10000 and
// timeoutA 3000, a timeout at 4000 ms sets AsrStatusTimeout and one at 10000 ms sets
// AsrStatusMaxDurationTimeout. A zero maxDuration leaves only the timeoutA test, and a time at or
// below timeoutA keeps the status. The callback is told in every case.
void HandleTimeout(std::uint32_t timeMs)
{
    rp_ProviderState& state = ProviderState();
    const auto time = static_cast<std::int32_t>(timeMs);
    if (state.maxDuration != 0 && time >= state.maxDuration) {
        state.status.store(AsrStatusMaxDurationTimeout);
    } else if (time > state.timeoutA) {
        state.status.store(AsrStatusTimeout);
    }
    NotifyMicrophone(MicTimeout);
}

void HandleGainRequest()
{
    const rp_ProviderState& state = ProviderState();
    // Preset so that this is the value applied below whenever the query leaves it untouched; the
    // query's own result is not checked.
    std::uint32_t gain = 0x7FFF;
    lh_FxGetRequestedGain(state.frontEnd, &gain);
    lh_FxSetGain(state.frontEnd, gain);
}

bool HandleAbnormalCondition()
{
    std::uint32_t condition = LH_FX_NONE;
    if (lh_FxGetAbnormCondition(ProviderState().frontEnd, &condition) != LH_OK) {
        return false;
    }
    // Indexed by the condition value. Slot 0 is never printed, and values outside 1 to 6 print
    // nothing but still count as success.
    static const char* const kConditionLines[] = {
        nullptr,
        "Abnormal condition: LH_FX_BADSNR.\n",
        "Abnormal condition: LH_FX_OVERLOAD.\n",
        "Abnormal condition: LH_FX_TOOQUIET.\n",
        "Abnormal condition: LH_FX_NOSIGNAL.\n",
        "Abnormal condition: LH_FX_POORMIC.\n",
        "Abnormal condition: LH_FX_NOLEADINGSILENCE.\n",
    };
    if (condition >= 1 && condition <= 6) {
        std::printf("%s", kConditionLines[condition]);
    }
    return true;
}

bool HandleSignalLevels()
{
    std::int32_t level = 0;
    std::int32_t noise = 0;
    std::int32_t time = 0;
    if (lh_FxGetSignalLevels(ProviderState().frontEnd, &level, &noise, &time) != LH_OK) {
        return false;
    }
    std::printf("Signal level: %ddB, SNR: %ddB at time %dms.\n", level, noise, time);
    return true;
}

bool HandleResult()
{
    NotifyMicrophone(MicResultReady);
    LH_OBJ result = lh_GetNullObj();
    if (lh_RecCreateResult(ProviderState().recogniser, &result) != LH_OK) {
        return false;
    }
    // The result object is closed even when processing failed; the call succeeds only if both
    // steps do.
    const bool processed = rp_ProcessResult(result);
    const bool closed = lh_ObjClose(&result) == LH_OK;
    return processed && closed;
}

} // namespace

bool rp_HandleAudioChainEvents(const LH_AUDIOCHAIN_EVENT_INFO& events, bool* stopCapture)
{
    const std::uint32_t bits = events.type;
    const std::uint32_t time = events.timeMs;
    *stopCapture = false;

    // Bits are handled in this order. When a helper fails, the later bits, STOP_AUDIOIN included,
    // are skipped and *stopCapture stays false.
    if (bits & LH_AUDIOCHAIN_EVENT_BOS) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_BOS", time);
        NotifyMicrophone(MicBeginOfSpeech);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_NO_SPEECH) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_NO_SPEECH", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_TS_FX) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_TS_FX", time);
        NotifyMicrophone(MicEndOfSpeech);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_TIMEOUT) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_TIMEOUT", time);
        HandleTimeout(time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_TS_REC) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_TS_REC", time);
        NotifyMicrophone(MicEndOfSpeech);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_FX_GAINREQUEST) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_FX_GAINREQUEST", time);
        HandleGainRequest();
    }
    if ((bits & LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND) != 0) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND", time);
        if (!HandleAbnormalCondition()) {
            return false;
        }
    }
    if ((bits & LH_AUDIOCHAIN_EVENT_FX_TIMER) != 0) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_FX_TIMER", time);
        if (!HandleSignalLevels()) {
            return false;
        }
    }
    if (bits & LH_AUDIOCHAIN_EVENT_FRAME_AVAILABLE) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_FRAME_AVAILABLE", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_INTERNAL) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_INTERNAL", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_FRAMEAVAILABLE) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_FRAMEAVAILABLE", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_WASEMPTY) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_WASEMPTY", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_ISFULL) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_ISFULL", time);
    }
    if (bits & LH_AUDIOCHAIN_EVENT_END_OF_PASS) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_END_OF_PASS", time);
    }
    if ((bits & LH_AUDIOCHAIN_EVENT_RESULT) != 0) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_RESULT", time);
        if (!HandleResult()) {
            return false;
        }
    }
    if (bits & LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN) {
        PrintEvent("LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN", time);
        *stopCapture = true;
    }
    // Unknown bits are only reported, in one line with the time; they never make the dispatch
    // fail.
    const std::uint32_t unhandled = bits & ~kHandledEvents;
    if (unhandled != 0) {
        std::printf("Receiving unhandled event(s) 0x%04x at time %d ms.\n", unhandled, static_cast<int>(time));
    }
    return true;
}
