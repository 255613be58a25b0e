#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "TempFolder.h"

// Points $XDG_RUNTIME_DIR at a folder (or, without one, unsets it) while it
// lives, and puts back what was there. The engine logs its senone scores in
// the runtime folder.
class ScopedRuntimeFolder {
public:
    explicit ScopedRuntimeFolder(const std::optional<std::string>& folder)
    {
        if (const char* before = std::getenv(kVariable)) {
            m_before = before;
        }
        Set(folder);
    }
    ~ScopedRuntimeFolder() { Set(m_before); }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

private:
    static constexpr const char* kVariable = "XDG_RUNTIME_DIR";
    static void Set(const std::optional<std::string>& folder)
    {
        if (folder) {
            ::setenv(kVariable, folder->c_str(), 1);
        } else {
            ::unsetenv(kVariable);
        }
    }

    std::optional<std::string> m_before;
};

// A runtime folder for the process while this lives, when it has none, as a
// desktop session gives one: the figures measure what a learner's program
// does.
class DesktopRuntimeFolder {
public:
    DesktopRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            m_scope.emplace(m_folder.Path().string());
        }
    }

private:
    testsupport::TempFolder m_folder;
    std::optional<ScopedRuntimeFolder> m_scope;
};
