#pragma once

// The speaker profile "my_rec_adapt.dat" in the working folder: read once
// when the engine is created, written after every accepted utterance and
// when the engine is closed.
void LoadSpeakerProfile();
// Writes the profile to a new file and puts it in place only when the whole
// write succeeded, so that a failed write never leaves an empty or partial
// profile behind.
void SaveSpeakerProfile();
