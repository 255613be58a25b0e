#pragma once

class IEventHandler;

// The sound player: one clip at a time on a worker thread; the end of a clip
// comes back as UM_SOUND_END with its play id. GUI thread.
int SoundPlayerInit();
int SoundPlayerPlay(const char* path, int playId);
void SoundPlayerStop();
void SoundPlayerClose();

int PlaySoundFile(const char16_t* path, IEventHandler* handler, int playId);
void StopSound(IEventHandler* handler);
