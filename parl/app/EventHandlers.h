#pragma once

#include "platform/Types.h"

// Set-up and tear-down of the controllers and the process-wide state of the
// event road. GUI thread.
void InitEventHandlers(HWND mainWindow);
void StartFirstMode();
void StopEventHandlers();
void ReleaseGlobals();
