#pragma once

class KeySentencePage;
class DialogPage;
class KeySentenceTestPage;
class FreeParlPage;

// Toolbar, title bar and state bar buttons, by command id.
enum ButtonCommand : int {
    kButtonHome = 5124,
    kButtonFeedback = 5123,
    kButtonKeySentence = 5127,
    kButtonDialogTraining = 5128,
    kButtonFreeParl = 5129,
    kButtonKeySentenceTest = 5145,
    kButtonDialogTest = 5152,
    kButtonShowChinese = 5137,
    kButtonRole = 5139,
    kButtonHint = 5143,
    kButtonPlayPause = 5140,
    kButtonGoal = 5126,
    kButtonDialog1 = 5200,
    kButtonDialog2 = 5201,
    kButtonDialog3 = 5202,
    kButtonDialog4 = 5203,
};

// The main window's operations for the mode controllers: pages, title,
// button states and the list windows. The controllers never touch the
// widgets otherwise. GUI thread.
class MainFrameOperations {
public:
    virtual ~MainFrameOperations() = default;

    // Shows the page set of a mode (1..7); any other value hides everything.
    virtual void ShowPage(int mode) = 0;
    // Title text and the goal button's tooltip; null or empty text clears the
    // title and hides the goal button.
    virtual void SetTitle(const char16_t* title, const char16_t* goalToolTip) = 0;

    // Enables the button, sets its checked flag when `checked` is 0 or 1
    // (-1 leaves it), sets its tooltip when not null, and repaints it.
    virtual void SetButtonState(int command, int checked, const char16_t* toolTip) = 0;
    // Disables the button and repaints it; flag and tooltip stay.
    virtual void DisableButton(int command) = 0;

    // Restarts the key-sentence list's repaint, re-measures it, shows it and
    // scrolls item `index` into view.
    virtual void RefreshKeySentenceList(int index) = 0;
    // Stops the key-sentence list's result fade and clears its result text.
    virtual void ClearKeySentenceResult() = 0;
    virtual KeySentencePage* KeySentenceWindow() = 0;
    virtual DialogPage* DialogTrainingWindow() { return nullptr; }
    virtual DialogPage* DialogTestWindow() { return nullptr; }
    virtual KeySentenceTestPage* KeySentenceTestWindow() { return nullptr; }
    virtual FreeParlPage* FreeParlWindow() { return nullptr; }

    // Asks the learner the skinned yes/no question `text` (its second line
    // asks about going on to dialog training), modally: 2 yes, 3 no. With no
    // window to ask in the answer is no.
    virtual int ShowMessageBox(const char16_t*) { return 3; }

    // The button state family: each enables its button, sets the checked
    // flag and the tooltip, and repaints it.
    void EnableGoalButton() { SetButtonState(kButtonGoal, -1, u"学习目标"); }
    void CheckKeySentenceButton() { SetButtonState(kButtonKeySentence, 1, u"重点句子"); }
    void UncheckKeySentenceButton() { SetButtonState(kButtonKeySentence, 0, u"重点句子"); }
    void CheckDialogTrainingButton() { SetButtonState(kButtonDialogTraining, 1, u"对话练习"); }
    void UncheckDialogTrainingButton() { SetButtonState(kButtonDialogTraining, 0, u"对话练习"); }
    void CheckFreeParlButton() { SetButtonState(kButtonFreeParl, 1, u"自由对话"); }
    void UncheckFreeParlButton() { SetButtonState(kButtonFreeParl, 0, u"自由对话"); }
    void CheckKeySentenceTestButton() { SetButtonState(kButtonKeySentenceTest, 1, u"重点句子复习"); }
    void UncheckKeySentenceTestButton() { SetButtonState(kButtonKeySentenceTest, 0, u"重点句子复习"); }
    void CheckDialogTestButton() { SetButtonState(kButtonDialogTest, 1, u"对话练习复习"); }
    void UncheckDialogTestButton() { SetButtonState(kButtonDialogTest, 0, u"对话练习复习"); }
    void CheckShowChineseButton() { SetButtonState(kButtonShowChinese, 1, u"隐藏中文"); }
    void UncheckShowChineseButton() { SetButtonState(kButtonShowChinese, 0, u"显示中文"); }
    void CheckRoleButton() { SetButtonState(kButtonRole, 1, u"角色B"); }
    void UncheckRoleButton() { SetButtonState(kButtonRole, 0, u"角色A"); }
    void CheckHintButton() { SetButtonState(kButtonHint, 1, u"隐藏提示"); }
    void UncheckHintButton() { SetButtonState(kButtonHint, 0, u"显示提示"); }
    void CheckPlayButton() { SetButtonState(kButtonPlayPause, 1, u"恢复"); }
    void UncheckPlayButton() { SetButtonState(kButtonPlayPause, 0, u"暂停"); }
    void CheckDialogButton1() { SetButtonState(kButtonDialog1, 1, u"对话一"); }
    void UncheckDialogButton1() { SetButtonState(kButtonDialog1, 0, u"对话一"); }
    void CheckDialogButton2() { SetButtonState(kButtonDialog2, 1, u"对话二"); }
    void UncheckDialogButton2() { SetButtonState(kButtonDialog2, 0, u"对话二"); }
    void CheckDialogButton3() { SetButtonState(kButtonDialog3, 1, u"对话三"); }
    void UncheckDialogButton3() { SetButtonState(kButtonDialog3, 0, u"对话三"); }
    void CheckDialogButton4() { SetButtonState(kButtonDialog4, 1, u"对话四"); }
    void UncheckDialogButton4() { SetButtonState(kButtonDialog4, 0, u"对话四"); }
    void DisableDialogButton2() { DisableButton(kButtonDialog2); }
    void DisableDialogButton3() { DisableButton(kButtonDialog3); }
    void DisableDialogButton4() { DisableButton(kButtonDialog4); }
};

// The application's main window as the controllers see it, or null.
MainFrameOperations* GetMainFrameOperations();
