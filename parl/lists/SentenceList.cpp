#include "lists/SentenceList.h"

std::vector<SentenceItem> SentenceList;

SentenceItem* SentenceAt(int i)
{
    if (i < 0 || i >= static_cast<int>(SentenceList.size())) {
        return nullptr;
    }
    return &SentenceList[static_cast<std::size_t>(i)];
}

namespace {

// Item i shows `visual`, every other item no icon.
void ShowOnly(int i, std::int32_t visual)
{
    for (std::size_t index = 0; index < SentenceList.size(); ++index) {
        SentenceList[index].visual = static_cast<int>(index) == i ? visual : kVisualNone;
    }
}

} // namespace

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
    SentenceItem* item = SentenceAt(i);
    if (item != nullptr && item->colour != kColourActive) {
        item->savedColour = item->colour;
        item->colour = kColourActive;
    }
}

void MarkSentencePlaying(int i) { ShowOnly(i, kVisualEarphone); }
void MarkSentenceListening(int i) { ShowOnly(i, kVisualMicrophone); }
void MarkSentenceRecordPlaying(int i) { ShowOnly(i, kVisualTape); }
void MarkSentenceResult(int i) { ShowOnly(i, kVisualMicrophoneGrey); }

void PauseSentenceVisual(int i)
{
    SentenceItem* item = SentenceAt(i);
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

void ResumeSentenceVisual(int i)
{
    SentenceItem* item = SentenceAt(i);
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
        if (item.colour == kColourPassed) {
            ++*passed;
        }
    }
}

bool CompareSentenceItems(const SentenceItem& a, const SentenceItem& b)
{
    if (a.sortKey != b.sortKey) {
        return a.sortKey > b.sortKey;
    }
    return a.recordIndex < b.recordIndex;
}
