#pragma once

#include "frame/DialogPage.h"
#include "frame/FreeParlPage.h"
#include "frame/KeySentencePage.h"
#include "frame/KeySentenceTestPage.h"
#include "frame/MainFrameOperations.h"

// The main window and its pages as the controllers use them. Before the main
// window exists (and after it is gone) these are objects that do nothing, so
// a controller never has to test for a missing window.
MainFrameOperations& Frame();
KeySentencePage& KeySentenceWindow();
DialogPage& DialogTrainingWindow();
DialogPage& DialogTestWindow();
KeySentenceTestPage& KeySentenceTestWindow();
FreeParlPage& FreeParlWindow();
