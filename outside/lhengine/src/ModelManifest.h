#pragma once

#include <string>
#include <string_view>

namespace lhengine {

// The acoustic-model file: a small text manifest that names the model
// folder and the pronouncing dictionary.
//
//   quorvellan-acoustic-model 1
//   model /usr/share/pocketsphinx/model/en-us/en-us
//   dictionary /usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict
//   sample-rate 16000
struct ModelManifest {
    std::string modelFolder;
    std::string dictionaryPath;
    int sampleRate = 16000;
};

bool ParseModelManifest(std::string_view text, ModelManifest& manifest, std::string& error);

} // namespace lhengine
