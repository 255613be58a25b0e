/*
 * Holds the training and test dialog line lists and changes the visual or highlight of one line by
 * index. Any index out of range is ignored. CountPassedTestLines counts the learner's test lines
 * and how many of them passed.
 */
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

void MarkTrainingLinePlaying(int i) { ShowVisualOnly(TrainingLineList, i, kVisualEarphone); }
void MarkTrainingLineListening(int i) { ShowVisualOnly(TrainingLineList, i, kVisualMicrophone); }
void MarkTrainingLineMicGrey(int i) { ShowVisualOnly(TrainingLineList, i, kVisualMicrophoneGrey); }
void MarkTrainingLineRecordPlaying(int i) { ShowVisualOnly(TrainingLineList, i, kVisualTape); }

void PauseTrainingLineVisual(int i)
{
    if (auto* item = LineAt(TrainingLineList, i)) {
        item->visual = PausedVisual(item->visual);
    }
}

void ResumeTrainingLineVisual(int i)
{
    if (auto* item = LineAt(TrainingLineList, i)) {
        item->visual = ResumedVisual(item->visual);
    }
}

void HighlightDialogLine(DialogLineList& lines, int i)
{
    if (DialogLineItem* item = LineAt(lines, i)) {
        HighlightLine(*item);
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
        // A line heard again keeps its verdict until it gets a new one.
        const COLORREF verdict = item.colour == kColourActive ? item.savedColour : item.colour;
        if (verdict == kColourPassed) {
            ++*passed;
        }
    }
}
