/*
 * Shared fixture for widget tests on the headless backend. WidgetTest starts and stops the
 * headless program around each test, clears recorded message boxes, and can write single-colour
 * bitmaps into the installation tree's skin folder. OwnerWindow is a white popup that a test
 * creates as the widgets' parent. It captures every message at or above WM_USER into commands and
 * swallows it, so tests can count what the widgets sent, while lower messages go on to fw::Window.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "TempFolder.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"

// A top-level window that owns widgets in tests: it records every message
// at or above WM_USER (the widgets' commands) and paints itself white.
class OwnerWindow : public fw::Window {
public:
    struct Command {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Command> commands;

    // Destroys its window on destruction, so a window made by CreateAt does not outlive the
    // object.
    ~OwnerWindow() override { DestroyWindow(); }
    BOOL CreateAt(const RECT& rect)
    {
        // A class with the white stock brush; a visible popup with no parent, at the given
        // rectangle.
        return Create(fw::AfxRegisterWndClass(0, static_cast<HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH))),
                      u"owner", platform::WS_POPUP | platform::WS_VISIBLE, rect, nullptr);
    }
    // How many captured commands have this message id; 0 if there are none.
    int Count(UINT message) const
    {
        int count = 0;
        for (const Command& command : commands) {
            count += command.message == message ? 1 : 0;
        }
        return count;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER) {
            commands.push_back({message, wParam, lParam});
            // Returns 0 without any default handling.
            return 0;
        }
        return fw::Window::WindowProc(message, wParam, lParam);
    }
};

class WidgetApplication : public fw::Application {
public:
    // Succeeds with nothing to initialise.
    BOOL InitInstance() override { return TRUE; }
};

// An installation tree whose skin folder a test fills with plain pictures,
// the headless backend, virtual time.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::StartHeadlessProgram();
        platform::ClearShownMessageBoxes();
    }
    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
    }

    // Writes "<name>" into the skin folder: one colour, the given size.
    void WriteSkinPicture(const std::string& name, COLORREF colour, int width, int height)
    {
        // Paints on a memory DC. The previous selection is restored before the DC is deleted, so
        // the bitmap is no longer selected anywhere when it is saved.
        HDC dc = platform::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = platform::CreateCompatibleBitmap(dc, width, height);
        HBITMAP previous = platform::SelectObject(dc, bitmap);
        HBRUSH brush = platform::CreateSolidBrush(colour);
        RECT all{0, 0, width, height};
        platform::FillRect(dc, &all, brush);
        platform::DeleteObject(brush);
        platform::SelectObject(dc, previous);
        platform::DeleteDC(dc);
        // An ASSERT in a void helper ends only the helper; the calling test goes on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(platform::SaveBitmapImage(bitmap, (tree.Skin() / name).string()));
        platform::DeleteObject(bitmap);
    }

    static std::u16string SkinFile(const std::string& name)
    {
        // A relative path with backslashes; for example, "a.bmp" gives ..\QuorvellanUiRes\a.bmp.
        return u"..\\QuorvellanUiRes\\" + platform::Utf8ToUtf16(name);
    }

    testsupport::InstallationTree tree;
};
