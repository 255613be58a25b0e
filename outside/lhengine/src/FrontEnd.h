#pragma once

#include <cstdint>

#include "AcousticModel.h"
#include "NoiseFloor.h"
#include "Registry.h"
#include "SpeechDetector.h"

namespace lhengine {

class Recognizer;

// What the front end made of one frame.
struct FrameOutcome {
    std::uint32_t events = 0;
    bool beginOfSpeech = false; // this frame confirmed the speech
    bool inSpeech = false;      // the frame belongs to an utterance
    bool endOfUtterance = false;
    bool timedOut = false;
};

// The second stage of the audio chain (the signal front end): applies the
// gain and a microphone's noise floor, finds the begin of speech and the
// trailing silence, gives the no-speech time-out, and watches the signal for
// abnormal conditions.
class FrontEnd : public EngineObject {
public:
    explicit FrontEnd(Component& owner) : EngineObject(ObjectKind::FrontEnd, owner) {}

    void SetConsumer(Recognizer* recognizer) { m_consumer = recognizer; }
    Recognizer* Consumer() const { return m_consumer; }
    LH_ERROR Configure(const AcousticModel& model);
    LH_ERROR SetParam(std::uint32_t parameter, std::int32_t value);
    void SetGain(std::uint32_t gain) { m_gain = gain; }
    std::uint32_t Gain() const { return m_gain; }

    void StartRun();
    // Processes a frame ending at `endTimeMs`, applying the gain in place.
    FrameOutcome ProcessFrame(std::int16_t* samples, std::size_t count, std::uint32_t endTimeMs);
    // The utterance ended with this frame (trailing silence heard by the
    // front end or by the recogniser); notes an overloaded signal.
    void EndUtterance(FrameOutcome& outcome);
    std::uint32_t SilenceMs() const { return m_silenceMs; }
    std::uint32_t TrailingSilenceMs() const { return m_trailingSilenceMs; }

    std::uint32_t AbnormalCondition() const { return m_condition; }
    void SignalLevels(std::int32_t& levelDb, std::int32_t& snrDb, std::int32_t& timeMs) const;

    void Forget(EngineObject* dying) override;

private:
    enum class State { Waiting, Speech, Ended };

    void ApplyGain(std::int16_t* samples, std::size_t count);
    void NoteClipping(const std::int16_t* samples, std::size_t count);

    Recognizer* m_consumer = nullptr;
    bool m_configured = false;

    bool m_timeoutsOn = true;
    std::uint32_t m_noSpeechTimeoutMs = 10000;
    std::uint32_t m_trailingSilenceMs = 2000;
    std::uint32_t m_gain = 0x7FFF;
    std::uint32_t m_timerPeriodMs = 0;

    SpeechDetector m_detector;
    NoiseFloor m_noiseFloor;
    State m_state = State::Waiting;
    int m_speechFrames = 0;
    std::uint32_t m_silenceMs = 0;
    std::uint32_t m_nextTimerMs = 0;
    std::uint32_t m_lastTimeMs = 0;
    bool m_allZero = true;
    std::uint64_t m_utteranceSamples = 0;
    std::uint64_t m_clippedSamples = 0;
    std::uint32_t m_condition = LH_FX_NONE;
};

} // namespace lhengine
