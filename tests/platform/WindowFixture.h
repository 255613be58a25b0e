/*
 * Shared fixtures for window tests. WindowTest starts the headless program before each test and
 * stops it after. ProbeWindow is a framework window that logs every message it gets except
 * WM_NCDESTROY and hands each one to an optional onMessage hook. createAnswer decides whether its
 * creation succeeds, and its painting fills the whole client area in one colour while recording
 * each update area. Tests create probes as children or top-level pop-ups, drive them, then query
 * the log through Messages, Count and Last.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "HeadlessProgram.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/VirtualTime.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

// Window tests run on the headless backend in virtual time; the test thread
// is the GUI thread.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::StartHeadlessProgram();
    }
    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
    }
};

// A framework window that records its messages and paints itself in one
// colour.
class ProbeWindow : public fw::Window {
public:
    explicit ProbeWindow(COLORREF colour = RGB(255, 255, 255)) : m_colour(colour) {}
    // Destroys the window when the object goes, so a probe on the stack takes its window with it.
    ~ProbeWindow() override { DestroyWindow(); }

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;
    std::vector<RECT> paintedAreas;
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    // Returned from OnCreate; a test sets -1 to make Create fail.
    int createAnswer = 0;

    BOOL CreateChild(fw::Window* parent, const RECT& rect, DWORD style = platform::WS_VISIBLE)
    {
        return Create(fw::WindowClass{}, u"", platform::WS_CHILD | style, rect, parent);
    }
    BOOL CreateTopLevel(const RECT& rect, DWORD style = platform::WS_VISIBLE)
    {
        return Create(fw::WindowClass{}, u"probe", platform::WS_POPUP | style, rect, nullptr);
    }

    // With an empty list it returns every logged message number in arrival order; otherwise it
    // returns only the listed ones.
    std::vector<UINT> Messages(std::initializer_list<UINT> only = {}) const
    {
        std::vector<UINT> numbers;
        for (const auto& item : received) {
            if (only.size() == 0 || std::find(only.begin(), only.end(), item.message) != only.end()) {
                numbers.push_back(item.message);
            }
        }
        return numbers;
    }
    int Count(UINT message) const
    {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [&](const Received& item) { return item.message == message; }));
    }
    // Searches from the newest entry and returns nullptr if the message never came; the pointer
    // goes stale once received grows.
    const Received* Last(UINT message) const
    {
        for (auto item = received.rbegin(); item != received.rend(); ++item) {
            if (item->message == message) {
                return &*item;
            }
        }
        return nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NCDESTROY) {
            received.push_back({message, wParam, lParam});
        }
        // The hook runs after logging and before the base handling, so it sees each message as the
        // window gets it.
        if (onMessage) {
            onMessage(message, wParam, lParam);
        }
        return fw::Window::WindowProc(message, wParam, lParam);
    }
    int OnCreate() override { return createAnswer; }
    // Answering that the background is erased leaves all drawing to OnPaint.
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        // Records the requested update area, even though the whole client area is filled below.
        paintedAreas.push_back(paint.rcPaint);
        HBRUSH brush = platform::CreateSolidBrush(m_colour);
        RECT client;
        GetClientRect(&client);
        platform::FillRect(dc, &client, brush);
        platform::DeleteObject(brush);
        EndPaint(&paint);
    }

private:
    COLORREF m_colour;
};
