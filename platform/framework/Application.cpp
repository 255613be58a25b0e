/*
 * Runs the program's lifetime. Run sets up the message queue and backend, installs the framework
 * hooks and the termination-signal watch, calls InitInstance, pumps messages, then shuts these
 * down in reverse order. The most recently constructed Application is recorded as current, and
 * AfxGetMainWnd reads its main window.
 */
#include "platform/framework/Application.h"

#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/TerminationSignals.h"

namespace fw {

namespace {
Application* g_current = nullptr;
}

Application::Application()
{
    g_current = this;
}

Application::~Application()
{
    if (g_current == this) {
        g_current = nullptr;
    }
}

int Application::Run()
{
    platform::InitializeMessageQueue();
    if (!platform::StartConfiguredBackend()) {
        return kExitNoBackend;
    }
    InstallFrameworkHooks();
    platform::WatchTerminationSignals();
    int exitCode = 0;
    if (InitInstance()) {
        exitCode = platform::RunMessageLoop();
    }
    if (m_mainWindow != nullptr && m_mainWindow->IsCreated()) {
        m_mainWindow->DestroyWindow(); // the loop ended without it: its shut-down still runs
    }
    platform::StopTerminationSignalWatch();
    const int instanceExit = ExitInstance();
    platform::StopBackend();
    // A nonzero loop exit code wins over ExitInstance's result. For example, a loop exit of 0 with
    // ExitInstance returning 3 gives 3.
    return exitCode != 0 ? exitCode : instanceExit;
}

int Application::ExitInstance()
{
    return 0;
}

Application* Application::Current()
{
    return g_current;
}

Window* AfxGetMainWnd()
{
    return g_current == nullptr ? nullptr : g_current->MainWindow();
}

} // namespace fw
