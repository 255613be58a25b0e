#pragma once

#include <string>
#include <vector>

#include "LessonSource.h"

// What the sound synthesis needs of each model sentence, one small file per
// sound (<name>.txt: the voice role on the first line, the English text on
// the second). The build makes <name>.mp3 from <name>.txt, so a sound is made
// again exactly when its own text or role changed.
namespace course {

struct SpeechText {
    std::string name;
    std::string role; // "key", "A" or "B": the synthesis picks a voice per role
    std::string text;

    std::string Contents() const { return role + "\n" + text + "\n"; }
};

std::vector<SpeechText> SpeechTextsOf(const LessonSource& lesson);

// Writes the texts into `textFolder` (created if needed), leaving unchanged
// ones untouched, and removes the .txt files there and the .mp3 files in
// `soundFolder` (when not empty) that belong to no sound of the lesson any
// more. False with a reason when a file cannot be written or removed.
bool UpdateSpeechTexts(const std::vector<SpeechText>& texts, const std::string& textFolder,
                       const std::string& soundFolder, std::string& failure);

} // namespace course
