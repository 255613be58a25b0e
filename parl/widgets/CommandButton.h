#pragma once

#include "widgets/SkinButton.h"

// A push button with four pictures: up, over, down and disabled.
class CCommandButton : public CSkinButton {
public:
    CCommandButton();
    ~CCommandButton() override;

    // Creates the button as a child of `parent` at (0, 0) with no size (the
    // owner places it with SizeToBitmap) and loads the pictures; a null or
    // empty file name leaves that picture out. 0 when the window cannot be
    // created.
    int CreateButton(const char16_t* upFile, const char16_t* overFile, const char16_t* downFile,
                     const char16_t* disabledFile, int commandId, const char16_t* toolTipText, fw::Window* parent);

protected:
    HBITMAP PictureFor(ButtonPicture picture) const override;
    HBITMAP FirstPicture() const override { return m_hUp; }
    void DeletePictures() override;
    bool ShowsToolTipOnMove() const override { return GetToolTip() != nullptr; }
    // A click on a push button does not make it the frame's active view.
    int OnMouseActivate(fw::Window* topLevel, UINT hitTest, UINT message) override;

private:
    HBITMAP m_hUp = nullptr;
    HBITMAP m_hOver = nullptr;
    HBITMAP m_hDown = nullptr;
    HBITMAP m_hDisabled = nullptr;
};
