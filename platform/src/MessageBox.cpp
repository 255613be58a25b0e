#include "platform/MessageBox.h"

#include "BackendTable.h"

namespace platform {

int ShowSystemMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    return detail::ActiveBackend().messageBox(owner, text, caption, type);
}

} // namespace platform
