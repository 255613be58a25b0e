#pragma once

// Mode ids: the index of a controller in Controllers and the argument of
// SwitchMode.
enum ModeId : int {
    kModeIntroduction = 1,
    kModeNavigation = 2,
    kModeKeySentence = 3,
    kModeDialogParl = 4,
    kModeFreeParl = 5,
    kModeKeySentenceTest = 6,
    kModeDialogTest = 7,
};

inline constexpr int kModeCount = 7;
