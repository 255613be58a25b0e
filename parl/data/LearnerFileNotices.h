#pragma once

#include <string>

// What the learner is told about the files that hold their work: progress,
// usage counts, speaker profile and recordings. The stores note what they
// meet as they meet it, mostly before the main window shows; the program
// shows the notes once a page is on screen, and again after a recognition
// for what the speech side met meanwhile. Each file's "cannot be written" is
// said once per run. Paths are as the program writes them; the notes show
// them whole. GUI thread.

enum class LearnerFile { Progress, UsageCounts, SpeakerProfile, Recordings };

// The damaged file was renamed to `keptAs`; the run starts with defaults,
// or with the values of it that were intact when `intactKept`.
void NoteDamagedFileKeptAside(LearnerFile file, const std::string& keptAs, bool intactKept);
// The damaged file could not be renamed (`error`): it stays as it is and is
// not written over; this run's changes are not kept.
void NoteDamagedFileLeftInPlace(LearnerFile file, const std::string& path, int error);
// Whatever stands at the file's name cannot be read (`error`: a folder, no
// permission, ...): it is left as it is and this run's changes are not kept.
void NoteFileUnreadable(LearnerFile file, const std::string& path, int error);
// The file or its folder cannot be written (`error`: read-only, full): this
// run's changes are not kept; what was kept before stays.
void NoteFileNotWritable(LearnerFile file, const std::string& path, int error);

// The notes not shown yet, as the text of one message box, and forgets
// them; empty when there is none.
std::u16string TakeLearnerFileNotices();
// Forgets every note and which files were said to be unwritable (tests, and
// a run that begins anew in the same process).
void ResetLearnerFileNotices();
