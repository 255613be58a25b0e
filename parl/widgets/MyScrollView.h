#pragma once

#include "platform/framework/View.h"
#include "widgets/DoubleCushion.h"
#include "widgets/ScrollViewObserver.h"

class CMyScroll;
class CMyShowView;

// A scrolling list area: a container child window holding a 4-pixel skinned
// scroll bar on its right edge and a pane beside it that hands its painting
// and mouse input to an observer. The scroll view has no timer; its owner
// repaints it (RefreshPanes). GUI thread.
class CMyScrollView : public fw::View {
public:
    static constexpr int kBarWidth = 4;

    CMyScrollView();
    ~CMyScrollView() override;

    // Creates the container over `area` (parent client coordinates) with its
    // bar and pane; returns nonzero on success, 0 (and makes no bar or pane)
    // when the container cannot be created.
    int CreateWithScrollBar(const RECT* area, MScrollViewObserver* observer, fw::Window* parent);
    // Invalidates the bar and the pane (with erase) and paints both at once.
    void RefreshPanes() { RefreshParts(true, true); }
    // The same for the parts asked for only; the others keep their picture.
    void RefreshParts(bool bar, bool pane);

    CMyScroll* GetBar() const { return m_pBar; }
    CMyShowView* GetPane() const { return m_pPane; }

protected:
    void OnSize(UINT type, int width, int height) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnDestroy() override;

private:
    void DeleteParts();

    CMyScroll* m_pBar = nullptr;
    CMyShowView* m_pPane = nullptr;
};

// The scroll bar: a background picture and a rounded thumb; dragging the
// thumb and the wheel move the position. Owners read the position when they
// paint or hit-test and set it when they scroll a line into view.
class CMyScroll : public fw::View, public MDoubleCushionPaint {
public:
    static constexpr COLORREF kThumbColour = RGB(119, 30, 144);

    CMyScroll();
    ~CMyScroll() override;

    void SetContainer(CMyScrollView* container) { m_pContainer = container; }
    int GetPosition() const { return m_position; }
    // Kept within 0 .. range - 1 (0 when the range is 0).
    void SetPosition(int position);
    int GetRange() const { return m_range; }
    // range = overflow when positive, else 0; the position is clamped.
    void SetRange(int overflow);
    bool IsDragging() const { return m_dragOffset != -1; }
    // Moves the position by a wheel delta (120 per notch) and repaints the
    // container when it moved.
    void Wheel(int delta);

    void Paint(HDC dc, const RECT* area) override;

protected:
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnDestroy() override;

private:
    void DeleteResources();

    CMyScrollView* m_pContainer = nullptr;
    int m_position = 0;
    int m_range = 0;
    int m_dragOffset = -1;
    HBITMAP m_hBackground = nullptr;
    CDoubleCushion* m_pCushion = nullptr;
};

// The pane: paints through its observer, reports the mouse to it, and takes
// the focus when the pointer moves over it so that the wheel reaches it.
class CMyShowView : public fw::View, public MDoubleCushionPaint {
public:
    CMyShowView();
    ~CMyShowView() override;

    void SetContainer(CMyScrollView* container) { m_pContainer = container; }
    void SetObserver(MScrollViewObserver* observer) { m_pObserver = observer; }

    void Paint(HDC dc, const RECT* area) override;

protected:
    // Paints only the part waiting for a paint; the double buffer keeps the
    // rest.
    void OnPaint() override;
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnDestroy() override;

private:
    CMyScrollView* m_pContainer = nullptr;
    MScrollViewObserver* m_pObserver = nullptr;
    CDoubleCushion* m_pCushion = nullptr;
};
