#pragma once

// What the dialog training and dialog test controllers do on their list
// page: the page's own operations and the main frame's operations on it.
// Both dialog pages implement it; tests put a recording page in its place.
// Line indices outside the page's list are ignored. GUI thread.
class DialogPage {
public:
    virtual ~DialogPage() = default;

    // Restarts the page's repaint, re-measures it, shows it and scrolls line
    // `line` into view.
    virtual void Refresh(int line) = 0;
    virtual void ScrollToLine(int line) = 0;

    // Reveals the line's first text character by character at its speed and
    // makes it the active line; a completed reveal posts UM_REVEAL_END to
    // the page itself, a stopped one posts nothing.
    virtual void StartTextReveal(int line) = 0;
    // Ends the reveal: its text is emptied and no line is active.
    virtual void StopTextReveal() = 0;
    // Freezes the reveal: the revealed text and the active line stay.
    virtual void PauseTextReveal() = 0;

    // The microphone animation over the line's icon, from its first frame.
    virtual void StartMicAnimation(int line) = 0;
    virtual void StopMicAnimation() = 0;
    // The point animation of the line, from its first frame; the list is
    // re-measured around the change.
    virtual void StartPointAnimation(int line) = 0;
    virtual void StopPointAnimation() = 0;
    // Both animations stop where they are; their frames stay drawn.
    virtual void PauseAnimations() = 0;

    // Shows the verdict on the line and fades it out; a completed fade posts
    // UM_FADE_END to the page itself.
    virtual void ShowResultText(int line, const char16_t* text, bool passed) = 0;
    virtual void ClearResultText() = 0;
    // Stops the fade and empties its text; its colour stays.
    virtual void PauseResultText() = 0;

    // The line that shows the own-recording icon (training page only).
    virtual void SetRecordLine(int line) = 0;
};
