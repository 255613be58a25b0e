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

// Voices that only say sentences again and again, so that they leave the
// rest of the corpus as it is.
const std::vector<CorpusVoice>& RepeatingVoices();
