/*
 * Gives the controllers references to the main frame and its pages, and substitutes do-nothing
 * objects when a real window is missing. Frame() falls back to an absent frame when
 * GetMainFrameOperations returns null. Each page accessor asks Frame() for its page pointer and
 * returns a matching absent page when that pointer is null. The absent objects are function-local
 * statics, built on first use and shared by later calls, so the references they hand out stay
 * valid for the life of the process.
 */
#include "frame/FrameAccess.h"

namespace {

// Every operation ignores its arguments and does nothing, so calls made while the list window is
// absent have no effect.
class AbsentKeySentencePage final : public KeySentencePage {
public:
    void SetCurrentSentence(int) override {}
    void ScrollToSentence(int) override {}
    void StartTextReveal(int) override {}
    void StopTextReveal() override {}
    void StartMicAnimation(int) override {}
    void StartPointAnimation(int) override {}
    void StopAnimations() override {}
    void PauseEffects() override {}
    void ShowResultText(int, const char16_t*, bool) override {}
};

class AbsentDialogPage final : public DialogPage {
public:
    void Refresh(int) override {}
    void ScrollToLine(int) override {}
    void StartTextReveal(int) override {}
    void StopTextReveal() override {}
    void PauseTextReveal() override {}
    void StartMicAnimation(int) override {}
    void StopMicAnimation() override {}
    void StartPointAnimation(int) override {}
    void StopPointAnimation() override {}
    void PauseAnimations() override {}
    void ShowResultText(int, const char16_t*, bool) override {}
    void ClearResultText() override {}
    void PauseResultText() override {}
    void SetRecordLine(int) override {}
};

class AbsentKeySentenceTestPage final : public KeySentenceTestPage {
public:
    void RefreshKeySentenceTestList(int) override {}
    void SetKeySentenceTestResult(int, const char16_t*, bool) override {}
    void ClearKeySentenceTestResult() override {}
    void StartMicAnimation(int) override {}
    void RestartKeySentenceTestAnimation(int) override {}
    void StopAnimations() override {}
    void StopPointAnimation() override {}
    void PauseEffects() override {}
};

class AbsentFreeParlPage final : public FreeParlPage {
public:
    void StartWordReveal(const char16_t*) override {}
    void StopWordReveal() override {}
    void HoldWordReveal() override {}
    void StartHintFade(const char16_t*) override {}
    void HoldHintFade() override {}
    void ResetFreeParlHint() override {}
    void SetFreeParlResult(const char16_t*, bool) override {}
    void ClearFreeParlResult() override {}
    void HoldFreeParlResult() override {}
    void RestartFreeParlAnimation() override {}
    void RestartPointAnimation() override {}
    void StopMicAnimation() override {}
    void StopPointAnimation() override {}
    void HoldAnimations() override {}
};

// Used when GetMainFrameOperations returns null; its KeySentenceWindow returns null, so
// KeySentenceWindow() then falls back to its own absent page.
class AbsentMainFrame final : public MainFrameOperations {
public:
    void ShowPage(int) override {}
    void SetTitle(const char16_t*, const char16_t*) override {}
    void SetButtonState(int, int, const char16_t*) override {}
    void DisableButton(int) override {}
    void RefreshKeySentenceList(int) override {}
    void ClearKeySentenceResult() override {}
    KeySentencePage* KeySentenceWindow() override { return nullptr; }
};

} // namespace

MainFrameOperations& Frame()
{
    // The real frame is looked up again on every call, so a window that appears or goes away later
    // is picked up without caching.
    static AbsentMainFrame absent;
    MainFrameOperations* frame = GetMainFrameOperations();
    return frame != nullptr ? *frame : absent;
}

KeySentencePage& KeySentenceWindow()
{
    static AbsentKeySentencePage absent;
    KeySentencePage* page = Frame().KeySentenceWindow();
    return page != nullptr ? *page : absent;
}

namespace {

// One absent object serves both dialog accessors, since both return the same DialogPage type.
DialogPage& PageOrAbsent(DialogPage* page)
{
    static AbsentDialogPage absent;
    return page != nullptr ? *page : absent;
}

} // namespace

DialogPage& DialogTrainingWindow()
{
    return PageOrAbsent(Frame().DialogTrainingWindow());
}

DialogPage& DialogTestWindow()
{
    return PageOrAbsent(Frame().DialogTestWindow());
}

KeySentenceTestPage& KeySentenceTestWindow()
{
    // Same pattern as KeySentenceWindow: the page pointer comes from the frame, real or absent,
    // and a null one is replaced.
    static AbsentKeySentenceTestPage absent;
    KeySentenceTestPage* page = Frame().KeySentenceTestWindow();
    return page != nullptr ? *page : absent;
}

FreeParlPage& FreeParlWindow()
{
    static AbsentFreeParlPage absent;
    FreeParlPage* page = Frame().FreeParlWindow();
    return page != nullptr ? *page : absent;
}
