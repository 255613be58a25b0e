#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The upgrade check, run on a thread of its own that the main window starts
// when it is created. The object is shared between that thread and the main
// window: the window cancels the check and waits for the thread before it
// lets go of the object, so the thread never uses a freed check.
class CUpgrade {
public:
    CUpgrade();
    virtual ~CUpgrade();
    CUpgrade(const CUpgrade&) = delete;
    CUpgrade& operator=(const CUpgrade&) = delete;

    // The whole check, on the upgrade thread. Returns soon after Cancel.
    virtual void Check();
    // Any thread: asks a running or coming Check to return as soon as it can.
    virtual void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

// The thread body: runs the check it was given.
void UpgradeThreadProc(std::shared_ptr<CUpgrade> upgrade);

// The check the main window creates; tests install their own maker (null
// restores the program's).
std::shared_ptr<CUpgrade> CreateUpgradeCheck();
void InstallUpgradeCheckMaker(std::function<std::shared_ptr<CUpgrade>()> maker);
