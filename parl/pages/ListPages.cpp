#include "pages/ListPages.h"

#include <algorithm>

#include "lists/SentenceList.h"

// Until the lists draw their items, each lays out an empty list.

int CKeySentenceTestWnd::DrawSentences(HDC, const RECT&, bool)
{
    return 0;
}

void CKeySentenceTestWnd::ScrollToSentence(int) {}

void CKeySentenceTestWnd::ClearResultText()
{
    UpdateScrollRange();
}

void CKeySentenceTestWnd::CountPassedSentences(int* passed, int* total) const
{
    *passed = static_cast<int>(std::count_if(SentenceList.begin(), SentenceList.end(),
                                             [](const SentenceItem& item) { return item.colour == kColourPassed; }));
    *total = static_cast<int>(SentenceList.size());
}

int CDialogTrainingWnd::DrawLines(HDC, const RECT&, bool)
{
    return 0;
}

void CDialogTrainingWnd::ScrollToLine(int) {}

int CDialogTestWnd::DrawLines(HDC, const RECT&, bool)
{
    return 0;
}

void CDialogTestWnd::ScrollToLine(int) {}

// Until this list holds the dialog's lines there is nothing to count, and
// the counter keeps its numbers.
void CDialogTestWnd::CountPassedTestLines(int*, int*) const {}
