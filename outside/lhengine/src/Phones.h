#pragma once

#include <array>
#include <string_view>

namespace lhengine {

// The phones of the en-us acoustic model's dictionary, without silence.
inline constexpr std::array<std::string_view, 39> kPhones = {
    "AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
    "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
    "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};

inline bool IsPhone(std::string_view phone)
{
    for (std::string_view known : kPhones) {
        if (known == phone) {
            return true;
        }
    }
    return false;
}

} // namespace lhengine
