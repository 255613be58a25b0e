/*
 * Loads, picks and frees the four pictures of a push button for the picture state the base class
 * works out, and answers mouse activation with 0.
 */
#include "widgets/CommandButton.h"

#include "widgets/SkinFolder.h"

CCommandButton::CCommandButton() = default;

CCommandButton::~CCommandButton()
{
    DestroyWindow();
    SetToolTipText(u"");
    // As in CCheckButton, the destructor's virtual call runs this class's own DeletePictures.
    DeletePictures();
}

int CCommandButton::CreateButton(const char16_t* upFile, const char16_t* overFile, const char16_t* downFile,
                                 const char16_t* disabledFile, int commandId, const char16_t* toolTipText,
                                 fw::Window* parent)
{
    if (CreateButtonWindow(commandId, toolTipText, parent) == 0) {
        return 0;
    }
    m_hUp = LoadPictureFile(upFile);
    m_hOver = LoadPictureFile(overFile);
    m_hDown = LoadPictureFile(downFile);
    m_hDisabled = LoadPictureFile(disabledFile);
    return 1;
}

HBITMAP CCommandButton::PictureFor(ButtonPicture picture) const
{
    switch (picture) {
    case ButtonPicture::Disabled:
        return m_hDisabled;
    case ButtonPicture::Down:
        return m_hDown;
    case ButtonPicture::Over:
        return m_hOver;
    case ButtonPicture::Up:
        break;
    }
    // Up, and any value outside the enum, show the up picture.
    return m_hUp;
}

void CCommandButton::DeletePictures()
{
    DeletePicture(m_hUp);
    DeletePicture(m_hOver);
    DeletePicture(m_hDown);
    DeletePicture(m_hDisabled);
}

int CCommandButton::OnMouseActivate(fw::Window*, UINT, UINT)
{
    return 0;
}
