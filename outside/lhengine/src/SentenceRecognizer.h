#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CompetingWords.h"
#include "ContextFile.h"
#include "ModelManifest.h"
#include "PocketsphinxDecoder.h"
#include "PronouncingDictionary.h"
#include "SenoneLogFolder.h"
#include "SpeakerProfile.h"
#include "UtteranceScorer.h"

struct fe_s;

namespace lhengine {

struct Hypothesis {
    std::string outputText;
    std::string startRule;
    int score = 0;
    std::uint32_t beginTimeMs = 0;
    std::uint32_t endTimeMs = 0;
    std::uint32_t wordCount = 0;
};

// Recognises one utterance at a time against the sentences of the loaded
// contexts. Two searches hear the same cepstra, computed once, while the
// utterance is spoken: one through the grammar of the sentences, one through
// a free phone loop. A sentence is accepted only when every stretch of it
// fits the audio about as well as the free phones do (UtteranceScorer), and
// then only when no competitor takes the place of one of its words as the
// utterance is heard once more through that sentence alone, with every word
// beside the words a learner may say in its place (CompetingWords). The
// competitors never enter the sentence search, so they cannot cost it a
// path it would have found without them; and that last hearing runs on the
// phone loop's decoder once its search is over, so it needs no acoustic
// model of its own. It hears the senone scores the phone loop logged (in the
// user's runtime folder), so no frame is scored twice; without a log it
// scores the frames of the sentence's words again.
//
// The searches normalise by a cepstral mean. The first half second of
// voiced speech of every utterance is held back until its own mean is
// known; that mean, weighed against the speaker profile's (or, for a new
// speaker, the model's mean of typical speech), starts the searches, which
// then run on as the audio comes: nothing is decoded twice.
class SentenceRecognizer {
public:
    SentenceRecognizer() = default;
    ~SentenceRecognizer();
    SentenceRecognizer(const SentenceRecognizer&) = delete;
    SentenceRecognizer& operator=(const SentenceRecognizer&) = delete;

    bool Open(const ModelManifest& manifest, std::shared_ptr<const PronouncingDictionary> dictionary,
              std::string& error);
    bool IsOpen() const { return m_sentenceDecoder != nullptr; }

    // Replaces the grammar by the sentences of these contexts. On failure
    // (a word without pronunciation) the grammar is unchanged.
    bool SetContexts(const std::vector<std::shared_ptr<const ContextData>>& contexts, std::string& error);
    std::size_t SentenceCount() const { return m_sentences.size(); }

    // Starts the utterance at this audio time.
    void BeginUtterance(std::uint32_t startTimeMs);
    void Feed(const std::int16_t* samples, std::size_t count);
    bool InUtterance() const { return m_inUtterance; }
    // Called early in a pause: where what was heard so far may end the
    // utterance at TryEndAtSentence, or where much of it is still unheard by
    // the phone loop, the loop hears it now, so that only the rest is left
    // for it at the end of the pause or of the utterance.
    void HearThePause();
    // Called in every frame of such a pause after that, until the utterance
    // may end there: once the log holds the last frame the competition
    // needs, a whole sentence heard before the pause is held against its
    // competitors, so that the end of the pause finds the outcome kept.
    void HearTheSentenceEnd();
    // Called in a pause long enough to be the end of the utterance: where a
    // sentence was heard, the loop hears it, and if the loop lets it by it is
    // held against its competitors, so that the end has only what follows
    // to search.
    void HearALongPause();
    // Called in a pause: ends the utterance when what was heard so far is a
    // whole sentence that is accepted and that no longer sentence of the
    // contexts continues (true); EndUtterance then gives its hypotheses.
    // Otherwise the searches go on where they were.
    bool TryEndAtSentence();
    // Ends the utterance; the accepted hypotheses, best first (at most five).
    std::vector<Hypothesis> EndUtterance();
    void AbandonUtterance();

    // The profile's mean weighs in with its amount of speech; without one,
    // the model's mean of typical speech (when the manifest gives one).
    void ApplyProfile(const SpeakerProfile& profile);
    // After the utterance: the profile applied before it learns the mean of
    // the utterance's opening, weighed against its own as the utterance's
    // start was, and the utterance's time. False, the profile unchanged, when
    // nothing was heard.
    bool TeachProfile(SpeakerProfile& profile) const;

    // A line about the last utterance's decision, for the log.
    const std::string& LastDecision() const { return m_lastDecision; }

private:
    // A competitor as the competition grammar names it ("!had"), with the
    // penalty of its arc: how likely the slip is held to be, weighted as the
    // loop decoder weighs its grammars.
    struct CompetitorArc {
        std::string name;
        std::int32_t penalty = 0;
    };
    struct SentenceEntry {
        std::string outputText;
        std::string startRule;
    };
    // Adds the words of the context's sentences to the searches, and to the
    // vocabulary with their pronunciations.
    bool AddWordsOf(const ContextData& context, CompetingWords::Vocabulary& vocabulary, std::string& error);
    // Adds the competitors of the word (said these ways) to the loop
    // decoder's words; their arcs in the competition grammar.
    std::vector<CompetitorArc> AddCompetitorsOf(const std::string& word, const std::vector<std::string>& pronunciations,
                                              const CompetingWords::Vocabulary& vocabulary);
    // Adds a word of the sentences, said these ways, to both decoders.
    bool AddSentenceWord(const std::string& word, const std::vector<std::string>& pronunciations);
    bool BuildGrammar();
    // The sentences as a grammar for the sentence search.
    fsg_model_s* SentenceGrammar() const;
    // The sentence of these words, every word beside its competitors, as a
    // grammar for the loop decoder.
    fsg_model_s* CompetitionGrammar(const std::vector<std::string>& words) const;
    // Hears the utterance again through CompetitionGrammar; true when a
    // competitor took a word's place (heard: what the search found).
    bool CompetitorTakesAPlace(const std::string& words, std::string& heard);
    // Searches the loop decoder's grammar over the senone scores the
    // sentence search logged, the utterance so far from firstFrame to
    // lastFrame, without scoring a frame again. False when there is no log
    // holding every frame.
    bool SearchLoggedScores(int firstFrame, int lastFrame = std::numeric_limits<int>::max());
    // Searches the loop decoder's grammar over these frames of the
    // utterance's cepstra, scored again; false when there are none.
    bool HearCepstraAgain(int firstFrame, int lastFrame);
    // Frames of cepstra the searches have had so far.
    int CepstraFrames() const;
    struct FrameSpan {
        int first = 0;
        int last = -1;
        bool operator==(const FrameSpan& other) const { return first == other.first && last == other.last; }
    };
    // The sentence search's words and a margin of frames about them, which
    // may reach past the frames heard so far.
    FrameSpan SentenceSpanWanted() const;
    // That span within the frames heard so far.
    FrameSpan SentenceSpan() const;
    // The senone log holds every frame of the span.
    bool LogHolds(const FrameSpan& span) const;
    // The frame the phone loop's next search over the log starts from.
    int LoopResumeFrame() const;
    // The utterance goes on, its searches started, and the loop and the
    // competition are searched over the senone log.
    bool JudgingFromTheLog() const;
    // Before the utterance ends: holds these words against their
    // competitors where the log already holds their span, keeping the
    // outcome for the end.
    void KeepCompetitionAhead(const std::string& words);
    // The phone loop's path over the utterance so far: from the log, or
    // from the search that heard the utterance beside the sentence search
    // where there is no log.
    std::vector<PathSegment> LoopPath();
    // The hypotheses of the sentence of these words, or none when a
    // competitor takes the place of one of its words.
    std::vector<Hypothesis> HeldAgainstCompetitors(std::vector<Hypothesis> hypotheses, const std::string& words);
    // Computes the cepstra of the samples and passes them on.
    void Analyse(const std::int16_t* samples, std::size_t count);
    void TakeFrame(const float* cepstrum, int streamFrame);
    // The mean of the utterance's opening so far, weighed against the
    // profile's.
    std::vector<float> EstimatedMean() const;
    // Starts the searches with the estimated mean and feeds them what was
    // held back.
    void StartDecoding();
    void Decode(std::vector<float>& cepstra);
    // These words (the sentence search's hypothesis) are a whole sentence
    // that no longer sentence of the contexts goes on from.
    bool IsWholeSentence(const std::string& words) const;
    // Scores the searches as they stand, `words` being the sentence search's
    // hypothesis: the accepted hypotheses, best first.
    std::vector<Hypothesis> Judge(const std::string& words);
    void EndSearches();
    // The mean log energy of the frames (very low when unknown).
    float MeanEnergy(int firstFrame, int lastFrame) const;

    std::shared_ptr<const PronouncingDictionary> m_dictionary;
    std::unique_ptr<CompetingWords> m_competingWords;
    // Where the sentence search logs its senone scores (declared before the
    // decoders, so removed after the decoder that writes there is gone).
    std::unique_ptr<SenoneLogFolder> m_senoneLogs;
    // The phone loop and the competition are searched over that log after
    // the sentence search, which alone scores the frames as they come; with
    // no runtime folder the phone loop hears the utterance as it comes too.
    bool m_loopHearsLog = false;
    // The phone loop's path over the utterance as last searched from the log.
    std::vector<PathSegment> m_loopPath;
    // The competition as last searched in this utterance: the same words
    // over the same frames have the same outcome.
    struct Competition {
        std::string words;
        FrameSpan span;
        std::string heard;
        bool competitorWon = false;
    };
    std::optional<Competition> m_competition;
    // The span of the whole sentence heard before the pause the utterance
    // may end at, until the competition has been searched ahead over it.
    std::optional<FrameSpan> m_sentenceEndSpan;
    std::unique_ptr<PocketsphinxDecoder> m_sentenceDecoder;
    // The phone loop, and after it the competition of one sentence.
    std::unique_ptr<PocketsphinxDecoder> m_loopDecoder;
    // Word sequence ("nice to meet you") -> the sentences that say it.
    std::map<std::string, std::vector<SentenceEntry>> m_sentences;
    // Word sequences that begin a longer sentence ("is it far" of "is it far
    // from here").
    std::set<std::string> m_continued;
    // Word -> its competitors ("!had" for "have").
    std::map<std::string, std::vector<CompetitorArc>> m_competitorsOf;
    UtteranceScorer m_scorer;
    bool m_inUtterance = false;
    std::uint32_t m_startTimeMs = 0;

    fe_s* m_estimator = nullptr; // computes cepstra as the decoders would
    std::vector<float> m_typicalMean;
    std::vector<float> m_profileMean;
    double m_profileWeightFrames = 0.0;
    std::vector<double> m_openingSum; // of the first kEstimateFrames frames
    int m_openingFrames = 0;
    int m_utteranceFrames = 0;
    bool m_holdingBack = false;
    // Cepstra not yet searched, frame after frame, and all the searches
    // have had, for the competition; the mean the searches started from.
    std::vector<float> m_pendingCepstra;
    std::vector<float> m_utteranceCepstra;
    std::vector<float> m_startMean;
    // Log energy (the first cepstral coefficient) and the number in the
    // audio stream (10 ms frames) of every frame the searches see.
    std::vector<float> m_frameEnergy;
    std::vector<int> m_streamFrame;
    int m_nextStreamFrame = 0;
    bool m_endedEarly = false;
    std::vector<Hypothesis> m_earlyHypotheses;
    std::string m_lastDecision;
};

} // namespace lhengine
