#pragma once

// The speaker profile "my_rec_adapt.dat" in the working folder: read once
// when the engine is created, written once when it is closed.
void LoadSpeakerProfile();
// Writes the profile to a new file and puts it in place only when the whole
// write succeeded, so that a failed write never leaves an empty or partial
// profile behind.
void SaveSpeakerProfile();
