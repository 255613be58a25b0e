#pragma once

#include <cstdint>
#include <string>

#include "platform/GraphicsTypes.h"

// A running 64-bit hash (FNV-1a) of everything a picture is drawn from. A
// page compares the fingerprint of its state with that of its last paint and
// skips a repaint that would draw the same picture. Texts are hashed by
// content, so a text moved to another address does not count as a change,
// and a text changed in place does.
class PictureFingerprint {
public:
    void Add(std::int64_t value)
    {
        auto bits = static_cast<std::uint64_t>(value);
        for (int byte = 0; byte < 8; ++byte) {
            Mix(static_cast<std::uint8_t>(bits >> (8 * byte)));
        }
    }
    void Add(const RECT& rect)
    {
        Add(rect.left);
        Add(rect.top);
        Add(rect.right);
        Add(rect.bottom);
    }
    // A null text and an empty one draw alike.
    void Add(const char16_t* text)
    {
        std::int64_t length = 0;
        for (; text != nullptr && text[length] != u'\0'; ++length) {
            MixUnit(text[length]);
        }
        Add(length);
    }
    void Add(const std::u16string& text) { Add(text.c_str()); }

    std::uint64_t Value() const { return m_hash; }

private:
    void Mix(std::uint8_t byte)
    {
        m_hash ^= byte;
        m_hash *= 0x100000001B3ull;
    }
    void MixUnit(char16_t unit)
    {
        Mix(static_cast<std::uint8_t>(unit));
        Mix(static_cast<std::uint8_t>(unit >> 8));
    }

    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};
