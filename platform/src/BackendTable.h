#pragma once

#include <string>

#include "platform/Types.h"

// Internal: what a backend provides. Each backend file fills one table; the
// window, drawing and audio layers add their entries as they grow.
namespace platform::detail {

struct BackendTable {
    const char* name;
    void (*start)();
    void (*stop)();
    int (*messageBox)(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);
    bool (*openUrl)(const std::string& url);
};

const BackendTable& HeadlessBackendTable();
const BackendTable& Sdl2BackendTable();
const BackendTable& ActiveBackend();

} // namespace platform::detail
