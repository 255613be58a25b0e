/*
 * Converts a line's status icon between its bright and grey forms, so the sentence and dialog
 * lists pause and resume with one mapping.
 */
#include "lists/LineMarks.h"

std::int32_t PausedVisual(std::int32_t visual)
{
    switch (visual) {
    case kVisualMicrophone:
    case kVisualMicrophoneGrey: return kVisualMicrophoneGrey;
    case kVisualEarphone:
    case kVisualEarphoneGrey: return kVisualEarphoneGrey;
    case kVisualTape:
    case kVisualTapeGrey: return kVisualTapeGrey;
    // No icon, or any other value, comes back as given.
    default: return visual;
    }
}

std::int32_t ResumedVisual(std::int32_t visual)
{
    switch (visual) {
    case kVisualMicrophone:
    case kVisualMicrophoneGrey: return kVisualMicrophone;
    case kVisualEarphone:
    case kVisualEarphoneGrey: return kVisualEarphone;
    case kVisualTape:
    case kVisualTapeGrey: return kVisualTape;
    default: return visual;
    }
}
