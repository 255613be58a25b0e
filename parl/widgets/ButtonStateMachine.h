#pragma once

// The state of a skinned button: hover and pressed, and which picture that
// state shows. Both button classes keep their state here; painting only maps
// it to a picture.
enum class ButtonPicture { Up, Over, Down, Disabled };

class ButtonStateMachine {
public:
    bool Hover() const { return m_hover; }
    bool Pressed() const { return m_pressed; }

    // A mouse move over the button (or anywhere, while it holds the capture).
    void MouseMoved() { m_hover = true; }
    void ButtonPressed() { m_pressed = true; }
    // The release; true when it completes a click (the pointer is still on
    // the button). A release outside ends the hover at once.
    bool ButtonReleased(bool pointerInside)
    {
        m_pressed = false;
        if (!pointerInside) {
            m_hover = false;
        }
        return pointerInside;
    }
    // The hover poll; true when the hover ended (the pointer has left and
    // the button is not held).
    bool HoverPolled(bool pointerInside)
    {
        if (m_hover && !m_pressed && !pointerInside) {
            m_hover = false;
            return true;
        }
        return false;
    }
    // Pressed counts only together with hover.
    ButtonPicture Picture(bool enabled) const
    {
        if (!enabled) {
            return ButtonPicture::Disabled;
        }
        if (m_hover && m_pressed) {
            return ButtonPicture::Down;
        }
        return m_hover ? ButtonPicture::Over : ButtonPicture::Up;
    }

private:
    bool m_hover = false;
    bool m_pressed = false;
};
