#pragma once

#include <algorithm>
#include <string>

#include "RecordingController.h"
#include "WidgetFixture.h"
#include "events/EventRoad.h"
#include "lists/SentenceList.h"
#include "widgets/MyScrollView.h"

// A page of the sentence list in an owner window, at the main frame's list
// place, with a recording controller as the current mode `Mode`. A test
// writes its skin pictures, then calls CreatePage; DestroyPage undoes it.
template <typename Page, int Mode>
class SentencePageTest : public WidgetTest {
protected:
    void CreatePage()
    {
        controller = new RecordingController(Mode);
        Controllers[Mode] = controller;
        CurrentMode = Mode;
        SentenceList.clear();
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 1024, 576}));
        ASSERT_TRUE(page.Create(fw::AfxRegisterWndClass(0, nullptr), u"", platform::WS_CHILD | platform::WS_VISIBLE,
                                RECT{10, 130, 969, 489}, &owner));
        pane = page.ScrollView()->GetPane()->GetSafeHwnd();
    }

    void DestroyPage()
    {
        page.DestroyWindow();
        owner.DestroyWindow();
        Controllers[Mode] = nullptr;
        delete controller;
        controller = nullptr;
        CurrentMode = 0;
        SentenceList.clear();
    }

    // Lays the list out without drawing; returns its height.
    int LayOut(RECT area = RECT{0, 0, 955, 359})
    {
        HDC dc = page.GetDC();
        const int height = page.DrawSentences(dc, area, false);
        page.ReleaseDC(dc);
        return height;
    }

    void Paint() { page.ScrollView()->RefreshPanes(); }

    // How often the controller received `event`.
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::count(controller->calls.begin(), controller->calls.end(), event));
    }

    OwnerWindow owner;
    Page page;
    HWND pane = nullptr;
    RecordingController* controller = nullptr;
};
