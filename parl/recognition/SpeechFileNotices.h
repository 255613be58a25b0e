#pragma once

// Turns what the speech side met with the learner's files (the speaker
// profile, the recordings) into notes for the learner
// (data/LearnerFileNotices.h). GUI thread.
void NoteSpeechFileTroubles();
