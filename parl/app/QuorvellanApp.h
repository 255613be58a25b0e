#pragma once

#include <memory>

#include "frame/MainFrame.h"
#include "platform/framework/Application.h"

// The learning program's application object.
class CQuorvellanApp : public fw::Application {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CMainFrame> m_mainFrame;
};

// The name of the lock that keeps a second copy from running.
inline constexpr const char* kSingleInstanceLockName = "china_shang_hai_mor_quent_parl_201205163";
