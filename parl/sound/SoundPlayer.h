#pragma once

class IEventHandler;

// The sound player: one clip at a time on a worker thread of its own; the
// end of a clip (played to its end, or failed to open or play) comes back
// to the main window as UM_SOUND_END with its play id, unless it was
// stopped. MP3 clips are first decoded into "./test1.wav" on the calling
// thread. Every function but SoundEndCallback: GUI thread.

// 0, or -1 when already initialised or the worker cannot start.
int SoundPlayerInit();
// 0 when the request went to the worker; -1 when not initialised, a request
// is in progress, `path` is null or names neither ".mp3" nor ".wav". A
// refused request never ends.
int SoundPlayerPlay(const char* path, int playId);
// Stops the request in progress, if any; when it returns the worker has let
// go of it and will not report its end.
void SoundPlayerStop();
// Stops, ends the worker and releases everything.
void SoundPlayerClose();

// The controllers' entry points: PlaySoundFile clears the handler's
// soundIdle whatever the result; StopSound stops, drops every UM_SOUND_END
// still queued and sets it.
int PlaySoundFile(const char16_t* path, IEventHandler* handler, int playId);
void StopSound(IEventHandler* handler);

// Posts UM_SOUND_END with the play id to the main window. Worker thread.
void SoundEndCallback(int playId);
