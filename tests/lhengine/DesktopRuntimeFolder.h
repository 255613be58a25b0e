#pragma once

#include <cstdlib>

#include "TempFolder.h"

// A runtime folder ($XDG_RUNTIME_DIR) for the process while this lives, when
// it has none, as a desktop session gives one: the engine logs its senone
// scores there, and the figures measure what a learner's program does.
class DesktopRuntimeFolder {
public:
    DesktopRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            ::setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
            m_set = true;
        }
    }
    ~DesktopRuntimeFolder()
    {
        if (m_set) {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    DesktopRuntimeFolder(const DesktopRuntimeFolder&) = delete;
    DesktopRuntimeFolder& operator=(const DesktopRuntimeFolder&) = delete;

private:
    testsupport::TempFolder m_folder;
    bool m_set = false;
};
