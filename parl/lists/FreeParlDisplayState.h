#pragma once

#include <cstdint>

#include "platform/GraphicsTypes.h"

// Icons of the two rows of the free-dialog page; any other value shows none.
enum FreeParlIcon : std::int32_t {
    kFreeParlIconNone = 0,
    kFreeParlIconEarphone = 2,
    kFreeParlIconEarphoneGrey = 3,
    kFreeParlIconMicrophone = 4,
    kFreeParlIconMicrophoneGrey = 5,
};

// What the free-dialog page shows, written by the free-dialog controller and
// drawn by the page on every paint. The texts point into the open lesson's
// string pool and stay valid while it is open; the page writes the
// rectangles back at every layout pass (pane coordinates) and hit-tests
// clicks against them. GUI thread only.
struct FreeParlDisplayState {
    bool showHint = false; // kept when the mode is left
    const char16_t* partnerText = nullptr;
    // Sizes the learner row; the page draws the result text there, never this.
    const char16_t* learnerText = nullptr;
    std::int32_t partnerIcon = kFreeParlIconNone;
    std::int32_t learnerIcon = kFreeParlIconNone;
    // 1: partnerText is drawn whole; 0: only the words revealed so far.
    std::int32_t partnerTextComplete = 0;
    RECT partnerIconRect{};
    RECT learnerIconRect{};
    RECT partnerTextRect{};
    RECT learnerTextRect{};
    RECT hintIconRect{};
    RECT hintTextRect{};

    // Everything but showHint back to its empty value.
    void ClearAllButHint();
};

extern FreeParlDisplayState FreeParlDisplay;
