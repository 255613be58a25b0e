#pragma once

#include <string>

#include "platform/Types.h"

// The verdict text of a list window and its fade: it starts green for a pass
// or red for a failure and moves every channel 5 towards light grey per step
// (held at 217); the fade has ended when all three channels are 217, 44
// steps from either start. The text is kept whole, however long. The list
// window owns the timer and posts the end.
class ResultFade {
public:
    static constexpr int kStep = 5;
    static constexpr int kEnd = 217;
    static constexpr COLORREF kPassStart = RGB(0, 127, 0);
    static constexpr COLORREF kFailStart = RGB(127, 0, 0);

    void Start(const char16_t* text, bool passed);
    // One step of the fade; true when it has reached light grey.
    bool Step();
    // Text, colour and the shown flag back to nothing.
    void Clear();
    // A pause: the text goes, the colour and the shown flag stay.
    void EmptyText() { m_text.clear(); }

    bool Shown() const { return m_shown; }
    const std::u16string& Text() const { return m_text; }
    COLORREF Colour() const { return RGB(m_red, m_green, m_blue); }

private:
    std::u16string m_text;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_shown = false;
};
