#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UtteranceScorer.h"

struct ps_decoder_s;
struct fsg_model_s;
struct logmath_s;

namespace lhengine {

// One PocketSphinx decoder over the acoustic model, with an empty
// dictionary that the owner fills with the words its grammar needs, and
// finite-state grammars, one searched at a time. Every senone is scored in
// every frame, so the acoustic scores of two decoders fed the same audio can
// be compared.
class PocketsphinxDecoder {
public:
    // With a senone log folder, each utterance's senone scores are written
    // there, one file an utterance, for DecodeSenoneLog.
    static std::unique_ptr<PocketsphinxDecoder> Create(const std::string& modelFolder, int sampleRate,
                                                      std::string& error, const std::string& senoneLogFolder = {});
    ~PocketsphinxDecoder();
    PocketsphinxDecoder(const PocketsphinxDecoder&) = delete;
    PocketsphinxDecoder& operator=(const PocketsphinxDecoder&) = delete;

    // Adds a word (a name such as "to(2)" is an alternate pronunciation of
    // "to"); a word already known is left as it is.
    bool AddWord(const std::string& name, const std::string& phones);
    // Adds a word said these ways: the first under its own name, the others
    // as its alternates ("to(2)", "to(3)").
    bool AddWord(const std::string& word, const std::vector<std::string>& pronunciations);
    // A new grammar with this language weight; the decoder keeps it.
    fsg_model_s* NewGrammar(const char* name, float languageWeight, int stateCount);
    // Hands the grammar to the decoder and makes it the one searched; a
    // grammar of the same name is replaced.
    bool UseGrammar(const char* name, fsg_model_s* grammar);
    // Makes the grammar handed over by that name the one searched again.
    bool SelectGrammar(const char* name);
    float LanguageWeight() const;
    logmath_s* LogMath() const;

    // Starts an utterance on a fresh stream (frames numbered from 0).
    bool StartUtterance();
    // Feeds cepstra computed elsewhere with the decoder's own settings
    // (SentenceRecognizer computes them once for both of its searches).
    bool ProcessCepstra(float** frames, int frameCount);
    bool EndUtterance();
    bool InUtterance() const { return m_inUtterance; }
    // Searches the current grammar over senone scores logged by another
    // decoder, from that frame on (at most maxFrames of them), as one
    // utterance (its frames numbered from 0). The log written during an
    // utterance lacks what the library still buffers: the last frame, or
    // part of it.
    bool DecodeSenoneLog(const std::string& path, int firstFrame, int maxFrames = std::numeric_limits<int>::max());

    // The best path so far (words, alternates folded), or at the end.
    std::string Hypothesis() const;
    // The best path's segments after EndUtterance; words keep their
    // alternate mark ("to(3)"), fillers are marked.
    std::vector<PathSegment> Segments() const;
    // Frames searched in this utterance (or the last one).
    int FrameCount() const;

    ps_decoder_s* Raw() const { return m_decoder; }

    bool SetCepstralMean(const std::vector<float>& mean);

private:
    explicit PocketsphinxDecoder(ps_decoder_s* decoder);

    ps_decoder_s* m_decoder;
    std::set<std::string> m_words;
    bool m_inUtterance = false;
};

// "to(3)" -> "to"
std::string BaseWord(const std::string& word);

} // namespace lhengine
