#pragma once

#include "platform/Export.h"
#include "platform/framework/Window.h"

// The application object: one per program. Run() starts the backend chosen by
// the settings, calls InitInstance, runs the message loop when it returned
// TRUE, destroys the main window if the loop ended without that, then calls
// ExitInstance. The main window is the one the application shows and whose
// destruction ends the loop. While the loop runs, SIGINT and SIGTERM close
// the main window as its close button does. When the backend cannot start (no display),
// Run() returns kExitNoBackend at once, before InitInstance.
namespace fw {

inline constexpr int kExitNoBackend = 2;

class QUORVELLAN_EXPORT Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int Run();

    virtual BOOL InitInstance() = 0;
    virtual int ExitInstance();

    Window* MainWindow() const { return m_mainWindow; }
    void SetMainWindow(Window* window) { m_mainWindow = window; }

    static Application* Current();

private:
    Window* m_mainWindow = nullptr;
};

// The main window of the current application, or null.
QUORVELLAN_EXPORT Window* AfxGetMainWnd();

} // namespace fw
