#pragma once

#include <cstdint>

#include "platform/Types.h"

// What every list page shows of a line's state: its colour, its status icon
// and its own-recording button, and the rules for changing them that the
// sentence and dialog lists share.

// Line colours of every list page (0x00BBGGRR); a line counts as passed
// exactly while it has the passed colour.
inline constexpr COLORREF kColourNotJudged = 0;
inline constexpr COLORREF kColourActive = 0x721E77;
inline constexpr COLORREF kColourPassed = 0x7F7F7F;
inline constexpr COLORREF kColourFailed = 0x272AC3;

// The verdict and first line of a failed attempt.
inline constexpr const char16_t* kTryAgainText = u"Sorry, please try again!";

// Status icon of a line.
enum LineVisual : std::int32_t {
    kVisualNone = 1,
    kVisualEarphone = 2,
    kVisualEarphoneGrey = 3,
    kVisualMicrophone = 4,
    kVisualMicrophoneGrey = 5,
    kVisualTape = 6,
    kVisualTapeGrey = 7,
};

// The own-recording button of a line.
enum RecordButtonState : std::int32_t {
    kRecordButtonNotSet = 1,
    kRecordButtonEnabled = 8,
    kRecordButtonDisabled = 9,
};

// A pause greys a line's running icon; a resume brightens it again. Lines
// without a running icon keep theirs.
std::int32_t PausedVisual(std::int32_t visual);
std::int32_t ResumedVisual(std::int32_t visual);

// Item i of `lines` shows `visual`, every other item no icon.
template <typename Lines>
void ShowVisualOnly(Lines& lines, int i, std::int32_t visual)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        lines[index].visual = static_cast<int>(index) == i ? visual : kVisualNone;
    }
}

// Makes a line active, remembering the colour it had, unless it is active.
template <typename Item>
void HighlightLine(Item& item)
{
    if (item.colour != kColourActive) {
        item.savedColour = item.colour;
        item.colour = kColourActive;
    }
}
