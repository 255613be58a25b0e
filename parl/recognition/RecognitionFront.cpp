#include "recognition/RecognitionFront.h"

bool RecognitionFrontCreated = false;

// Without the capture and recognition libraries there is no microphone, and
// the program takes its no-microphone path.
bool IsMicrophoneAvailable()
{
    return false;
}

bool CreateRecognitionFront(HWND)
{
    return false;
}

void StopAndCloseRecognitionFront() {}

void DestroyRecognitionFront() {}
