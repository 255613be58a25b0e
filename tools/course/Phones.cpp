/*
 * Holds the fixed phone alphabet, answering membership by a linear search of its 39 entries and
 * spelling the whole set out for messages.
 */
#include "Phones.h"

#include <algorithm>
#include <array>

namespace course {

namespace {

constexpr std::array<std::string_view, 39> kPhones = {
    "AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
    "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
    "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};

} // namespace

bool IsPhone(std::string_view phone)
{
    return std::find(kPhones.begin(), kPhones.end(), phone) != kPhones.end();
}

std::string PhoneListText()
{
    // Joins in table order with single spaces and no trailing space.
    std::string text;
    for (std::string_view phone : kPhones) {
        if (!text.empty()) {
            text += ' ';
        }
        text += phone;
    }
    return text;
}

} // namespace course
