#include "platform/MessageBox.h"

#include "BackendTable.h"
#include "windowing/NativeEvents.h"

namespace platform {

int ShowSystemMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    // The box runs its own loop: what the windows painted so far must be on
    // the display before it.
    detail::PresentPendingWindows();
    return detail::ActiveBackend().messageBox(owner, text, caption, type);
}

} // namespace platform
