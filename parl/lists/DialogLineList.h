#pragma once

#include <cstdint>
#include <vector>

#include "lists/SentenceList.h"
#include "platform/Types.h"

// One line of a dialog as the two dialog pages show it. The texts point into
// the open lesson's pool (or at constant texts); the rectangles are written
// by the page's layout pass, in the pane coordinates of that pass, and read
// by its hit test.
struct DialogLineItem {
    std::int32_t side = 0; // 1 speaker A (even positions), 2 speaker B (odd)
    const char16_t* text = nullptr;
    const char16_t* secondText = nullptr;
    COLORREF colour = kColourNotJudged;
    std::int32_t visual = kVisualNone;
    std::int32_t recordIcon = 0; // 8 enabled, 9 disabled, anything else: none
    std::int32_t msPerChar = 0;
    COLORREF savedColour = 0;
    std::int32_t learner = 0; // dialog test: 1 for the learner's lines
    RECT iconRect{};
    RECT labelRect{};
    RECT textRect{};
    RECT secondRect{};
    RECT recordRect{};
    RECT recordRowRest{};
};

using DialogLineList = std::vector<DialogLineItem>;

// The lines of dialog training and of the dialog test. Each is filled and
// changed only by its controller and read by its page; positions are the
// line indices of every event and page operation. GUI thread.
extern DialogLineList TrainingLineList;
extern DialogLineList TestLineList;

// The training page shows the Chinese translations: a copy of the progress
// value TrainingShowChinese.
extern bool TrainingTranslationShown;

// The line at `index`, or null outside the list.
DialogLineItem* LineAt(DialogLineList& lines, int index);

// Line `i` shows `visual` and every other line no icon.
void MarkTrainingLinePlaying(int i);
void MarkTrainingLineListening(int i);
void MarkTrainingLineMicGrey(int i);
void MarkTrainingLineRecordPlaying(int i);
// Bright icons of line i turn grey, grey ones bright; other lines stay.
void PauseTrainingLineVisual(int i);
void ResumeTrainingLineVisual(int i);

// Line i becomes the active line, keeping the colour it had unless it was
// active already.
void HighlightDialogLine(DialogLineList& lines, int i);

// Learner lines of the dialog test in all and those passed, for the page's
// test counter.
void CountPassedTestLines(int* passed, int* total);
