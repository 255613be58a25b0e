#pragma once

// What the key-sentence test controller does on its list window, and through
// the main frame's operations for that window. The test list implements it;
// tests put a recording page in its place. GUI thread.
class KeySentenceTestPage {
public:
    virtual ~KeySentenceTestPage() = default;

    // Restarts the list's repaint, re-measures it, shows it and scrolls item
    // `index` into view.
    virtual void RefreshKeySentenceTestList(int index) = 0;
    // Shows a verdict over item `index`'s first line and fades it out; the
    // end of the fade reaches the test controller.
    virtual void SetKeySentenceTestResult(int index, const char16_t* text, bool pass) = 0;
    // Stops the result fade and clears the result text.
    virtual void ClearKeySentenceTestResult() = 0;
    // The microphone animation over item `index`'s icon, from its first frame.
    virtual void StartMicAnimation(int index) = 0;
    // The point animation at the start of item `index`'s first line, from its
    // first frame.
    virtual void RestartKeySentenceTestAnimation(int index) = 0;
    // Both animations stop and vanish.
    virtual void StopAnimations() = 0;
    // Only the point animation stops and vanishes.
    virtual void StopPointAnimation() = 0;
    // Freezes for a pause: both animations and the fade stop, the microphone
    // animation vanishes, the point animation keeps its last frame, and the
    // result text is emptied.
    virtual void PauseEffects() = 0;
};
