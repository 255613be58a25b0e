#include "app/QuorvellanApp.h"

#include <cstdlib>
#include <memory>

#include "app/EventHandlers.h"
#include "frame/MainFrame.h"
#include "platform/InstanceLock.h"
#include "upgrade/UpgradeHandOver.h"

BOOL CQuorvellanApp::InitInstance()
{
    // Only a lock held by another copy stops us; a lock folder we cannot
    // use must not keep the learner from practising.
    if (platform::AcquireInstanceLock(kSingleInstanceLockName) == platform::InstanceLockResult::AlreadyHeld) {
        return FALSE;
    }
    if (HandOverPendingUpgrade()) {
        std::exit(0);
    }
    // The frame deletes itself when its window is destroyed.
    auto* frame = new (std::nothrow) CMainFrame;
    if (frame == nullptr) {
        return FALSE;
    }
    SetMainWindow(frame);
    frame->LoadFrame(kProductName);
    InitEventHandlers(frame->GetSafeHwnd());
    frame->ShowWindow(platform::SW_SHOW);
    frame->UpdateWindow();
    StartFirstMode();
    return TRUE;
}
