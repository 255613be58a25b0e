#pragma once

#include <cstdint>

#include "platform/Types.h"

class IEventHandler;

// Process-wide state of the event road. Zero at process start; GUI thread
// only.
extern HWND MainWindow;
extern IEventHandler* Controllers[8]; // indexed by mode id 1..7; [0] stays null
extern int CurrentMode;
extern int PlayCounter;               // the last play id handed out
extern std::int64_t LessonStartTime;  // seconds since 1970; 0: no lesson is timed

// Makes `mode` current and sends it a start event carrying `value` (the mode
// that was current before). Does not call Leave of the previous mode.
void SwitchMode(int value, int mode);

// Timer procedure of the main window's no-microphone substitute.
void AsrTimeoutTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
