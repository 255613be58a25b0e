/*
 * Loads and frees the seven pictures of a two-state button and picks one for the state the base
 * class computes. ButtonStateMachine decides Up, Over, Down or Disabled, and PictureFor turns that
 * into the checked or unchecked picture, with one disabled picture for both.
 */
#include "widgets/CheckButton.h"

#include "widgets/SkinFolder.h"

CCheckButton::CCheckButton() = default;

CCheckButton::~CCheckButton()
{
    DestroyWindow();
    // Called from this destructor, the virtual call reaches this class's own override, which frees
    // all seven pictures.
    DeletePictures();
}

int CCheckButton::CreateButton(const char16_t* checkedUpFile, const char16_t* checkedOverFile,
                               const char16_t* checkedDownFile, const char16_t* uncheckedUpFile,
                               const char16_t* uncheckedOverFile, const char16_t* uncheckedDownFile,
                               const char16_t* disabledFile, int commandId, const char16_t* toolTipText,
                               fw::Window* parent)
{
    // When the window cannot be made, no picture is loaded, so nothing needs freeing.
    if (CreateButtonWindow(commandId, toolTipText, parent) == 0) {
        return 0;
    }
    m_hCheckedUp = LoadPictureFile(checkedUpFile);
    m_hCheckedOver = LoadPictureFile(checkedOverFile);
    m_hCheckedDown = LoadPictureFile(checkedDownFile);
    m_hUncheckedUp = LoadPictureFile(uncheckedUpFile);
    m_hUncheckedOver = LoadPictureFile(uncheckedOverFile);
    m_hUncheckedDown = LoadPictureFile(uncheckedDownFile);
    m_hDisabled = LoadPictureFile(disabledFile);
    return 1;
}

HBITMAP CCheckButton::PictureFor(ButtonPicture picture) const
{
    switch (picture) {
    case ButtonPicture::Disabled:
        return m_hDisabled;
    case ButtonPicture::Down:
        return m_checked != 0 ? m_hCheckedDown : m_hUncheckedDown;
    case ButtonPicture::Over:
        return m_checked != 0 ? m_hCheckedOver : m_hUncheckedOver;
    case ButtonPicture::Up:
        break;
    }
    // Up, and any value outside the enum, fall through to the up picture of the current state.
    return m_checked != 0 ? m_hCheckedUp : m_hUncheckedUp;
}

void CCheckButton::DeletePictures()
{
    DeletePicture(m_hCheckedUp);
    DeletePicture(m_hCheckedOver);
    DeletePicture(m_hCheckedDown);
    DeletePicture(m_hUncheckedUp);
    DeletePicture(m_hUncheckedOver);
    DeletePicture(m_hUncheckedDown);
    DeletePicture(m_hDisabled);
}
