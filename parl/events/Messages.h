#pragma once

#include "platform/Types.h"

// Window messages posted to the main window by the workers and the
// no-microphone substitute, and the main window's own commands.
inline constexpr UINT UM_SOUND_END = 4025;     // wParam: play id
inline constexpr UINT UM_ASR_RESULT = 4026;    // a recognition ended
inline constexpr UINT UM_ASR_MIC_EVENT = 4027; // wParam: EnumMicrophoneEvent
inline constexpr UINT UM_ASR_TIMEOUT = 4028;   // the no-microphone substitute ended
inline constexpr UINT UM_QUIT = 5121;
inline constexpr UINT UM_MINIMIZE = 5122;
inline constexpr UINT UM_SHOW_GOAL = 5126;     // wParam: lesson number
inline constexpr UINT UM_GOAL_CLOSED = 5141;

// The microphone event that starts the microphone animation.
inline constexpr WPARAM kMicBeginOfSpeech = 1;

// Timer of the main window that stands in for a recognition when there is
// no microphone.
inline constexpr UINT_PTR TIMER_ASR_TIMEOUT = 6024;
inline constexpr UINT kAsrTimeoutMs = 10000;
