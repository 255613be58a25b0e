#pragma once

// What the key-sentence practice controller does on its list window. The
// list window implements it; tests put a recording page in its place.
class KeySentencePage {
public:
    virtual ~KeySentencePage() = default;

    virtual void SetCurrentSentence(int index) = 0;
    virtual void ScrollToSentence(int index) = 0;
    // Reveals item `index`'s text character by character at its speed; posts
    // the reveal's end to the window itself (UM_REVEAL_END).
    virtual void StartTextReveal(int index) = 0;
    virtual void StopTextReveal() = 0;
    virtual void StartMicAnimation(int index) = 0;
    virtual void StartPointAnimation(int index) = 0;
    virtual void StopAnimations() = 0;
    // Reveal and animations stop where they are; the result fade stops and
    // its text is emptied.
    virtual void PauseEffects() = 0;
    // Shows the verdict under item `index` and fades it out.
    virtual void ShowResultText(int index, const char16_t* text, bool passed) = 0;
};
