#pragma once

#include <string>
#include <vector>

#include "SpeechSynthesis.h"

// The voices of the accuracy corpus. A held-out voice is never part of the
// tuning corpus: the figures on it show how the judge does on speech it was
// not fitted to.
struct CorpusVoice {
    std::string label;
    testsupport::Voice voice;
    bool heldOut = false;
};

const std::vector<CorpusVoice>& CorpusVoices();
