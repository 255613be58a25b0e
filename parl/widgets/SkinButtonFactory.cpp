/*
 * Builds skinned buttons from a base name: each state's picture path is the skin folder plus the
 * base and a fixed suffix, the button is created with those paths, and then it is moved and sized
 * to its first picture.
 */
#include "widgets/SkinButtonFactory.h"

#include <string>

#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"
#include "widgets/SkinFolder.h"

CCommandButton* CreateSkinCommandButton(std::u16string_view baseName, int commandId, const char16_t* toolTip,
                                        fw::Window* parent, int x, int y)
{
    const std::u16string base(baseName);
    // For base "Play" this gives the skin folder followed by "PlayUp.bmp", "PlayOver.bmp",
    // "PlayDown.bmp" and "PlayDisable.bmp".
    const std::u16string up = SkinFilePath(base + u"Up.bmp");
    const std::u16string over = SkinFilePath(base + u"Over.bmp");
    const std::u16string down = SkinFilePath(base + u"Down.bmp");
    const std::u16string disabled = SkinFilePath(base + u"Disable.bmp");
    auto* button = new CCommandButton;
    button->CreateButton(up.c_str(), over.c_str(), down.c_str(), disabled.c_str(), commandId, toolTip, parent);
    // Sizing comes after creation because the size is read from the first picture the button has
    // loaded.
    button->SizeToBitmap(x, y);
    return button;
}

CCheckButton* CreateSkinCheckButton(std::u16string_view baseName, int commandId, const char16_t* toolTip,
                                    fw::Window* parent, int x, int y)
{
    const std::u16string base(baseName);
    const std::u16string checkedUp = SkinFilePath(base + u"CheckUp.bmp");
    const std::u16string checkedOver = SkinFilePath(base + u"CheckOver.bmp");
    const std::u16string checkedDown = SkinFilePath(base + u"CheckDown.bmp");
    const std::u16string uncheckedUp = SkinFilePath(base + u"UncheckUp.bmp");
    const std::u16string uncheckedOver = SkinFilePath(base + u"UncheckOver.bmp");
    const std::u16string uncheckedDown = SkinFilePath(base + u"UncheckDown.bmp");
    const std::u16string disabled = SkinFilePath(base + u"Disable.bmp");
    auto* button = new CCheckButton;
    // The paths go in the order checked up, over, down, then unchecked up, over, down, then
    // disabled.
    button->CreateButton(checkedUp.c_str(), checkedOver.c_str(), checkedDown.c_str(), uncheckedUp.c_str(),
                         uncheckedOver.c_str(), uncheckedDown.c_str(), disabled.c_str(), commandId, toolTip, parent);
    button->SizeToBitmap(x, y);
    return button;
}
