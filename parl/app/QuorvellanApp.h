#pragma once

#include "frame/MainFrame.h"
#include "platform/framework/Application.h"

// The learning program's application object.
class CQuorvellanApp : public fw::Application {
public:
    BOOL InitInstance() override;
};

// The main window's title, shown in the task bar.
inline constexpr char16_t kProductName[] = u"Quorvellan";

// The name of the lock that keeps a second copy from running.
inline constexpr const char* kSingleInstanceLockName = "china_shang_hai_mor_quent_parl_201205163";
