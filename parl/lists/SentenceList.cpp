/*
 * Keeps the process-wide sentence list and the markers, counter and sort order used on it. Each
 * marker looks its position up through SentenceAt, so a position outside the list changes nothing.
 * The icon markers give the named item its icon and set every other item to no icon, and the
 * counter judges passed items by colour alone.
 */
#include "lists/SentenceList.h"

std::vector<SentenceItem> SentenceList;

SentenceItem* SentenceAt(int i)
{
    // Negative and too-large positions both give null; comparing as int keeps -1 negative.
    if (i < 0 || i >= static_cast<int>(SentenceList.size())) {
        return nullptr;
    }
    return &SentenceList[static_cast<std::size_t>(i)];
}

void MarkSentencePassed(int i)
{
    if (SentenceItem* item = SentenceAt(i)) {
        item->colour = kColourPassed;
    }
}

void MarkSentenceFailed(int i)
{
    if (SentenceItem* item = SentenceAt(i)) {
        item->colour = kColourFailed;
    }
}

void HighlightSentence(int i)
{
    if (SentenceItem* item = SentenceAt(i)) {
        HighlightLine(*item);
    }
}

void MarkSentencePlaying(int i) { ShowVisualOnly(SentenceList, i, kVisualEarphone); }
void MarkSentenceListening(int i) { ShowVisualOnly(SentenceList, i, kVisualMicrophone); }
void MarkSentenceRecordPlaying(int i) { ShowVisualOnly(SentenceList, i, kVisualTape); }
void MarkSentenceResult(int i) { ShowVisualOnly(SentenceList, i, kVisualMicrophoneGrey); }

void PauseSentenceVisual(int i)
{
    if (auto* item = SentenceAt(i)) {
        item->visual = PausedVisual(item->visual);
    }
}

void ResumeSentenceVisual(int i)
{
    if (auto* item = SentenceAt(i)) {
        item->visual = ResumedVisual(item->visual);
    }
}

void MarkTestSentencePassed(int i)
{
    if (SentenceItem* item = SentenceAt(i)) {
        item->hintLevel = kHintPassed;
        item->colour = kColourPassed;
        item->visual = kVisualNone;
    }
}

void MarkTestSentenceFailed(int i, int retries)
{
    if (SentenceItem* item = SentenceAt(i)) {
        item->colour = kColourFailed;
        item->visual = kVisualNone;
        // Only the third failure itself resets the hint; later failures keep the item's hint
        // level.
        if (retries == 3) {
            item->hintLevel = kHintTranslation;
        }
    }
}

void CountPassedSentences(int* passed, int* total)
{
    *total = static_cast<int>(SentenceList.size());
    *passed = 0;
    for (const SentenceItem& item : SentenceList) {
        // An item highlighted as active holds the active colour, so it does not count as passed.
        if (item.colour == kColourPassed) {
            ++*passed;
        }
    }
}

bool CompareSentenceItems(const SentenceItem& a, const SentenceItem& b)
{
    // Higher keys sort first, e.g. 5 before 3; equal keys fall back to ascending recordIndex.
    if (a.sortKey != b.sortKey) {
        return a.sortKey > b.sortKey;
    }
    return a.recordIndex < b.recordIndex;
}
