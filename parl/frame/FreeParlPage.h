#pragma once

// What the free-dialog controller does on its page (the free-dialog window
// implements it; tests put a recording page in its place). The page reports
// the end of a word reveal (UM_WORD_REVEAL_END) and of a result fade
// (UM_FADE_END) to the controller; a reveal, hint fade or result fade that is
// stopped or held reports nothing. GUI thread.
class FreeParlPage {
public:
    virtual ~FreeParlPage() = default;

    // Reveals `text` word by word (one word about every 200 ms), from now.
    virtual void StartWordReveal(const char16_t* text) = 0;
    // Stops the reveal and empties the revealed text.
    virtual void StopWordReveal() = 0;
    // Stops the reveal where it is; the revealed words stay.
    virtual void HoldWordReveal() = 0;

    // Shows `text` in the hint row, fading in from light to darker grey, from now.
    virtual void StartHintFade(const char16_t* text) = 0;
    // Stops the fade where it is; the hint stays in its colour.
    virtual void HoldHintFade() = 0;
    // Stops the fade and empties the hint text.
    virtual void ResetFreeParlHint() = 0;

    // Shows the verdict in the learner row (green for a pass, red for a
    // failure) and fades it out.
    virtual void SetFreeParlResult(const char16_t* text, bool passed) = 0;
    // Stops the fade and clears the result text, its colour and shown flag.
    virtual void ClearFreeParlResult() = 0;
    // Stops the fade and empties the result text; colour and shown flag stay.
    virtual void HoldFreeParlResult() = 0;

    // Microphone animation over the learner icon, from its first frame.
    virtual void RestartFreeParlAnimation() = 0;
    // Point animation at the learner text, from its first frame.
    virtual void RestartPointAnimation() = 0;
    // Ends the microphone animation (the icon shows again).
    virtual void StopMicAnimation() = 0;
    // Ends the point animation.
    virtual void StopPointAnimation() = 0;
    // Both animations stop on the frame they show.
    virtual void HoldAnimations() = 0;
};
