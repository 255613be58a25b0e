#pragma once

#include <string>

#include "platform/framework/Window.h"

// Dialogs from a template: a pop-up window sized in dialog units of its
// font, run modally. While it runs, its owner is disabled and the modal loop
// goes on dispatching posted messages and timers; Enter answers the default
// button (IDOK unless the template says otherwise) and Escape IDCANCEL.
// GUI thread only.
namespace fw {

struct DialogTemplate {
    int widthUnits = 0;
    int heightUnits = 0;
    std::u16string fontFace = u"MS Shell Dlg";
    int fontPoints = 8;
    DWORD style = platform::WS_POPUP | platform::WS_SYSMENU;
    int defaultButton = 1; // IDOK
};

class QUORVELLAN_EXPORT Dialog : public Window {
public:
    Dialog(const DialogTemplate& dialogTemplate, Window* parent);
    ~Dialog() override;

    // Creates the dialog, calls OnInitDialog, shows it and runs until
    // EndDialog; then destroys the window and returns EndDialog's result
    // (IDCANCEL when the program quits meanwhile, -1 when the window cannot
    // be created).
    int DoModal();
    void EndDialog(int result);

    // The template's size in pixels for its font.
    SIZE TemplateSizeInPixels() const;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

public:
    BOOL PreTranslateMessage(const platform::MSG& message) override;

private:
    DialogTemplate m_template;
    Window* m_parent;
    int m_result = 0;
    bool m_ended = false;
};

} // namespace fw
