// One repaint of a full list page as the 20 ms repaint timer does it: the
// scroll view's bar and pane (959 x 359) through their double buffers, with a
// page background, icons and a dozen sentences with their translations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/TextDrawing.h"
#include "platform/framework/Window.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"

using namespace platform;

namespace {

// The list pane size the frame gives each list page: 10..969 by 130..489 in the frame test.
constexpr int kPageWidth = 959;
constexpr int kPageHeight = 359;

// Returns a bitmap of the given size filled with colour except for a white top-left pixel; the
// caller owns it and frees it with DeleteObject. The bitmap is selected out before DeleteDC so it
// is not left selected in a deleted context.
HBITMAP FilledBitmap(int width, int height, COLORREF colour)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HBITMAP previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

// A list observer laid out the way the key-sentence page lays out its
// items: icon, number, wrapped English sentence, Chinese line below.
class SentencePage : public MScrollViewObserver {
public:
    // The bitmaps and fonts are made once here so each Draw only paints; the destructor frees all
    // four.
    SentencePage()
        : m_background(FilledBitmap(kPageWidth - 4, kPageHeight, RGB(255, 255, 255))),
          m_icon(FilledBitmap(26, 26, RGB(119, 30, 114))), m_text(CreateUiFont(18, u"Arial", 400)),
          m_small(CreateUiFont(14, u"宋体", 400))
    {
    }
    ~SentencePage() override
    {
        DeleteObject(m_background);
        DeleteObject(m_icon);
        DeleteObject(m_text);
        DeleteObject(m_small);
    }

    // Paints twelve items from area's top down, the first three in grey and the rest in black.
    // Each text is first measured with DT_CALCRECT on a zero-height box, then drawn in the
    // measured box, so the next line starts below however many lines the wrap took.
    void Draw(HDC dc, const RECT* area) override
    {
        DrawBitmap(m_background, dc, area->left, area->top);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ previous = SelectObject(dc, m_text);
        int y = area->top;
        for (int item = 0; item < 12; ++item) {
            SetTextColor(dc, item < 3 ? RGB(127, 127, 127) : RGB(0, 0, 0));
            DrawTransparentBitmap(m_icon, dc, area->left + 60, y);
            // Numbers run 1 to 9 and then wrap: item 9 gives '1' + 0, so "1.", and item 11 gives
            // "3.".
            const std::u16string number = u"" + std::u16string(1, static_cast<char16_t>(u'1' + item % 9)) + u".";
            RECT numberBox{area->left + 95, y, area->left + 121, y};
            DrawText(dc, number.c_str(), -1, &numberBox, DT_SINGLELINE | DT_RIGHT | DT_CALCRECT);
            DrawText(dc, number.c_str(), -1, &numberBox, DT_SINGLELINE | DT_RIGHT);
            RECT textBox{area->left + 130, y, area->left + 892, y};
            const char16_t* sentence = u"Excuse me, could you tell me how to get to the railway station from here?";
            DrawText(dc, sentence, -1, &textBox, DT_WORDBREAK | DT_CALCRECT);
            DrawText(dc, sentence, -1, &textBox, DT_WORDBREAK);
            // The Chinese line uses the smaller font; the sentence font is selected back before
            // the next item.
            SelectObject(dc, m_small);
            RECT secondBox{area->left + 130, textBox.bottom + 10, area->left + 892, textBox.bottom + 10};
            const char16_t* chinese = u"打扰一下，你能告诉我从这里怎么去火车站吗？";
            DrawText(dc, chinese, -1, &secondBox, DT_WORDBREAK | DT_CALCRECT);
            DrawText(dc, chinese, -1, &secondBox, DT_WORDBREAK);
            SelectObject(dc, m_text);
            // Each item's height is its two wrapped texts, plus 10 between them and 20 below.
            y = secondBox.bottom + 20;
        }
        // Restoring the previous font leaves the context as the caller gave it.
        SelectObject(dc, previous);
    }
    void OnMouseMove(int, int) override {}
    void OnLButtonDown(int, int) override {}
    void OnLButtonUp(int, int) override {}

private:
    HBITMAP m_background;
    HBITMAP m_icon;
    HFONT m_text;
    HFONT m_small;
};

class Owner : public fw::Window {
protected:
    // Returning TRUE skips erasing the owner's background, so every pixel comes from the panes.
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};

void RefreshListPage(benchmark::State& state, BackendKind backend)
{
    // The queue is set up before the backend and taken down after it. The windows live in the
    // inner block so they are destroyed while the backend still runs.
    InitializeMessageQueue();
    StartBackend(backend);
    {
        Owner owner;
        owner.Create(fw::WindowClass{}, u"bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, kPageWidth, kPageHeight},
                     nullptr);
        SentencePage page;
        CMyScrollView view;
        RECT area{0, 0, kPageWidth, kPageHeight};
        // The view takes page as its observer and owner as its parent, so both must outlive it.
        // Being declared before the view, they are destroyed after it.
        view.CreateWithScrollBar(&area, &page, &owner);
        view.GetBar()->SetRange(600);
        // Handles the creation messages before timing starts, so they are not counted in the first
        // iteration.
        PumpPendingMessages();
        for (auto _ : state) {
            // Each iteration times one pane refresh plus the flush to the display.
            view.RefreshPanes();
            FlushPaintingToDisplay(); // what the loop does before it waits
        }
    }
    StopBackend();
    ShutdownMessageQueue();
}

void BM_RefreshListPage(benchmark::State& state)
{
    RefreshListPage(state, BackendKind::Headless);
}

// The same with the page shown on an X display (run it under xvfb-run).
void BM_RefreshListPageOnDisplay(benchmark::State& state)
{
    // Without an X display the run is skipped with an error rather than started.
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    RefreshListPage(state, BackendKind::Sdl2);
}

} // namespace

BENCHMARK(BM_RefreshListPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshListPageOnDisplay)->Unit(benchmark::kMicrosecond);
