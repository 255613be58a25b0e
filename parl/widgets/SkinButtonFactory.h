#pragma once

#include <string_view>

#include "platform/framework/Window.h"

class CCommandButton;
class CCheckButton;

// Buttons of the skin's families, created as children of `parent` and
// placed with their top-left corner at (x, y) at the size of their first
// picture. The caller owns the button. GUI thread.

// A push button from "<base>Up.bmp", "<base>Over.bmp", "<base>Down.bmp" and
// "<base>Disable.bmp" in the skin folder.
CCommandButton* CreateSkinCommandButton(std::u16string_view baseName, int commandId, const char16_t* toolTip,
                                        fw::Window* parent, int x, int y);
// A check button from "<base>CheckUp.bmp" ... "<base>UncheckDown.bmp" and
// "<base>Disable.bmp" in the skin folder; it starts unchecked.
CCheckButton* CreateSkinCheckButton(std::u16string_view baseName, int commandId, const char16_t* toolTip,
                                    fw::Window* parent, int x, int y);

// Destroys the button's window, deletes it and clears the pointer.
template <typename Button>
void DestroySkinButton(Button*& button)
{
    if (button != nullptr) {
        button->DestroyWindow();
        delete button;
        button = nullptr;
    }
}
