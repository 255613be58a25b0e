/*
 * Turns each frame of samples into speech events for one run. ProcessFrame applies the gain,
 * records whether the input has been all zeros, adds the noise floor, asks the detector whether
 * the frame is speech, and steps a Waiting, Speech, Ended state machine. StartRun must reset that
 * state before each run. The caller calls EndUtterance once it accepts an end, which fixes the
 * Ended state and judges clipping. SignalLevels reports the detector's last energy.
 */
#include "FrontEnd.h"

#include <algorithm>
#include <cmath>

#include "Recognizer.h"

namespace lhengine {

namespace {

// The count resets on any non-speech frame: speech, speech, silence, speech leaves a count of 1
// and no begin.
constexpr int kBeginOfSpeechFrames = 3;
// More than this share of the utterance's samples at full scale marks overload: 501 clipped out of
// 50000 gives 1.002%, which exceeds 1%.
constexpr double kUtteranceClippingShare = 0.01;
constexpr double kFullScaleDb = 90.3; // energy of a full-scale square wave in SpeechDetector's units

} // namespace

LH_ERROR FrontEnd::Configure(const AcousticModel& model)
{
    m_configured = true;
    if (m_consumer != nullptr) {
        return m_consumer->UseModel(model.Data());
    }
    return LH_OK;
}

LH_ERROR FrontEnd::SetParam(std::uint32_t parameter, std::int32_t value)
{
    // Checked before the switch, so a negative value for an unknown parameter fails with this
    // message.
    if (value < 0) {
        return Owner().Fail(LH_E_ARGUMENT, "a front-end parameter cannot be negative");
    }
    const auto unsignedValue = static_cast<std::uint32_t>(value);
    switch (parameter) {
    case LH_FX_PARAM_TIMEOUTS_ON:
        m_timeoutsOn = value != 0;
        return LH_OK;
    case LH_FX_PARAM_NO_SPEECH_TIMEOUT:
        m_noSpeechTimeoutMs = unsignedValue;
        return LH_OK;
    case LH_FX_PARAM_TRAILING_SILENCE:
        // Without the one-frame minimum, a zero would satisfy silence >= trailing silence on the
        // first Speech frame, even while speech continues.
        m_trailingSilenceMs = std::max<std::uint32_t>(unsignedValue, kEngineFrameMs);
        return LH_OK;
    case LH_FX_PARAM_GAIN:
        m_gain = unsignedValue;
        return LH_OK;
    case LH_FX_PARAM_TIMER_PERIOD:
        m_timerPeriodMs = unsignedValue;
        return LH_OK;
    default:
        return Owner().Fail(LH_E_ARGUMENT, "unknown front-end parameter", std::to_string(parameter));
    }
}

void FrontEnd::StartRun()
{
    m_detector.Reset();
    m_noiseFloor.Restart();
    m_state = State::Waiting;
    m_speechFrames = 0;
    m_silenceMs = 0;
    m_nextTimerMs = m_timerPeriodMs;
    m_lastTimeMs = 0;
    m_allZero = true;
    m_utteranceSamples = 0;
    m_clippedSamples = 0;
    m_condition = LH_FX_NONE;
}

void FrontEnd::ApplyGain(std::int16_t* samples, std::size_t count)
{
    // 0x7FFF is unity. For example, a gain of 16384 gives a factor of about 0.50002, so a sample
    // of 1000 becomes 500. Gains above 0x7FFF amplify, and the result is clamped to 16 bits.
    if (m_gain == 0x7FFF) {
        return;
    }
    const double factor = static_cast<double>(m_gain) / 32767.0;
    for (std::size_t index = 0; index < count; ++index) {
        const double scaled = std::round(samples[index] * factor);
        samples[index] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }
}

void FrontEnd::NoteClipping(const std::int16_t* samples, std::size_t count)
{
    m_utteranceSamples += count;
    for (std::size_t index = 0; index < count; ++index) {
        // -32768 counts as clipped as well.
        if (samples[index] >= 32767 || samples[index] <= -32767) {
            ++m_clippedSamples;
        }
    }
}

FrameOutcome FrontEnd::ProcessFrame(std::int16_t* samples, std::size_t count, std::uint32_t endTimeMs)
{
    FrameOutcome outcome;
    m_lastTimeMs = endTimeMs;
    ApplyGain(samples, count);
    // The scan runs after the gain, so a gain of 0 leaves the input all zero, and it stops at the
    // first non-zero sample of the run.
    for (std::size_t index = 0; index < count && m_allZero; ++index) {
        m_allZero = samples[index] == 0;
    }
    // After the check for a dead input, which the noise floor would hide.
    m_noiseFloor.Apply(samples, count);
    const bool speech = m_detector.IsSpeech(samples, count);
    const std::uint32_t frameMs = kEngineFrameMs;

    if (m_timerPeriodMs > 0 && endTimeMs >= m_nextTimerMs) {
        outcome.events |= LH_AUDIOCHAIN_EVENT_FX_TIMER;
        // The next deadline counts from this frame's end, not from the missed deadline, so a late
        // frame shifts every later timer.
        m_nextTimerMs = endTimeMs + m_timerPeriodMs;
    }

    switch (m_state) {
    case State::Waiting:
        m_speechFrames = speech ? m_speechFrames + 1 : 0;
        if (m_speechFrames >= kBeginOfSpeechFrames) {
            m_state = State::Speech;
            m_silenceMs = 0;
            outcome.events |= LH_AUDIOCHAIN_EVENT_BOS;
            outcome.beginOfSpeech = true;
            outcome.inSpeech = true;
            // Only the confirming frame counts toward clipping; the two earlier speech frames do
            // not.
            NoteClipping(samples, count);
        } else if (m_timeoutsOn && endTimeMs > m_noSpeechTimeoutMs) {
            m_state = State::Ended;
            outcome.events |= LH_AUDIOCHAIN_EVENT_TIMEOUT | LH_AUDIOCHAIN_EVENT_NO_SPEECH;
            outcome.timedOut = true;
            if (m_allZero) {
                m_condition = LH_FX_NOSIGNAL;
                outcome.events |= LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND;
            }
        }
        break;
    case State::Speech:
        outcome.inSpeech = true;
        NoteClipping(samples, count);
        // Silence grows by one engine frame per non-speech frame, whatever the sample count, and
        // any speech frame resets it.
        m_silenceMs = speech ? 0 : m_silenceMs + frameMs;
        // This reports the end but stays in Speech; only EndUtterance moves to Ended.
        if (m_silenceMs >= m_trailingSilenceMs) {
            outcome.events |= LH_AUDIOCHAIN_EVENT_TS_FX;
            outcome.endOfUtterance = true;
        }
        break;
    case State::Ended:
        break;
    }
    return outcome;
}

void FrontEnd::EndUtterance(FrameOutcome& outcome)
{
    m_state = State::Ended;
    // The sample check avoids dividing by zero when the utterance noted no samples.
    if (m_utteranceSamples > 0 &&
        static_cast<double>(m_clippedSamples) / static_cast<double>(m_utteranceSamples) > kUtteranceClippingShare) {
        m_condition = LH_FX_OVERLOAD;
        outcome.events |= LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND;
    }
}

void FrontEnd::SignalLevels(std::int32_t& levelDb, std::int32_t& snrDb, std::int32_t& timeMs) const
{
    // The level is the last frame's energy relative to full scale, and the SNR is its distance
    // above the detector's noise floor.
    levelDb = static_cast<std::int32_t>(std::lround(m_detector.LastEnergyDb() - kFullScaleDb));
    snrDb = static_cast<std::int32_t>(std::lround(m_detector.LastEnergyDb() - m_detector.NoiseFloorDb()));
    timeMs = static_cast<std::int32_t>(m_lastTimeMs);
}

void FrontEnd::Forget(EngineObject* dying)
{
    if (m_consumer == dying) {
        m_consumer = nullptr;
    }
}

} // namespace lhengine
