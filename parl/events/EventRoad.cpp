/*
 * Holds the event road's shared state and routes start and timeout events to the controller of the
 * mode stored in CurrentMode.
 */
#include "events/EventRoad.h"

#include "events/Events.h"

HWND MainWindow = nullptr;
IEventHandler* Controllers[8] = {};
int CurrentMode = 0;
int PlayCounter = 0;
std::int64_t LessonStartTime = 0;

void SwitchMode(int value, int mode)
{
    CurrentMode = mode;
    // CurrentMode is stored even for an out-of-range or empty mode, and later senders then find no
    // controller.
    if (mode < 1 || mode > 7 || Controllers[mode] == nullptr) {
        return;
    }
    Controllers[mode]->OnStart(StartEvent(value));
}

void AsrTimeoutTimerProc(HWND, UINT, UINT_PTR timerId, DWORD)
{
    if (CurrentMode < 1 || CurrentMode > 7 || Controllers[CurrentMode] == nullptr) {
        return;
    }
    Controllers[CurrentMode]->OnTimeout(TimeoutEvent(static_cast<std::int32_t>(timerId)));
}
