#include "SentenceRecognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Phones.h"
#include "TextLines.h"
#include "platform/Saturating.h"

namespace lhengine {

namespace {

constexpr const char* kSentenceGrammar = "sentences";
constexpr const char* kLoopGrammar = "phones";
constexpr const char* kCompetitionGrammar = "competition";
constexpr std::uint32_t kMsPerDecoderFrame = 10;
constexpr std::size_t kMaxHypotheses = 5;
// Voiced frames of an utterance (its opening) whose mean starts its
// decoding; the searches catch up with the held-back frames at once. The
// same for every attempt, new speaker or not: a later attempt at a sentence
// starts from the normalisation its first attempt had, instead of one that
// leans on the profile and on a lead-in of silence.
constexpr int kEstimateFrames = 150;
// The profile counts as at most this many frames against the estimate.
constexpr double kMaxProfileWeightFrames = 300.0;
// The mean of typical speech, for a speaker without a profile, counts as
// this many frames: a guide while the utterance's own mean is young.
constexpr double kTypicalMeanWeightFrames = 50.0;
constexpr int kCepstralSize = 13;
// The energy of a frame the decoders skipped.
constexpr float kNoEnergy = -1000.0f;
// How likely the search holds it, before hearing a word, that the learner
// said a competitor in its place. Small, so that a competitor wins only
// where it plainly fits the audio better than the word of the sentence.
// A slip of form (the for a, had for have, an ending added or dropped) is
// the commoner mistake and the smaller difference in sound: a phone or two,
// often short, that seldom outweighs the prior of another word. It is held
// ten times likelier. The priors trade correct sentences passed against
// near misses rejected. Closed-class words, eased against the phone loop's
// limits (UtteranceScorer), lean on their competitors; with the ease, these
// priors passed more correct sentences of synthetic speech, and rejected
// more near misses, than priors a third of these without it.
constexpr double kWordSlipPrior = 3e-5;
constexpr double kFormSlipPrior = 3e-4;
// Another content word of the lesson that sounds unlike the word ("left"
// for "right") differs from it in most of its phones, so it needs no help
// from the prior to win where it was said; held so unlikely, it wins only
// there, not where the word was said with an accent. On synthetic speech
// of fifteen voices it rejected about one near miss in a hundred more (one
// in thirty more of those that change a content word) for one correct
// sentence in two hundred.
constexpr double kUnlikeWordSlipPrior = 1e-8;

double SlipPrior(CompetingWords::Slip slip)
{
    switch (slip) {
    case CompetingWords::Slip::Form:
        return kFormSlipPrior;
    case CompetingWords::Slip::UnlikeWord:
        return kUnlikeWordSlipPrior;
    case CompetingWords::Slip::Word:
        break;
    }
    return kWordSlipPrior;
}
// Frames of silence heard again on either side of the sentence's words when
// they are held against their competitors: room for the first and last
// word's edges, without the seconds of silence an utterance may end with.
constexpr int kCompetitionMarginFrames = 20;
// Frames of speech the phone loop may leave unheard at a pause. It goes on
// from a pause exactly only where the utterance may end there (after a whole
// sentence): elsewhere the place it goes on from is less sure, so it waits,
// but never so long that hearing the rest at the end of a long utterance
// would keep the learner waiting.
constexpr int kMaxLoopLagFrames = 300;
// Frames the phone loop has left to search below which hearing them in a
// long pause is not worth it: the search at the end goes over them again
// from the same place, at little more cost.
constexpr int kLoopLagWorthHearingFrames = 100;
// Names the search gives competitors, so that no competitor is taken for a
// word of the sentences.
constexpr char kCompetitorMark = '!';

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// Feeds the decoder cepstra, 13 values a frame. The decoder normalises them
// in place, so it gets a buffer of its own.
void FeedCepstra(PocketsphinxDecoder& decoder, std::vector<float> cepstra)
{
    const int frames = static_cast<int>(cepstra.size() / kCepstralSize);
    std::vector<float*> rows(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        rows[static_cast<std::size_t>(frame)] = cepstra.data() + static_cast<std::ptrdiff_t>(frame) * kCepstralSize;
    }
    decoder.ProcessCepstra(rows.data(), frames);
}

std::string LoopWord(std::string_view phone)
{
    return "phone_" + std::string(phone);
}

} // namespace

SentenceRecognizer::~SentenceRecognizer()
{
    if (m_estimator != nullptr) {
        fe_free(m_estimator);
    }
}

bool SentenceRecognizer::Open(const ModelManifest& manifest, std::shared_ptr<const PronouncingDictionary> dictionary,
                              std::string& error)
{
    m_dictionary = std::move(dictionary);
    m_competingWords = std::make_unique<CompetingWords>(m_dictionary);
    m_typicalMean = manifest.cepstralMean.size() == kCepstralSize ? manifest.cepstralMean : std::vector<float>{};
    m_senoneLogs = std::make_unique<SenoneLogFolder>();
    m_loopHearsLog = m_senoneLogs->Available();
    m_sentenceDecoder = PocketsphinxDecoder::Create(manifest.modelFolder, manifest.sampleRate, error,
                                                    m_loopHearsLog ? m_senoneLogs->Path() : std::string());
    if (m_sentenceDecoder == nullptr) {
        return false;
    }
    m_loopDecoder = PocketsphinxDecoder::Create(manifest.modelFolder, manifest.sampleRate, error);
    if (m_loopDecoder == nullptr) {
        m_sentenceDecoder.reset();
        return false;
    }
    fsg_model_t* loop = m_loopDecoder->NewGrammar(kLoopGrammar, 1.0f, 2);
    loop->start_state = 0;
    loop->final_state = 1;
    const int32 phoneProbability = logmath_log(m_loopDecoder->LogMath(), 1.0 / static_cast<double>(kPhones.size()));
    for (std::string_view phone : kPhones) {
        const std::string word = LoopWord(phone);
        if (!m_loopDecoder->AddWord(word, std::string(phone))) {
            fsg_model_free(loop);
            error = "the phone loop could not be built";
            m_sentenceDecoder.reset();
            m_loopDecoder.reset();
            return false;
        }
        fsg_model_trans_add(loop, 0, 0, phoneProbability, fsg_model_word_add(loop, word.c_str()));
    }
    fsg_model_null_trans_add(loop, 0, 1, 0);
    if (!m_loopDecoder->UseGrammar(kLoopGrammar, loop)) {
        error = "the phone loop was refused";
        m_sentenceDecoder.reset();
        m_loopDecoder.reset();
        return false;
    }
    m_estimator = fe_init_auto_r(ps_get_config(m_sentenceDecoder->Raw()));
    if (m_estimator == nullptr || fe_get_output_size(m_estimator) != kCepstralSize) {
        error = "the cepstral estimator could not be set up";
        m_sentenceDecoder.reset();
        m_loopDecoder.reset();
        return false;
    }
    return true;
}

bool SentenceRecognizer::AddSentenceWord(const std::string& word, const std::vector<std::string>& pronunciations)
{
    // The loop decoder hears the sentence again beside its competitors.
    return m_sentenceDecoder->AddWord(word, pronunciations) && m_loopDecoder->AddWord(word, pronunciations);
}

bool SentenceRecognizer::AddWordsOf(const ContextData& context, CompetingWords::Vocabulary& vocabulary,
                                    std::string& error)
{
    for (const ContextSentence& sentence : context.sentences) {
        for (const std::string& word : sentence.words) {
            const auto own = context.pronunciations.find(word);
            if (own != context.pronunciations.end()) {
                const std::vector<std::string> pronunciation = {JoinWords(own->second)};
                if (!AddSentenceWord(word, pronunciation)) {
                    error = "\"" + word + "\" could not be added";
                    return false;
                }
                vocabulary[word] = pronunciation; // the context's own pronunciation comes first
                continue;
            }
            const std::vector<std::string>* pronunciations =
                m_dictionary != nullptr ? m_dictionary->Find(word) : nullptr;
            if (pronunciations == nullptr) {
                error = "no pronunciation for \"" + word + "\"";
                return false;
            }
            if (!AddSentenceWord(word, *pronunciations)) {
                error = "\"" + word + "\" could not be added";
                return false;
            }
            vocabulary.emplace(word, *pronunciations);
        }
    }
    return true;
}

std::vector<SentenceRecognizer::CompetitorArc> SentenceRecognizer::AddCompetitorsOf(
    const std::string& word, const std::vector<std::string>& pronunciations,
    const CompetingWords::Vocabulary& vocabulary)
{
    const auto penalty = [this](double prior) {
        return static_cast<int32>(logmath_log(m_loopDecoder->LogMath(), prior) * m_loopDecoder->LanguageWeight());
    };
    std::vector<CompetitorArc> arcs;
    for (const CompetingWords::Competitor& competitor : m_competingWords->Of(word, pronunciations, vocabulary)) {
        const std::string name = kCompetitorMark + competitor.word;
        if (m_loopDecoder->AddWord(name, competitor.pronunciations)) {
            arcs.push_back({name, penalty(SlipPrior(competitor.slip))});
        }
    }
    return arcs;
}

bool SentenceRecognizer::SetContexts(const std::vector<std::shared_ptr<const ContextData>>& contexts,
                                     std::string& error)
{
    if (!IsOpen()) {
        error = "no acoustic model";
        return false;
    }
    std::map<std::string, std::vector<SentenceEntry>> sentences;
    CompetingWords::Vocabulary vocabulary;
    for (const auto& context : contexts) {
        if (!AddWordsOf(*context, vocabulary, error)) {
            return false;
        }
        for (std::size_t index = 0; index < context->sentences.size(); ++index) {
            const ContextSentence& sentence = context->sentences[index];
            auto& entries = sentences[JoinWords(sentence.words)];
            bool known = false;
            for (const SentenceEntry& entry : entries) {
                known = known || entry.outputText == sentence.outputText;
            }
            if (!known) {
                entries.push_back({sentence.outputText, context->name + "/" + std::to_string(index + 1)});
            }
        }
    }
    m_competingWords->Prefetch(vocabulary);
    m_competitorsOf.clear();
    for (const auto& [word, pronunciations] : vocabulary) {
        m_competitorsOf[word] = AddCompetitorsOf(word, pronunciations, vocabulary);
    }
    m_competition.reset(); // its words may have other competitors now
    m_sentences = std::move(sentences);
    m_continued.clear();
    for (const auto& [words, entries] : m_sentences) {
        const std::vector<std::string> split = SplitWords(words);
        std::vector<std::string> prefix;
        for (std::size_t index = 0; index + 1 < split.size(); ++index) {
            prefix.push_back(split[index]);
            m_continued.insert(JoinWords(prefix));
        }
    }
    if (!BuildGrammar()) {
        error = "the decoder refused the grammar";
        m_sentences.clear();
        return false;
    }
    return true;
}

bool SentenceRecognizer::BuildGrammar()
{
    if (m_sentences.empty()) {
        return true;
    }
    return m_sentenceDecoder->UseGrammar(kSentenceGrammar, SentenceGrammar());
}

fsg_model_s* SentenceRecognizer::SentenceGrammar() const
{
    PocketsphinxDecoder& decoder = *m_sentenceDecoder;
    int stateCount = 2;
    std::vector<std::vector<std::string>> paths;
    for (const auto& [words, entries] : m_sentences) {
        paths.push_back(SplitWords(words));
        stateCount += static_cast<int>(paths.back().size()) - 1;
    }
    fsg_model_t* grammar = decoder.NewGrammar(kSentenceGrammar, decoder.LanguageWeight(), stateCount);
    grammar->start_state = 0;
    grammar->final_state = 1;
    const int32 entryProbability = logmath_log(decoder.LogMath(), 1.0 / static_cast<double>(paths.size()));
    int nextState = 2;
    for (const std::vector<std::string>& path : paths) {
        int from = 0;
        for (std::size_t index = 0; index < path.size(); ++index) {
            const int to = index + 1 == path.size() ? 1 : nextState++;
            const int32 probability = index == 0 ? entryProbability : 0;
            fsg_model_trans_add(grammar, from, to, probability, fsg_model_word_add(grammar, path[index].c_str()));
            from = to;
        }
    }
    return grammar;
}

fsg_model_s* SentenceRecognizer::CompetitionGrammar(const std::vector<std::string>& words) const
{
    PocketsphinxDecoder& decoder = *m_loopDecoder;
    fsg_model_t* grammar =
        decoder.NewGrammar(kCompetitionGrammar, decoder.LanguageWeight(), static_cast<int>(words.size()) + 1);
    grammar->start_state = 0;
    grammar->final_state = static_cast<int>(words.size());
    for (std::size_t index = 0; index < words.size(); ++index) {
        const int from = static_cast<int>(index);
        fsg_model_trans_add(grammar, from, from + 1, 0, fsg_model_word_add(grammar, words[index].c_str()));
        const auto competitors = m_competitorsOf.find(words[index]);
        if (competitors == m_competitorsOf.end()) {
            continue;
        }
        for (const CompetitorArc& competitor : competitors->second) {
            fsg_model_trans_add(grammar, from, from + 1, competitor.penalty,
                                fsg_model_word_add(grammar, competitor.name.c_str()));
        }
    }
    return grammar;
}

bool SentenceRecognizer::CompetitorTakesAPlace(const std::string& words, std::string& heard)
{
    const FrameSpan span = SentenceSpan();
    if (m_competition.has_value() && m_competition->words == words && m_competition->span == span) {
        heard = m_competition->heard;
        return m_competition->competitorWon;
    }
    const std::vector<std::string> split = SplitWords(words);
    if (split.empty() || !m_loopDecoder->UseGrammar(kCompetitionGrammar, CompetitionGrammar(split))) {
        m_loopDecoder->SelectGrammar(kLoopGrammar);
        return false;
    }
    const bool heardAgain =
        SearchLoggedScores(span.first, span.last) || HearCepstraAgain(span.first, span.last);
    heard = heardAgain ? m_loopDecoder->Hypothesis() : std::string();
    m_loopDecoder->SelectGrammar(kLoopGrammar);
    const bool competitorWon = heard.find(kCompetitorMark) != std::string::npos;
    if (heardAgain) {
        m_competition = Competition{words, span, heard, competitorWon};
    }
    return competitorWon;
}

bool SentenceRecognizer::SearchLoggedScores(int firstFrame, int lastFrame)
{
    if (!m_loopHearsLog) {
        return false;
    }
    const int logFrames = m_sentenceDecoder->FrameCount();
    const int endFrame = lastFrame < logFrames ? lastFrame + 1 : logFrames;
    const int frames = endFrame - firstFrame;
    const std::string log = m_senoneLogs->LastLog();
    if (frames <= 0 || log.empty() || !m_loopDecoder->DecodeSenoneLog(log, firstFrame, frames)) {
        return false;
    }
    // A log cut short (a full runtime folder) would judge only part of the
    // utterance. While the utterance goes on, its last frame may still be
    // in the library's buffer: a frame of the pause it is judged at.
    const int logged = m_loopDecoder->FrameCount();
    return logged == frames ||
           (m_sentenceDecoder->InUtterance() && endFrame == logFrames && logged == frames - 1);
}

bool SentenceRecognizer::HearCepstraAgain(int firstFrame, int lastFrame)
{
    if (m_startMean.size() == kCepstralSize) {
        m_loopDecoder->SetCepstralMean(m_startMean);
    }
    firstFrame = std::max(firstFrame, 0);
    lastFrame = std::min(lastFrame, CepstraFrames() - 1);
    if (lastFrame < firstFrame || !m_loopDecoder->StartUtterance()) {
        return false;
    }
    const auto frame = [this](int index) {
        return m_utteranceCepstra.begin() + static_cast<std::ptrdiff_t>(index) * kCepstralSize;
    };
    FeedCepstra(*m_loopDecoder, std::vector<float>(frame(firstFrame), frame(lastFrame + 1)));
    return m_loopDecoder->EndUtterance();
}

int SentenceRecognizer::CepstraFrames() const
{
    return static_cast<int>(m_utteranceCepstra.size() / kCepstralSize);
}

SentenceRecognizer::FrameSpan SentenceRecognizer::SentenceSpanWanted() const
{
    int firstFrame = CepstraFrames();
    int lastFrame = -1;
    for (const PathSegment& segment : m_sentenceDecoder->Segments()) {
        if (!segment.filler) {
            firstFrame = std::min(firstFrame, segment.firstFrame);
            lastFrame = std::max(lastFrame, segment.lastFrame);
        }
    }
    return {std::max(firstFrame - kCompetitionMarginFrames, 0), lastFrame + kCompetitionMarginFrames};
}

SentenceRecognizer::FrameSpan SentenceRecognizer::SentenceSpan() const
{
    const FrameSpan wanted = SentenceSpanWanted();
    return {wanted.first, std::min(wanted.last, CepstraFrames() - 1)};
}

bool SentenceRecognizer::LogHolds(const FrameSpan& span) const
{
    // The library still buffers the last frame searched.
    return span.last < m_sentenceDecoder->FrameCount() - 1;
}

std::vector<PathSegment> SentenceRecognizer::LoopPath()
{
    if (!m_loopHearsLog) {
        return m_loopDecoder->Segments();
    }
    const int resumeFrame = LoopResumeFrame();
    if (SearchLoggedScores(resumeFrame)) {
        while (!m_loopPath.empty() && m_loopPath.back().firstFrame >= resumeFrame) {
            m_loopPath.pop_back();
        }
        for (PathSegment segment : m_loopDecoder->Segments()) {
            segment.firstFrame += resumeFrame;
            segment.lastFrame += resumeFrame;
            m_loopPath.push_back(std::move(segment));
        }
        return m_loopPath;
    }
    m_loopPath.clear();
    return HearCepstraAgain(0, CepstraFrames() - 1) ? m_loopDecoder->Segments() : std::vector<PathSegment>{};
}

std::vector<Hypothesis> SentenceRecognizer::HeldAgainstCompetitors(std::vector<Hypothesis> hypotheses,
                                                                   const std::string& words)
{
    std::string heard;
    const bool competitorWon = !hypotheses.empty() && CompetitorTakesAPlace(words, heard);
    m_senoneLogs->Clear(); // the utterance is judged
    if (competitorWon) {
        // The scorer's line ("accepted \"...\" with 87: ...") says how close it was.
        const std::string scored = m_lastDecision.substr(m_lastDecision.find('"'));
        m_lastDecision =
            "rejected \"" + words + "\": a competing word fits better (\"" + heard + "\") than " + scored;
        hypotheses.clear();
    }
    return hypotheses;
}

void SentenceRecognizer::BeginUtterance(std::uint32_t startTimeMs)
{
    AbandonUtterance();
    m_startTimeMs = startTimeMs;
    m_inUtterance = IsOpen() && !m_sentences.empty();
    if (!m_inUtterance) {
        return;
    }
    m_openingSum.assign(kCepstralSize, 0.0);
    m_openingFrames = 0;
    m_utteranceFrames = 0;
    m_pendingCepstra.clear();
    m_utteranceCepstra.clear();
    m_frameEnergy.clear();
    m_streamFrame.clear();
    m_nextStreamFrame = 0;
    m_holdingBack = true;
    m_endedEarly = false;
    m_earlyHypotheses.clear();
    m_loopPath.clear();
    m_competition.reset();
    m_sentenceEndSpan.reset();
    fe_start_stream(m_estimator);
    fe_start_utt(m_estimator);
}

void SentenceRecognizer::TakeFrame(const float* cepstrum, int streamFrame)
{
    if (m_openingFrames < kEstimateFrames) {
        for (int index = 0; index < kCepstralSize; ++index) {
            m_openingSum[static_cast<std::size_t>(index)] += cepstrum[index];
        }
        ++m_openingFrames;
    }
    ++m_utteranceFrames;
    m_frameEnergy.push_back(cepstrum[0]);
    m_streamFrame.push_back(streamFrame);
    m_pendingCepstra.insert(m_pendingCepstra.end(), cepstrum, cepstrum + kCepstralSize);
}

void SentenceRecognizer::Analyse(const std::int16_t* samples, std::size_t count)
{
    constexpr int kRows = 64;
    mfcc_t cepstra[kRows][kCepstralSize];
    mfcc_t* rows[kRows];
    for (int row = 0; row < kRows; ++row) {
        rows[row] = cepstra[row];
    }
    const int16* input = samples;
    std::size_t remaining = count;
    for (;;) {
        int32 frames = kRows;
        int32 firstFrame = 0; // not 0 only where the front end's voice detector resumes
        const std::size_t before = remaining;
        // The front end may take samples without giving frames yet (it
        // holds back what its own voice detector has not judged), and give
        // frames it held back without taking samples.
        if (fe_process_frames(m_estimator, &input, &remaining, rows, &frames, &firstFrame) < 0 ||
            (frames == 0 && remaining == before)) {
            return;
        }
        const int streamStart = firstFrame > 0 ? firstFrame : m_nextStreamFrame;
        for (int frame = 0; frame < frames; ++frame) {
            TakeFrame(cepstra[frame], streamStart + frame);
        }
        if (frames > 0) {
            m_nextStreamFrame = streamStart + frames;
        }
    }
}

std::vector<float> SentenceRecognizer::EstimatedMean() const
{
    if (m_openingFrames == 0) {
        return m_profileMean;
    }
    const double profileWeight = m_profileMean.size() == kCepstralSize ? m_profileWeightFrames : 0.0;
    std::vector<float> mean(kCepstralSize, 0.0f);
    for (std::size_t index = 0; index < kCepstralSize; ++index) {
        const double profile = profileWeight > 0.0 ? m_profileMean[index] * profileWeight : 0.0;
        mean[index] = static_cast<float>((profile + m_openingSum[index]) / (profileWeight + m_openingFrames));
    }
    return mean;
}

void SentenceRecognizer::Decode(std::vector<float>& cepstra)
{
    if (cepstra.empty()) {
        return;
    }
    m_utteranceCepstra.insert(m_utteranceCepstra.end(), cepstra.begin(), cepstra.end());
    if (!m_loopHearsLog) {
        FeedCepstra(*m_loopDecoder, cepstra);
    }
    FeedCepstra(*m_sentenceDecoder, std::move(cepstra));
    cepstra.clear();
}

void SentenceRecognizer::StartDecoding()
{
    m_holdingBack = false;
    m_startMean = EstimatedMean();
    if (m_startMean.size() == kCepstralSize) {
        m_sentenceDecoder->SetCepstralMean(m_startMean);
        m_loopDecoder->SetCepstralMean(m_startMean);
    }
    m_senoneLogs->Keep();
    m_inUtterance = m_sentenceDecoder->StartUtterance() && (m_loopHearsLog || m_loopDecoder->StartUtterance());
    if (m_inUtterance) {
        Decode(m_pendingCepstra);
    }
}

void SentenceRecognizer::Feed(const std::int16_t* samples, std::size_t count)
{
    if (!m_inUtterance || m_endedEarly) {
        return;
    }
    Analyse(samples, count);
    if (m_holdingBack) {
        if (m_utteranceFrames >= kEstimateFrames) {
            StartDecoding();
        }
        return;
    }
    Decode(m_pendingCepstra);
}

bool SentenceRecognizer::IsWholeSentence(const std::string& words) const
{
    return m_sentences.count(words) != 0 && m_continued.count(words) == 0;
}

void SentenceRecognizer::HearThePause()
{
    m_sentenceEndSpan.reset();
    if (!JudgingFromTheLog()) {
        return;
    }
    const int loopHeard = m_loopPath.empty() ? 0 : m_loopPath.back().lastFrame + 1;
    const bool loopLags = m_sentenceDecoder->FrameCount() - loopHeard >= kMaxLoopLagFrames;
    const bool wholeSentence = IsWholeSentence(m_sentenceDecoder->Hypothesis());
    if (loopLags || wholeSentence) {
        LoopPath();
    }
    if (wholeSentence) {
        m_sentenceEndSpan = SentenceSpanWanted();
    }
}

void SentenceRecognizer::HearTheSentenceEnd()
{
    if (!JudgingFromTheLog() || !m_sentenceEndSpan.has_value() || !LogHolds(*m_sentenceEndSpan)) {
        return;
    }
    m_sentenceEndSpan.reset();
    // Only the competition is searched ahead: the loop, which heard the
    // words at the start of the pause, is searched over the rest of it at
    // its end all the same.
    const std::string words = m_sentenceDecoder->Hypothesis();
    if (IsWholeSentence(words)) {
        KeepCompetitionAhead(words);
    }
}

void SentenceRecognizer::HearALongPause()
{
    if (!JudgingFromTheLog() || m_sentenceDecoder->FrameCount() - LoopResumeFrame() < kLoopLagWorthHearingFrames) {
        return;
    }
    // Words that are no sentence are rejected at the end without the loop.
    const std::string words = m_sentenceDecoder->Hypothesis();
    if (m_sentences.count(words) == 0) {
        return;
    }
    // Judge has the loop hear the pause.
    if (!Judge(words).empty()) {
        KeepCompetitionAhead(words);
    }
}

void SentenceRecognizer::KeepCompetitionAhead(const std::string& words)
{
    // Only where the log holds every frame of the sentence's span: a search
    // over part of it would be kept for the end under another span and
    // never used.
    if (LogHolds(SentenceSpan())) {
        std::string heard;
        CompetitorTakesAPlace(words, heard);
    }
}

bool SentenceRecognizer::JudgingFromTheLog() const
{
    return m_inUtterance && !m_endedEarly && !m_holdingBack && m_loopHearsLog;
}

int SentenceRecognizer::LoopResumeFrame() const
{
    // The loop's path through the frames long past stays as it was, so the
    // search goes on from where the last one's last segment began (in the
    // pause the utterance was judged at), not from the first frame: an
    // utterance judged at many pauses is searched about once.
    return m_loopPath.empty() ? 0 : m_loopPath.back().firstFrame;
}

bool SentenceRecognizer::TryEndAtSentence()
{
    if (!m_inUtterance || m_endedEarly) {
        return false;
    }
    if (m_holdingBack) {
        StartDecoding(); // a short sentence: its mean is what was heard
        if (!m_inUtterance) {
            return false;
        }
    }
    const std::string words = m_sentenceDecoder->Hypothesis();
    if (!IsWholeSentence(words)) {
        return false;
    }
    std::vector<Hypothesis> hypotheses = Judge(words);
    if (hypotheses.empty()) {
        return false;
    }
    // What was heard is a whole sentence that the free phones let by and that
    // nothing continues: the utterance ends here, and the competitors have
    // the last word.
    EndSearches();
    m_earlyHypotheses = HeldAgainstCompetitors(std::move(hypotheses), words);
    m_endedEarly = true;
    return true;
}

void SentenceRecognizer::EndSearches()
{
    m_sentenceDecoder->EndUtterance();
    m_loopDecoder->EndUtterance();
}

void SentenceRecognizer::AbandonUtterance()
{
    if (IsOpen()) {
        EndSearches();
        m_senoneLogs->Clear();
    }
    m_inUtterance = false;
    m_holdingBack = false;
    m_endedEarly = false;
    m_pendingCepstra.clear();
}

std::vector<Hypothesis> SentenceRecognizer::EndUtterance()
{
    if (!m_inUtterance) {
        m_lastDecision = "no utterance";
        return {};
    }
    m_inUtterance = false;
    if (m_endedEarly) {
        // The decision was made, and logged into m_lastDecision, at the pause.
        m_endedEarly = false;
        return std::move(m_earlyHypotheses);
    }
    if (m_holdingBack) {
        StartDecoding();
        m_inUtterance = false;
    }
    EndSearches();
    const std::string words = m_sentenceDecoder->Hypothesis();
    return HeldAgainstCompetitors(Judge(words), words);
}

std::vector<Hypothesis> SentenceRecognizer::Judge(const std::string& words)
{
    std::vector<Hypothesis> hypotheses;
    const auto sentence = m_sentences.find(words);
    if (sentence == m_sentences.end()) {
        m_lastDecision = "rejected: the grammar found no whole sentence (\"" + words + "\")";
        return hypotheses;
    }
    std::vector<PathSegment> path = m_sentenceDecoder->Segments();
    for (PathSegment& segment : path) {
        segment.energy = MeanEnergy(segment.firstFrame, segment.lastFrame);
        segment.closedClass = !segment.filler && CompetingWords::InClosedClass(BaseWord(segment.word));
    }
    std::vector<LoopSegment> loop;
    for (const PathSegment& segment : LoopPath()) {
        loop.push_back({segment.firstFrame, segment.lastFrame, segment.acousticScore});
    }
    const std::vector<double> deficits = m_scorer.SegmentDeficits(path, loop);
    const int score = m_scorer.ScoreDeficits(path, deficits);
    m_lastDecision = (score >= UtteranceScorer::kAcceptScore ? "accepted \"" : "rejected \"") + words +
                     "\" with " + std::to_string(score) + ":";
    for (std::size_t index = 0; index < path.size(); ++index) {
        char detail[96];
        std::snprintf(detail, sizeof detail, " %s=%.1f/%.0f", path[index].word.c_str(), deficits[index],
                      static_cast<double>(path[index].energy));
        m_lastDecision += detail;
    }
    if (score < UtteranceScorer::kAcceptScore) {
        return hypotheses;
    }
    const auto StreamFrame = [this](std::uint32_t frame) {
        return frame < m_streamFrame.size() ? static_cast<std::uint32_t>(m_streamFrame[frame]) : frame;
    };
    std::uint32_t firstFrame = 0;
    std::uint32_t lastFrame = 0;
    std::uint32_t wordCount = 0;
    for (const PathSegment& segment : path) {
        if (!segment.filler) {
            firstFrame = wordCount == 0 ? static_cast<std::uint32_t>(segment.firstFrame) : firstFrame;
            lastFrame = static_cast<std::uint32_t>(segment.lastFrame);
            ++wordCount;
        }
    }
    for (const SentenceEntry& entry : sentence->second) {
        if (hypotheses.size() == kMaxHypotheses) {
            break;
        }
        hypotheses.push_back({entry.outputText, entry.startRule, score,
                              m_startTimeMs + StreamFrame(firstFrame) * kMsPerDecoderFrame,
                              m_startTimeMs + (StreamFrame(lastFrame) + 1) * kMsPerDecoderFrame, wordCount});
    }
    return hypotheses;
}

float SentenceRecognizer::MeanEnergy(int firstFrame, int lastFrame) const
{
    double energy = 0.0;
    int counted = 0;
    for (int frame = std::max(firstFrame, 0); frame <= lastFrame && frame < static_cast<int>(m_frameEnergy.size());
         ++frame) {
        if (m_frameEnergy[static_cast<std::size_t>(frame)] != kNoEnergy) {
            energy += m_frameEnergy[static_cast<std::size_t>(frame)];
            ++counted;
        }
    }
    return counted > 0 ? static_cast<float>(energy / counted) : kNoEnergy;
}

void SentenceRecognizer::ApplyProfile(const SpeakerProfile& profile)
{
    if (profile.cepstralMean.size() == kCepstralSize) {
        m_profileMean = profile.cepstralMean;
        m_profileWeightFrames = std::min(static_cast<double>(profile.adaptedMs) / 10.0, kMaxProfileWeightFrames);
    } else {
        m_profileMean = m_typicalMean;
        m_profileWeightFrames = m_typicalMean.empty() ? 0.0 : kTypicalMeanWeightFrames;
    }
}

bool SentenceRecognizer::TeachProfile(SpeakerProfile& profile) const
{
    // The mean of the utterance's opening, blended with the profile as the
    // searches' start was: what the next attempt starts from then matches
    // what this one started from. Not the decoders' running mean, which
    // counts the start estimate as 500 frames and its frames once more, nor
    // the whole utterance's, which the silence after the words pulls away
    // from the speech.
    if (m_openingFrames == 0) {
        return false;
    }
    profile.cepstralMean = EstimatedMean();
    profile.adaptedMs =
        platform::SaturatingAdd(profile.adaptedMs, static_cast<std::uint64_t>(m_utteranceFrames) * kMsPerDecoderFrame);
    return true;
}

} // namespace lhengine
