#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lhengine {

// The acoustic-model file: a small text manifest that names the model
// folder and the pronouncing dictionary.
//
//   quorvellan-acoustic-model 1
//   model /usr/share/pocketsphinx/model/en-us/en-us
//   dictionary /usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict
//   sample-rate 16000
//   cepstral-mean 47.1 -3.2 ...
//
// The cepstral mean (optional, 13 values) is that of typical speech through
// the model's front end: a new speaker's first utterance starts from it.
struct ModelManifest {
    std::string modelFolder;
    std::string dictionaryPath;
    int sampleRate = 16000;
    std::vector<float> cepstralMean;
};

bool ParseModelManifest(std::string_view text, ModelManifest& manifest, std::string& error);

} // namespace lhengine
