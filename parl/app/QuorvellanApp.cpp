#include "app/QuorvellanApp.h"

#include <cstdlib>
#include <memory>

#include "app/EventHandlers.h"
#include "frame/MainFrame.h"
#include "platform/InstanceLock.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "upgrade/PatchListIni.h"
#include "upgrade/Upgrade.h"

namespace {

// A downloaded upgrade waits to be installed.
bool UpgradePending()
{
    int mayIReplace = 0;
    ReadIniInt("Parl", "MayIReplace", kPatchListPath, &mayIReplace);
    return mayIReplace != 0;
}

} // namespace

BOOL CQuorvellanApp::InitInstance()
{
    // Only a lock held by another copy stops us; a lock folder we cannot
    // use must not keep the learner from practising.
    if (platform::AcquireInstanceLock(kSingleInstanceLockName) == platform::InstanceLockResult::AlreadyHeld) {
        return FALSE;
    }
    if (UpgradePending()) {
        platform::ShowSystemMessageBox(nullptr, u"Parl新版，已升级完毕！", u"升级提示", platform::MB_OK);
        platform::StartProgram("", "Procreaper.exe", platform::SW_HIDE);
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
