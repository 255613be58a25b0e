#include "lists/DialogLineList.h"

DialogLineList TrainingLineList;
DialogLineList TestLineList;
bool TrainingTranslationShown = false;

DialogLineItem* LineAt(DialogLineList& lines, int index)
{
    if (index < 0 || index >= static_cast<int>(lines.size())) {
        return nullptr;
    }
    return &lines[static_cast<std::size_t>(index)];
}

namespace {

void ShowOnly(int i, std::int32_t visual)
{
    for (std::size_t index = 0; index < TrainingLineList.size(); ++index) {
        TrainingLineList[index].visual = static_cast<int>(index) == i ? visual : kVisualNone;
    }
}

} // namespace

void MarkTrainingLinePlaying(int i) { ShowOnly(i, kVisualEarphone); }
void MarkTrainingLineListening(int i) { ShowOnly(i, kVisualMicrophone); }
void MarkTrainingLineMicGrey(int i) { ShowOnly(i, kVisualMicrophoneGrey); }
void MarkTrainingLineRecordPlaying(int i) { ShowOnly(i, kVisualTape); }

void PauseTrainingLineVisual(int i)
{
    DialogLineItem* item = LineAt(TrainingLineList, i);
    if (item == nullptr) {
        return;
    }
    switch (item->visual) {
    case kVisualMicrophone:
    case kVisualMicrophoneGrey: item->visual = kVisualMicrophoneGrey; break;
    case kVisualEarphone:
    case kVisualEarphoneGrey: item->visual = kVisualEarphoneGrey; break;
    case kVisualTape:
    case kVisualTapeGrey: item->visual = kVisualTapeGrey; break;
    default: break;
    }
}

void ResumeTrainingLineVisual(int i)
{
    DialogLineItem* item = LineAt(TrainingLineList, i);
    if (item == nullptr) {
        return;
    }
    switch (item->visual) {
    case kVisualMicrophone:
    case kVisualMicrophoneGrey: item->visual = kVisualMicrophone; break;
    case kVisualEarphone:
    case kVisualEarphoneGrey: item->visual = kVisualEarphone; break;
    case kVisualTape:
    case kVisualTapeGrey: item->visual = kVisualTape; break;
    default: break;
    }
}

void HighlightDialogLine(DialogLineList& lines, int i)
{
    DialogLineItem* item = LineAt(lines, i);
    if (item != nullptr && item->colour != kColourActive) {
        item->savedColour = item->colour;
        item->colour = kColourActive;
    }
}

void CountPassedTestLines(int* passed, int* total)
{
    *passed = 0;
    *total = 0;
    for (const DialogLineItem& item : TestLineList) {
        if (item.learner == 0) {
            continue;
        }
        ++*total;
        if (item.colour == kColourPassed) {
            ++*passed;
        }
    }
}
