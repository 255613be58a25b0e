#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContextFile.h"
#include "ModelManifest.h"
#include "PocketsphinxDecoder.h"
#include "PronouncingDictionary.h"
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
// contexts. Two decoders hear the same audio while it is spoken: one
// searches the grammar of the sentences, the other a free phone loop; at the
// end the best sentence is kept only when every stretch of it fits the audio
// about as well as the free phones do (UtteranceScorer).
//
// The decoders normalise by a cepstral mean. The first half second of
// voiced speech of every utterance is held back until its own mean is
// known; that mean, weighed against the speaker profile's, starts the
// decoding. While the profile is still young (a new speaker), an utterance
// whose whole mean turns out far from the one the decoders started with is
// decoded once more with it.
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
    // Called in a pause: ends the utterance when what was heard so far is a
    // whole sentence that is accepted (true); EndUtterance then gives its
    // hypotheses. Otherwise the searches go on where they were.
    bool TryEndAtSentence();
    // Ends the utterance; the accepted hypotheses, best first (at most five).
    std::vector<Hypothesis> EndUtterance();
    void AbandonUtterance();

    // The profile's mean weighs in with its amount of speech.
    void ApplyProfile(const SpeakerProfile& profile);
    // The cepstral mean learnt so far (empty when unknown).
    std::vector<float> CepstralMean() const;

    // A line about the last utterance's decision, for the log.
    const std::string& LastDecision() const { return m_lastDecision; }

private:
    struct SentenceEntry {
        std::string outputText;
        std::string startRule;
    };
    bool AddWordsOf(const ContextData& context, std::string& error);
    bool BuildGrammar();
    void Estimate(const std::int16_t* samples, std::size_t count);
    // The utterance's mean so far, weighed against the profile's.
    std::vector<float> EstimatedMean() const;
    // Starts the decoders with the estimated mean and feeds them what was
    // held back.
    void StartDecoding();
    // Decodes the whole utterance again when its mean moved too far.
    void DecodeAgainIfTheMeanMoved();
    // Scores the ended searches: the accepted hypotheses, best first.
    std::vector<Hypothesis> Judge();
    // The mean log energy of the frames (very low when unknown).
    float MeanEnergy(int firstFrame, int lastFrame) const;

    std::shared_ptr<const PronouncingDictionary> m_dictionary;
    std::unique_ptr<PocketsphinxDecoder> m_sentenceDecoder;
    std::unique_ptr<PocketsphinxDecoder> m_loopDecoder;
    // Word sequence ("nice to meet you") -> the sentences that say it.
    std::map<std::string, std::vector<SentenceEntry>> m_sentences;
    UtteranceScorer m_scorer;
    bool m_inUtterance = false;
    std::uint32_t m_startTimeMs = 0;

    fe_s* m_estimator = nullptr; // computes cepstra as the decoders will
    std::vector<float> m_profileMean;
    double m_profileWeightFrames = 0.0;
    std::vector<double> m_utteranceSum;
    int m_utteranceFrames = 0;
    bool m_holdingBack = false;
    std::size_t m_heldBackSamples = 0;
    std::vector<std::int16_t> m_utteranceAudio;
    // Log energy (the first cepstral coefficient) of every frame the
    // decoders see, in their frame numbering.
    std::vector<float> m_frameEnergy;
    int m_nextFrameNumber = 0;
    std::vector<float> m_startMean;
    bool m_decodedAgain = false;
    bool m_endedEarly = false;
    std::vector<Hypothesis> m_earlyHypotheses;
    std::string m_lastDecision;
};

} // namespace lhengine
