#pragma once

// Shows, in one message box owned by the main window, what the learner has
// not been told yet about the files that hold their work
// (data/LearnerFileNotices.h), the speech side's included; nothing when
// there is nothing to tell. GUI thread, once the main window is on screen.
void ShowLearnerFileNotices();
