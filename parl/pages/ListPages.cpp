#include "pages/ListPages.h"

// Until the lists draw their items, each lays out an empty list.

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
