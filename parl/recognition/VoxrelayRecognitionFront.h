#pragma once

#include <memory>

#include "recognition/RecognitionFront.h"

// The recognition front of the speech libraries (CVoxrelay) with Tapedeck's
// microphone probe.
std::unique_ptr<RecognitionFront> MakeVoxrelayRecognitionFront();
