#include "AudioSource.h"

#include <algorithm>
#include <cstring>

#include "AudioType.h"
#include "FrontEnd.h"
#include "Recognizer.h"

namespace lhengine {

namespace {

// Audio kept from before the begin of speech, so that the decoders hear the
// onset the detector needed frames to confirm.
constexpr std::size_t kPrerollFrames = 15;
// Silence after a whole sentence, accepted as heard and not the beginning of
// a longer one, that ends the utterance before the front end's trailing
// silence.
constexpr std::uint32_t kSentenceEndSilenceMs = 300;
// Silence after which the recogniser starts on the judgement of the words
// before the pause, while the rest of the pause is waited for.
constexpr std::uint32_t kPauseHeardSilenceMs = 100;
// Silence that is no pause between the words of one sentence: the phone loop
// hears everything before it, so that at the end of the trailing silence it
// has only the rest of the silence left to search.
constexpr std::uint32_t kLongPauseSilenceMs = 1000;

} // namespace

LH_ERROR AudioSource::SetAudioType(const AudioType& audioType)
{
    if (m_running) {
        return Owner().Fail(LH_E_STATE, "the audio type cannot change during a run");
    }
    m_sampleRate = audioType.SampleRate();
    m_frameSize = audioType.FrameSize();
    return LH_OK;
}

LH_ERROR AudioSource::SetParam(std::uint32_t parameter, std::int32_t value)
{
    if (parameter != LH_AUDIOSOURCE_PARAM_MAX_DURATION || value < 0) {
        return Owner().Fail(LH_E_ARGUMENT, "unknown or negative audio-source parameter", std::to_string(parameter));
    }
    m_maxDurationMs = static_cast<std::uint32_t>(value);
    return LH_OK;
}

LH_ERROR AudioSource::Start()
{
    if (m_frameSize == 0) {
        return Owner().Fail(LH_E_STATE, "the audio source has no audio type");
    }
    if (m_consumer == nullptr || m_consumer->Consumer() == nullptr) {
        return Owner().Fail(LH_E_STATE, "the audio chain is not complete");
    }
    m_consumer->Consumer()->AbandonUtterance();
    m_consumer->StartRun();
    m_running = true;
    m_resultPending = false;
    m_stopReason = LH_STOPREASON_NONE;
    m_timeMs = 0;
    m_pending.clear();
    m_readIndex = 0;
    m_preroll.clear();
    return LH_OK;
}

LH_ERROR AudioSource::Supply(const void* data, std::uint32_t byteCount)
{
    if (!m_running) {
        return Owner().Fail(LH_E_STATE, "samples supplied outside a run");
    }
    if (data == nullptr && byteCount > 0) {
        return Owner().Fail(LH_E_ARGUMENT, "no samples");
    }
    if (m_readIndex > 0 && m_readIndex >= m_pending.size() / 2) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_readIndex));
        m_readIndex = 0;
    }
    const std::size_t samples = byteCount / sizeof(std::int16_t);
    const std::size_t old = m_pending.size();
    m_pending.resize(old + samples);
    if (samples > 0) {
        std::memcpy(m_pending.data() + old, data, samples * sizeof(std::int16_t));
    }
    return LH_OK;
}

void AudioSource::KeepForPreroll(const std::int16_t* frame)
{
    if (m_preroll.size() >= kPrerollFrames * m_frameSize) {
        m_preroll.erase(m_preroll.begin(), m_preroll.begin() + static_cast<std::ptrdiff_t>(m_frameSize));
    }
    m_preroll.insert(m_preroll.end(), frame, frame + m_frameSize);
}

void AudioSource::EndRun(std::uint32_t stopReason)
{
    m_running = false;
    m_resultPending = false;
    m_stopReason = stopReason;
}

LH_ERROR AudioSource::Advance(LH_AUDIOCHAIN_EVENT_INFO& events, std::uint32_t& stopReason, int& needData)
{
    events = LH_AUDIOCHAIN_EVENT_INFO{0, m_timeMs, 0, 0};
    needData = 0;
    stopReason = m_stopReason;
    if (!m_running) {
        return m_stopReason != LH_STOPREASON_NONE ? LH_OK : Owner().Fail(LH_E_STATE, "no run in progress");
    }
    if (m_consumer == nullptr || m_consumer->Consumer() == nullptr) {
        EndRun(LH_STOPREASON_BREAK);
        stopReason = m_stopReason;
        return Owner().Fail(LH_E_STATE, "the audio chain was taken apart during a run");
    }
    FrontEnd& frontEnd = *m_consumer;
    Recognizer& recognizer = *frontEnd.Consumer();

    if (m_resultPending) {
        recognizer.EndUtterance();
        events.type = LH_AUDIOCHAIN_EVENT_RESULT | LH_AUDIOCHAIN_EVENT_END_OF_PASS;
        EndRun(LH_STOPREASON_END_OF_UTTERANCE);
        stopReason = m_stopReason;
        return LH_OK;
    }
    if (Available() < m_frameSize) {
        needData = 1;
        return LH_OK;
    }

    // The front end applies the gain in place: the pending samples of the
    // frame are consumed by this advance, so they are its working copy.
    std::int16_t* const frame = m_pending.data() + m_readIndex;
    m_readIndex += m_frameSize;
    const std::uint32_t frameMs = m_frameSize * 1000 / m_sampleRate;
    m_timeMs += frameMs;
    events.timeMs = m_timeMs;

    FrameOutcome outcome = frontEnd.ProcessFrame(frame, m_frameSize, m_timeMs);
    if (outcome.beginOfSpeech) {
        const std::size_t prerollFrames = m_preroll.size() / m_frameSize;
        const auto prerollMs = static_cast<std::uint32_t>((prerollFrames + 1) * m_frameSize * 1000 / m_sampleRate);
        recognizer.BeginUtterance(m_timeMs > prerollMs ? m_timeMs - prerollMs : 0);
        // Frame by frame, as they would have come.
        for (std::size_t offset = 0; offset < m_preroll.size(); offset += m_frameSize) {
            recognizer.Feed(m_preroll.data() + offset, m_frameSize);
        }
        m_preroll.clear();
        recognizer.Feed(frame, m_frameSize);
    } else if (outcome.inSpeech) {
        recognizer.Feed(frame, m_frameSize);
    } else {
        KeepForPreroll(frame);
    }

    const bool inUtterance = outcome.inSpeech && !outcome.endOfUtterance;
    // The pause inside the utterance has just reached this length.
    const auto pauseReaches = [&](std::uint32_t ms) {
        return inUtterance && frontEnd.SilenceMs() >= ms && frontEnd.SilenceMs() < ms + frameMs;
    };
    const std::uint32_t sentenceEndMs = std::min(kSentenceEndSilenceMs, frontEnd.TrailingSilenceMs());
    if (kPauseHeardSilenceMs < sentenceEndMs && pauseReaches(kPauseHeardSilenceMs)) {
        recognizer.HearThePause();
    } else if (inUtterance && frontEnd.SilenceMs() > kPauseHeardSilenceMs && frontEnd.SilenceMs() < sentenceEndMs) {
        recognizer.HearTheSentenceEnd();
    }
    if (kLongPauseSilenceMs < frontEnd.TrailingSilenceMs() && pauseReaches(kLongPauseSilenceMs)) {
        recognizer.HearALongPause();
    }
    if (pauseReaches(sentenceEndMs) && recognizer.TryEndAtSentence()) {
        outcome.events |= LH_AUDIOCHAIN_EVENT_TS_REC;
        outcome.endOfUtterance = true;
    }
    if (outcome.endOfUtterance) {
        frontEnd.EndUtterance(outcome);
        outcome.events |= LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN;
        m_resultPending = true;
    } else if (m_maxDurationMs > 0 && m_timeMs >= m_maxDurationMs) {
        outcome.events |= LH_AUDIOCHAIN_EVENT_TIMEOUT;
        outcome.timedOut = true;
    }
    if (outcome.timedOut) {
        outcome.events |= LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN;
        recognizer.AbandonUtterance();
        EndRun(LH_STOPREASON_TIMEOUT);
    }

    events.type = outcome.events;
    stopReason = m_stopReason;
    needData = m_running && !m_resultPending && Available() < m_frameSize ? 1 : 0;
    return LH_OK;
}

LH_ERROR AudioSource::Break()
{
    if (m_consumer != nullptr && m_consumer->Consumer() != nullptr) {
        m_consumer->Consumer()->AbandonUtterance();
    }
    EndRun(LH_STOPREASON_BREAK);
    return LH_OK;
}

void AudioSource::Forget(EngineObject* dying)
{
    if (m_consumer == dying) {
        m_consumer = nullptr;
    }
}

} // namespace lhengine
