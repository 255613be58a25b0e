#pragma once

#include "platform/framework/Dialog.h"

// The study-goal picture of a lesson, shown modally over the main window.
// A click on the picture's top bar (y <= 30, x >= 30), Enter or Escape
// closes it.
class CGoalOfStudyDialog : public fw::Dialog {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 330;

    CGoalOfStudyDialog(int lesson, fw::Window* parent);
    ~CGoalOfStudyDialog() override;

    HBITMAP Picture() const { return m_hBitmap; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnDestroy() override;

private:
    HBITMAP m_hBitmap = nullptr;
    int m_lesson;
};
