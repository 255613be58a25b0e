#include "platform/MessageBox.h"

#include "BackendTable.h"
#include "windowing/NativeEvents.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/WindowTree.h"

namespace platform {

int ShowSystemMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    // The box runs its own loop, where paints come last: the window it
    // stands over is painted and on the display before it opens.
    if (IsGuiThread() && owner != nullptr && IsWindow(owner)) {
        UpdateWindow(GetTopLevelWindow(owner));
    }
    detail::PresentPendingWindows();
    return detail::ActiveBackend().messageBox(owner, text, caption, type);
}

} // namespace platform
