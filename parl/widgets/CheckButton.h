#pragma once

#include "widgets/SkinButton.h"

// A two-state button: three pictures for each state (up, over, down) and one
// for disabled. The owner alone changes the checked flag; a click only
// posts the command.
class CCheckButton : public CSkinButton {
public:
    CCheckButton();
    ~CCheckButton() override;

    // As CCommandButton::CreateButton with seven pictures; starts unchecked.
    int CreateButton(const char16_t* checkedUpFile, const char16_t* checkedOverFile, const char16_t* checkedDownFile,
                     const char16_t* uncheckedUpFile, const char16_t* uncheckedOverFile,
                     const char16_t* uncheckedDownFile, const char16_t* disabledFile, int commandId,
                     const char16_t* toolTipText, fw::Window* parent);

    int IsChecked() const { return m_checked; }
    // The owner's write of the flag; it repaints afterwards.
    void SetChecked(int checked) { m_checked = checked != 0 ? 1 : 0; }

protected:
    HBITMAP PictureFor(ButtonPicture picture) const override;
    HBITMAP FirstPicture() const override { return m_hCheckedUp; }
    void DeletePictures() override;

private:
    int m_checked = 0;
    HBITMAP m_hCheckedUp = nullptr;
    HBITMAP m_hCheckedOver = nullptr;
    HBITMAP m_hCheckedDown = nullptr;
    HBITMAP m_hUncheckedUp = nullptr;
    HBITMAP m_hUncheckedOver = nullptr;
    HBITMAP m_hUncheckedDown = nullptr;
    HBITMAP m_hDisabled = nullptr;
};
