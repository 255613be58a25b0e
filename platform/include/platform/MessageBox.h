#pragma once

#include <deque>
#include <string>

#include "platform/Export.h"
#include "platform/Types.h"

namespace platform {

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A modal system message box owned by `owner` (may be null). Returns the
// button chosen. On the GUI thread the owner's top-level window is painted
// first, so the box opens over what the window will show. The sdl2 backend shows RunMessageBoxWindow. The headless backend logs the box and answers from its
// script (IDOK, or IDYES for a yes/no box, once the script is empty).
QUORVELLAN_EXPORT int ShowSystemMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption,
                                           UINT type);

// The platform's own message box: a window with the caption, the text
// wrapped, and OK, OK/Cancel or Yes/No buttons (ids IDOK, IDCANCEL, IDYES,
// IDNO as child windows). Enter or Space answers the first button; Escape or
// closing the window answers the last. Centred on the owner's top-level
// window (the screen without one); the owner is disabled while the box runs
// its nested loop. This is what the sdl2 backend shows; tests run it on the
// headless backend too. GUI thread; from another thread, or when the window
// cannot be made, the text goes to standard error and the last button's
// answer is returned, as it is when a quit ends the box.
QUORVELLAN_EXPORT int RunMessageBoxWindow(HWND owner, const std::u16string& text, const std::u16string& caption,
                                          UINT type);
// The message box window on screen now (the innermost), or null.
QUORVELLAN_EXPORT HWND CurrentMessageBoxWindow();

// Headless backend: answers for the next boxes, first answer first.
QUORVELLAN_EXPORT void ScriptMessageBoxAnswers(std::deque<int> answers);

struct MessageBoxRecord {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
};
// Headless backend: boxes shown so far, oldest first.
QUORVELLAN_EXPORT std::deque<MessageBoxRecord> ShownMessageBoxes();
QUORVELLAN_EXPORT void ClearShownMessageBoxes();

} // namespace platform
