#include "PocketsphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/fsg_model.h>

#include <cstdio>
#include <mutex>

#include "SenoneLogWindow.h"

namespace lhengine {

namespace {

// PocketSphinx logs to the standard error by default; the engine has its
// own log.
void SilenceDecoderLog()
{
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

bool IsFiller(const char* word)
{
    return word[0] == '<' || word[0] == '[' || word[0] == '+';
}

} // namespace

std::string BaseWord(const std::string& word)
{
    const std::size_t variant = word.find('(');
    return variant == std::string::npos ? word : word.substr(0, variant);
}

std::unique_ptr<PocketsphinxDecoder> PocketsphinxDecoder::Create(const std::string& modelFolder, int sampleRate,
                                                                 std::string& error, const std::string& senoneLogFolder)
{
    SilenceDecoderLog();
    const std::string rate = std::to_string(sampleRate);
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", modelFolder.c_str(), "-dict", "/dev/null",
                                   "-samprate", rate.c_str(), "-compallsen", "yes",
                                   // The hypothesis is the Viterbi path, the same during a pause and at
                                   // the end; a lattice pass would only cost time.
                                   "-bestpath", "no",
                                   // Beams wider than the defaults (1e-48, 1e-48, 7e-29): a voice far
                                   // from the model's (pitched low or high, in a reverberant room) fits
                                   // every path poorly, and the default beams pruned the path of the
                                   // sentence said in a third of the correct attempts that failed. The
                                   // searches are small (one lesson's sentences, one phone loop), so
                                   // the wider beams cost little.
                                   "-beam", "1e-80", "-pbeam", "1e-80", "-wbeam", "1e-60", nullptr);
    if (config == nullptr) {
        error = "the decoder settings were refused";
        return nullptr;
    }
    if (!senoneLogFolder.empty()) {
        cmd_ln_set_str_r(config, "-senlogdir", senoneLogFolder.c_str());
    }
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (decoder == nullptr) {
        error = "the acoustic model in \"" + modelFolder + "\" could not be loaded";
        return nullptr;
    }
    return std::unique_ptr<PocketsphinxDecoder>(new PocketsphinxDecoder(decoder));
}

PocketsphinxDecoder::PocketsphinxDecoder(ps_decoder_s* decoder) : m_decoder(decoder) {}

PocketsphinxDecoder::~PocketsphinxDecoder()
{
    if (m_inUtterance) {
        ps_end_utt(m_decoder);
    }
    ps_free(m_decoder);
}

bool PocketsphinxDecoder::AddWord(const std::string& name, const std::string& phones)
{
    if (m_words.count(name) != 0) {
        return true;
    }
    if (ps_add_word(m_decoder, name.c_str(), phones.c_str(), FALSE) < 0) {
        return false;
    }
    m_words.insert(name);
    return true;
}

bool PocketsphinxDecoder::AddWord(const std::string& word, const std::vector<std::string>& pronunciations)
{
    for (std::size_t index = 0; index < pronunciations.size(); ++index) {
        const std::string name = index == 0 ? word : word + "(" + std::to_string(index + 1) + ")";
        if (!AddWord(name, pronunciations[index])) {
            return false;
        }
    }
    return true;
}

fsg_model_s* PocketsphinxDecoder::NewGrammar(const char* name, float languageWeight, int stateCount)
{
    return fsg_model_init(name, ps_get_logmath(m_decoder), languageWeight, stateCount);
}

bool PocketsphinxDecoder::UseGrammar(const char* name, fsg_model_s* grammar)
{
    const bool set = ps_set_fsg(m_decoder, name, grammar) == 0 && ps_set_search(m_decoder, name) == 0;
    fsg_model_free(grammar); // the decoder holds its own reference
    return set;
}

bool PocketsphinxDecoder::SelectGrammar(const char* name)
{
    return !m_inUtterance && ps_set_search(m_decoder, name) == 0;
}

float PocketsphinxDecoder::LanguageWeight() const
{
    return cmd_ln_float32_r(ps_get_config(m_decoder), "-lw");
}

logmath_s* PocketsphinxDecoder::LogMath() const
{
    return ps_get_logmath(m_decoder);
}

bool PocketsphinxDecoder::StartUtterance()
{
    if (m_inUtterance) {
        EndUtterance();
    }
    // A fresh stream for every utterance: frames are numbered from 0 and the
    // front end's noise and voice tracking start anew, so that two decoders,
    // or one decoding again, see the same frames under the same numbers.
    m_inUtterance = ps_start_stream(m_decoder) == 0 && ps_start_utt(m_decoder) == 0;
    return m_inUtterance;
}

bool PocketsphinxDecoder::ProcessCepstra(float** frames, int frameCount)
{
    static_assert(sizeof(mfcc_t) == sizeof(float), "the decoder's cepstra are floats");
    return m_inUtterance && (frameCount == 0 || ps_process_cep(m_decoder, frames, frameCount, FALSE, FALSE) >= 0);
}

bool PocketsphinxDecoder::EndUtterance()
{
    if (!m_inUtterance) {
        return false;
    }
    m_inUtterance = false;
    return ps_end_utt(m_decoder) == 0;
}

bool PocketsphinxDecoder::DecodeSenoneLog(const std::string& path, int firstFrame, int maxFrames)
{
    if (m_inUtterance) {
        return false;
    }
    std::string window;
    if (!SenoneLogWindow(path, firstFrame, maxFrames, window)) {
        return false;
    }
    FILE* log = fmemopen(window.data(), window.size(), "rb");
    if (log == nullptr) {
        return false;
    }
    const bool decoded = ps_decode_senscr(m_decoder, log) >= 0;
    std::fclose(log);
    return decoded;
}

std::string PocketsphinxDecoder::Hypothesis() const
{
    int32 score = 0;
    const char* hypothesis = ps_get_hyp(m_decoder, &score);
    return hypothesis != nullptr ? hypothesis : "";
}

std::vector<PathSegment> PocketsphinxDecoder::Segments() const
{
    std::vector<PathSegment> segments;
    for (ps_seg_t* segment = ps_seg_iter(m_decoder); segment != nullptr; segment = ps_seg_next(segment)) {
        PathSegment entry;
        const char* word = ps_seg_word(segment);
        entry.word = word != nullptr ? word : "";
        entry.filler = word == nullptr || IsFiller(word);
        ps_seg_frames(segment, &entry.firstFrame, &entry.lastFrame);
        int32 acoustic = 0;
        int32 language = 0;
        int32 backoff = 0;
        ps_seg_prob(segment, &acoustic, &language, &backoff);
        entry.acousticScore = acoustic;
        segments.push_back(std::move(entry));
    }
    return segments;
}

int PocketsphinxDecoder::FrameCount() const
{
    // The library counts one frame more than it has searched.
    return ps_get_n_frames(m_decoder) - 1;
}

bool PocketsphinxDecoder::SetCepstralMean(const std::vector<float>& mean)
{
    feat_t* features = ps_get_feat(m_decoder);
    if (features == nullptr || features->cmn_struct == nullptr ||
        mean.size() != static_cast<std::size_t>(features->cmn_struct->veclen)) {
        return false;
    }
    std::vector<mfcc_t> values(mean.begin(), mean.end());
    cmn_live_set(features->cmn_struct, values.data());
    return true;
}

} // namespace lhengine
