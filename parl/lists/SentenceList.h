#pragma once

#include <cstdint>
#include <vector>

#include "lists/LineMarks.h"
#include "platform/Types.h"

// One sentence of the key-sentence practice or test list. The texts point
// into the open lesson's pool; the rectangles are written by the list
// window's layout pass and read by its hit test.
struct SentenceItem {
    std::int32_t number = 0;
    const char16_t* text = nullptr;
    const char16_t* english = nullptr;
    const char16_t* hint = nullptr;
    const char16_t* chinese = nullptr;
    COLORREF colour = kColourNotJudged;
    std::int32_t hintLevel = 0;
    std::int32_t visual = kVisualNone;
    std::int32_t recordButton = kRecordButtonNotSet;
    std::int32_t msPerChar = 0;
    COLORREF savedColour = 0;
    std::int32_t recordIndex = 0;
    std::int32_t sortKey = 0;
    RECT iconRect{};
    RECT numberRect{};
    RECT textRect{};
    RECT secondRect{};
    RECT recordRect{};
    RECT pauseRect{};
};

// The process-wide sentence list, rebuilt by practice and test at each start.
extern std::vector<SentenceItem> SentenceList;

// Item i of SentenceList, or null when i is not one of its positions.
SentenceItem* SentenceAt(int i);

// Item markers; i is a position in SentenceList, ignored when outside it.
void MarkSentencePassed(int i);
void MarkSentenceFailed(int i);
void HighlightSentence(int i);
void MarkSentencePlaying(int i);
void MarkSentenceListening(int i);
void MarkSentenceRecordPlaying(int i);
// Grey microphone on item i, no icon on the others.
void MarkSentenceResult(int i);
void PauseSentenceVisual(int i);
void ResumeSentenceVisual(int i);

// What the key-sentence test's second line shows, by an item's hintLevel.
enum HintLevel : std::int32_t {
    kHintTranslation = 1,
    kHintText = 2,
    kHintEnglish = 3,
    kHintPassed = 4, // the translation, in the passed colour
};

// Test markers. A passed item is grey and shows no icon. A failed one is red
// and shows no icon; its hint goes back to the translation at the third
// failure in a row (`retries`).
void MarkTestSentencePassed(int i);
void MarkTestSentenceFailed(int i, int retries);

// What the key-sentence test counter shows: every item, and those passed.
void CountPassedSentences(int* passed, int* total);

// The practice order: higher sort key first, then file order.
bool CompareSentenceItems(const SentenceItem& a, const SentenceItem& b);
