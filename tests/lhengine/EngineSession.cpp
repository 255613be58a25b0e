/*
 * Wraps one speech engine for tests. Build creates a private heap, then the base and ASR
 * components, then a logger that appends to m_log, then the acoustic model. It also sets up a
 * chain in which the audio source feeds the front end and the front end feeds the recogniser, and
 * finally loads the contexts. Recognize pushes a PCM sound through that chain in 20 ms frames and
 * gathers events, timings and n-best hypotheses into an Outcome. TakeLog drains the log text,
 * LastDecision picks the last decision line out of it, and ArchivedProfile writes the speaker
 * profile into a string.
 */
#include "EngineSession.h"

#include <cstring>

#include "Flowpipe.h"
#include "Heapwell.h"

namespace {

// A stream that appends what is written to a string.
struct StringStream {
    // Borrowed, not owned: for the logger this points at EngineSession::m_log, so that string has
    // to stay alive for as long as the stream is written to.
    std::string* target;
};

// Write callback in the fwrite shape: appends itemSize * count bytes and always reports all count
// items as written, so a writer never sees a short write.
std::size_t AppendToString(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    static_cast<StringStream*>(handle)->target->append(static_cast<const char*>(buffer), itemSize * count);
    return count;
}

// Seeking does nothing and reports success, so these streams can only be used front to back.
int NoSeek(void*, long, int)
{
    return 0;
}

int NoError(void*)
{
    return 0;
}

// Close callback: frees the StringStream but leaves its target string untouched; ArchivedProfile
// calls it directly once archiving is done.
int DeleteStringStream(void* handle, int)
{
    delete static_cast<StringStream*>(handle);
    return 0;
}

const StreamInterface kStringStream{AppendToString, NoSeek, NoError, DeleteStringStream};

// A stream that reads from a string it owns.
struct ReadStream {
    // The stream owns its own copy of the profile text, so the caller's string need not outlive
    // it.
    std::string text;
    std::size_t position = 0;
};

std::size_t ReadFromString(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    auto* stream = static_cast<ReadStream*>(handle);
    // Only whole items are counted. With 10 bytes left, itemSize 4 and count 5, this is min(5, 10
    // / 4) = 2, so 8 bytes are copied and the last 2 are never handed out.
    const std::size_t items = std::min(count, (stream->text.size() - stream->position) / itemSize);
    std::memcpy(buffer, stream->text.data() + stream->position, items * itemSize);
    stream->position += items * itemSize;
    return items;
}

int DeleteReadStream(void* handle, int)
{
    delete static_cast<ReadStream*>(handle);
    return 0;
}

const StreamInterface kReadStream{ReadFromString, NoSeek, NoError, DeleteReadStream};

// Clock callback handed to the logger; it returns 0 for every query.
std::uint64_t NoClock(void*, unsigned int)
{
    return 0;
}

// 320 samples at the 16000 rate set in Build is 20 ms, which is why Recognize turns limitMs into
// limitMs / 20 frames.
constexpr std::uint32_t kFrameSamples = 320;

} // namespace

// True when any hypothesis's words match exactly, case and spacing included; an empty hypothesis
// list gives false.
bool EngineSession::Outcome::Accepted(const std::string& words) const
{
    for (const auto& hypothesis : hypotheses) {
        if (hypothesis.second == words) {
            return true;
        }
    }
    return false;
}

EngineSession::EngineSession(const std::string& acousticModelPath, const std::vector<std::string>& contextPaths,
                             const std::string& profileText)
{
    // Engine failures do not surface from the constructor; callers check Ready(), which stays
    // false if any step of Build failed.
    m_ready = Build(acousticModelPath, contextPaths, profileText);
}

bool EngineSession::Build(const std::string& acousticModelPath, const std::vector<std::string>& contextPaths,
                          const std::string& profileText)
{
    // Each component is created from the one before it: heap, then base, then ASR, then the logger
    // on ASR. The StringStream given to the logger is allocated here and freed only through
    // DeleteStringStream.
    if (ph_CreateWin32PrivateHeap(&m_heapInterface, &m_heap) != PH_OK ||
        lh_InitBase(&m_heapInterface, m_heap, nullptr, nullptr, &m_base) != LH_OK ||
        lh_InitAsr(m_base, &m_heapInterface, m_heap, &m_asr) != LH_OK ||
        lh_CreateStreamLogger(m_asr, NoClock, nullptr, &kStringStream, new StringStream{&m_log}, &m_logger) != LH_OK) {
        return false;
    }
    StreamInterface modelStream{};
    void* model = nullptr;
    // The model is read from its manifest file first. Then the source, front end and recogniser
    // are created and chained source to front end to recogniser, and the front end is configured
    // from the model once the model exists.
    if (st_CreateStreamReaderFromFile(acousticModelPath.c_str(), &modelStream, &model) != ST_OK ||
        lh_CreateAcMod(m_asr, &modelStream, model, nullptr, &m_model) != LH_OK ||
        lh_CreateAudioSource(m_asr, &m_source) != LH_OK || lh_CreateFx(m_asr, &m_frontEnd) != LH_OK ||
        lh_CreateRec(m_asr, &m_recogniser) != LH_OK || lh_ProducerSetConsumer(m_source, m_frontEnd) != LH_OK ||
        lh_ProducerSetConsumer(m_frontEnd, m_recogniser) != LH_OK || lh_FxConfigure(m_frontEnd, m_model) != LH_OK) {
        return false;
    }
    LH_OBJ audioType{};
    // 16000 matches the 16 samples per millisecond and 320-sample frames that Recognize assumes;
    // the local audio-type handle is closed right after it is set on the source.
    if (lh_CreateAudioTypeSamples(m_asr, 16000, &audioType) != LH_OK ||
        lh_AudioSourceSetAudioType(m_source, audioType) != LH_OK || lh_ObjClose(&audioType) != LH_OK) {
        return false;
    }
    // A missing profile is skipped, and the result of loading a given one is not checked, so a
    // profile that fails to load does not make the session unready.
    if (!profileText.empty()) {
        lh_AcModSetSpeakerProfile(m_model, &kReadStream, new ReadStream{profileText}, nullptr);
    }
    // These parameter calls ignore their results; whether Build succeeds is decided by the context
    // load that follows.
    lh_ConfigSetParam(m_frontEnd, LH_FX_PARAM_TIMEOUTS_ON, 1);
    lh_ConfigSetParam(m_frontEnd, LH_FX_PARAM_NO_SPEECH_TIMEOUT, 10000);
    lh_ConfigSetParam(m_frontEnd, LH_FX_PARAM_TRAILING_SILENCE, 2000);
    lh_ConfigSetParam(m_source, LH_AUDIOSOURCE_PARAM_MAX_DURATION, 60000);
    return SetContexts(contextPaths);
}

bool EngineSession::SetContexts(const std::vector<std::string>& contextPaths)
{
    // Each old context is detached from the recogniser before its handle is closed.
    for (LH_OBJ& context : m_contexts) {
        lh_RecRemoveCtx(m_recogniser, context);
        lh_ObjClose(&context);
    }
    m_contexts.clear();
    for (const std::string& path : contextPaths) {
        StreamInterface contextStream{};
        void* context = nullptr;
        LH_OBJ loaded{};
        // On the first failure this returns false at once. Contexts already loaded in this call
        // stay added and in m_contexts, and later paths are not tried.
        if (st_CreateStreamReaderFromFile(path.c_str(), &contextStream, &context) != ST_OK ||
            lh_CreateCtx(m_asr, &contextStream, context, nullptr, m_model, &loaded) != LH_OK ||
            lh_RecAddCtx(m_recogniser, loaded) != LH_OK) {
            return false;
        }
        m_contexts.push_back(loaded);
    }
    return true;
}

EngineSession::~EngineSession()
{
    // Components are terminated in reverse order of creation, ASR before the base it was built on.
    // The heap is closed last, and only when one was created.
    lh_ComponentTerminate(&m_asr);
    lh_ComponentTerminate(&m_base);
    if (m_heap != nullptr) {
        ph_CloseWin32PrivateHeap(m_heap);
    }
}

EngineSession::Outcome EngineSession::Recognize(const platform::PcmSound& speech, int pauseBeforeMs, int limitMs)
{
    Outcome outcome;
    // Starts with the leading pause as zero samples, 16 per millisecond: 400 ms gives 6400
    // samples.
    std::vector<std::int16_t> audio(static_cast<std::size_t>(pauseBeforeMs) * 16, 0);
    // speech.samples holds bytes; each pair is joined low byte first into one 16-bit sample, and
    // an odd trailing byte is dropped.
    for (std::size_t index = 0; index + 1 < speech.samples.size(); index += 2) {
        audio.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(speech.samples[index]) |
                                                  (static_cast<std::uint16_t>(speech.samples[index + 1]) << 8)));
    }
    // If the source cannot start, the outcome comes back with all its defaults and no hypotheses.
    if (lh_AudioSourceStart(m_source) != LH_OK) {
        return outcome;
    }
    const std::vector<std::int16_t> silence(kFrameSamples, 0);
    bool capturing = true;
    std::size_t position = 0;
    // One 20 ms frame per pass, so limitMs 70000 allows 3500 frames; the loop also ends as soon as
    // the engine reports a stop reason.
    for (int frames = 0; frames < limitMs / 20 && outcome.stopReason == LH_STOPREASON_NONE; ++frames) {
        const std::int16_t* frame = silence.data();
        // Speech is fed in whole frames only, and only until the engine stops capture; after that,
        // or after the last whole frame, silence is fed. With 22500 samples, 70 frames are fed and
        // the last 100 samples never are.
        if (capturing && position + kFrameSamples <= audio.size()) {
            frame = audio.data() + position;
            position += kFrameSamples;
        }
        lh_AudioSourceSupplyData(m_source, frame, kFrameSamples * sizeof(std::int16_t));
        int needData = 0;
        // Advances the chain until the source asks for more data or a stop reason is set, since
        // one supplied frame can yield several events.
        while (needData == 0 && outcome.stopReason == LH_STOPREASON_NONE) {
            LH_AUDIOCHAIN_EVENT_INFO events{};
            if (lh_AudioSourceAdvance(m_source, &events, &outcome.stopReason, &needData) != LH_OK) {
                return outcome;
            }
            // Only non-empty events are recorded. A single event can carry several bits, and each
            // is checked on its own below.
            if (events.type == 0) {
                continue;
            }
            outcome.events.push_back(events.type);
            if (events.type & LH_AUDIOCHAIN_EVENT_BOS) {
                outcome.beginOfSpeechMs = events.timeMs;
            }
            if (events.type & LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN) {
                outcome.endOfSpeechMs = events.timeMs;
                capturing = false;
            }
            if (events.type & LH_AUDIOCHAIN_EVENT_RESULT) {
                outcome.resultMs = events.timeMs;
                LH_OBJ result{};
                std::uint32_t count = 0;
                // Each hypothesis's words are copied into a std::string before the words and the
                // hypothesis are handed back, and the result object is closed after the last one.
                if (lh_RecCreateResult(m_recogniser, &result) == LH_OK &&
                    lh_NBestResultGetNbrHypotheses(result, &count) == LH_OK) {
                    for (std::uint32_t index = 0; index < count; ++index) {
                        const LH_HYPOTHESIS* hypothesis = nullptr;
                        const char* words = nullptr;
                        lh_NBestResultFetchHypothesis(result, index, &hypothesis);
                        lh_NBestResultFetchWords(result, index, &words);
                        outcome.hypotheses.emplace_back(static_cast<int>(hypothesis->score), words);
                        lh_NBestResultReturnWords(result, words);
                        lh_NBestResultReturnHypothesis(result, hypothesis);
                    }
                    lh_ObjClose(&result);
                }
            }
        }
    }
    return outcome;
}

std::string EngineSession::TakeLog()
{
    std::string log;
    // Swapping keeps m_log the same object the logger's stream points at, now empty, so the next
    // call returns only text written after this one.
    log.swap(m_log);
    return log;
}

std::string EngineSession::ArchivedProfile()
{
    std::string text;
    // Archiving writes to the stream and leaves it open: closing it is ours.
    auto* stream = new StringStream{&text};
    lh_AcModArchiveSpeakerProfile(m_model, &kStringStream, stream, nullptr);
    kStringStream.close(stream, 0);
    return text;
}

// Scans every line and keeps the last one holding a mark, returning the text from the mark to the
// end of that line; within one line the marks are tried in the listed order. A log ending in "3
// rejected: low score\n" gives "rejected: low score".
std::string LastDecision(const std::string& log)
{
    std::string decision = "no decision logged";
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end;
        const std::string line = log.substr(start, end - start);
        for (const char* mark : {"accepted \"", "rejected", "no utterance"}) {
            const std::size_t found = line.find(mark);
            if (found != std::string::npos) {
                decision = line.substr(found);
                break;
            }
        }
        start = end + 1;
    }
    return decision;
}
