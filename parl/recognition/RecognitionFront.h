#pragma once

#include "platform/Types.h"

// True when the recognition front was created at start-up; otherwise every
// recognition request takes the ten-second no-microphone substitute.
extern bool RecognitionFrontCreated;

// The microphone probe: true when a capture device can be opened now.
bool IsMicrophoneAvailable();

// Creates the recognition front for `mainWindow` (results and microphone
// events are posted to it); true when it was created.
bool CreateRecognitionFront(HWND mainWindow);
// Stops a running recognition and closes the front (its worker ends).
void StopAndCloseRecognitionFront();
// Destroys the front object, created or not.
void DestroyRecognitionFront();
