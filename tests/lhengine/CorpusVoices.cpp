#include "CorpusVoices.h"

namespace {

using testsupport::Synthesiser;

} // namespace

// espeak-ng variants at several speeds (its default voice among them), the
// Festival speaker, and sox transforms of pitch (cents), tempo and room echo
// over both. The first four are the learners the table has always had. The
// flite voices, statistical voices trained on recordings of real speakers,
// come closest to a human.
const std::vector<CorpusVoice>& CorpusVoices()
{
    static const std::vector<CorpusVoice> voices = {
        {"espeak m1/135", {"en-us+m1", 135}, false},
        {"espeak m1/170", {"en-us+m1", 170}, false},
        {"espeak f2/135", {"en-us+f2", 135}, false},
        {"espeak f2/170", {"en-us+f2", 170}, false},
        {"espeak m3 low, room", {"en-us+m3", 150, Synthesiser::EspeakNg, {"pitch", "-250", "gain", "-6", "reverb", "35", "norm", "-3"}},
         false},
        {"espeak f4 slow", {"en-us+f4", 160, Synthesiser::EspeakNg, {"tempo", "0.85"}}, false},
        {"festival ked", {"voice_ked_diphone", 0, Synthesiser::Festival, {}}, false},
        // espeak-ng's default voice, as it stands: exact zeros inside its
        // speech (stop closures, between sentences), which no microphone gives.
        {"espeak en", {"en", 175}, false},
        {"festival ked high, fast, room",
         {"voice_ked_diphone", 0, Synthesiser::Festival, {"pitch", "350", "tempo", "1.1", "gain", "-6", "reverb", "50", "norm", "-3"}},
         true},
        {"espeak m7 low", {"en-us+m7", 145, Synthesiser::EspeakNg, {"pitch", "-150"}}, true},
        {"espeak f5 room", {"en-us+f5", 155, Synthesiser::EspeakNg, {"gain", "-6", "reverb", "60", "norm", "-3"}}, true},
        {"espeak m2 fast high", {"en-us+m2", 175, Synthesiser::EspeakNg, {"pitch", "200"}}, true},
        {"flite slt", {"slt", 0, Synthesiser::Flite, {}}, false},
        {"flite awb", {"awb", 0, Synthesiser::Flite, {}}, false},
        {"flite rms", {"rms", 0, Synthesiser::Flite, {}}, true},
    };
    return voices;
}

// espeak-ng's f2 and f5 variants at espeak-ng's own speed, as they stand: a
// new learner with either passes a first attempt and then falls behind. f5
// is held out like its room version.
const std::vector<CorpusVoice>& RepeatingVoices()
{
    static const std::vector<CorpusVoice> voices = {
        {"espeak f2", {"en-us+f2", 175}, false},
        {"espeak f5", {"en-us+f5", 175}, true},
    };
    return voices;
}
