#pragma once

// The speaker profile "my_rec_adapt.dat" in the working folder: read once
// when the engine is created, written after every accepted utterance and
// when the engine is closed. Troubles go to the file notices (FileNotices.h).

// Reads at most the engine's largest profile and hands it to the engine. A
// profile the engine finds damaged (or one too large to be a profile) is
// renamed aside and the engine starts without one; a missing or empty file
// is no trouble. A profile that cannot be read, or a damaged one that cannot
// be renamed aside, is never written over in this run.
void LoadSpeakerProfile();
// Writes the profile whole into a fresh file renamed over the old one: a
// failed write never leaves an empty or partial profile behind, and no link
// standing at any name is written through.
void SaveSpeakerProfile();
