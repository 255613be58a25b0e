/*
 * Gives each MainFrame test a widget-test environment plus one RecordingController per mode 1 to 7
 * in the shared Controllers table, with mode 3 current. TearDown destroys the frame's window if it
 * still exists, then frees and clears the controllers and resets the upgrade maker and progress
 * store, all before the base teardown.
 */
#pragma once

#include <set>

#include "RecordingController.h"
#include "WidgetFixture.h"
#include "app/QuorvellanApp.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "frame/MainFrame.h"
#include "pages/BarPages.h"
#include "pages/ListPages.h"
#include "upgrade/Upgrade.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"

// A main frame on an installation tree, with recording controllers, in
// virtual time. Each test creates the frame when it has set the scene.
class MainFrameFixture : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (int mode = 1; mode <= 7; ++mode) {
            Controllers[mode] = new RecordingController(mode);
        }
        CurrentMode = 3;
    }
    void TearDown() override
    {
        // A test that quits has already destroyed the frame, so the window is destroyed only if it
        // still exists.
        if (platform::IsWindow(MainWindow)) {
            frame->DestroyWindow();
        }
        // Each slot is set to nullptr after delete so the table reads as empty. A slot a quit
        // already cleared is deleted as nullptr, which does nothing.
        for (auto*& controller : Controllers) {
            delete controller;
            controller = nullptr;
        }
        MainWindow = nullptr;
        InstallUpgradeCheckMaker(nullptr);
        ReleaseProgressStore();
        WidgetTest::TearDown();
    }

    void CreateFrame()
    {
        frame = new CMainFrame;
        // The frame becomes the application's main window before LoadFrame creates it.
        application.SetMainWindow(frame);
        ASSERT_TRUE(frame->LoadFrame(kProductName));
        MainWindow = frame->GetSafeHwnd();
        frame->ShowWindow(platform::SW_SHOW);
        platform::PumpPendingMessages();
    }

    // Valid only while CurrentMode names a slot SetUp filled, 1 to 7.
    RecordingController& Current() { return *static_cast<RecordingController*>(Controllers[CurrentMode]); }

    std::set<int> VisibleToolbarCommands()
    {
        std::set<int> commands;
        // Null slots and hidden buttons are left out; each button that is present is treated as a
        // CSkinButton.
        for (fw::View* button : frame->m_pToolbarView->Buttons()) {
            if (button != nullptr && button->IsWindowVisible()) {
                commands.insert(static_cast<CSkinButton*>(button)->GetCommandId());
            }
        }
        return commands;
    }

    WidgetApplication application;
    CMainFrame* frame = nullptr;
};

