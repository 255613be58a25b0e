/*
 * Plays one clip synchronously: it waits on the stop event for at most the clip's length, then
 * stops and closes it. A clip that opens but fails to play still returns 0.
 */
#include "sound/ClipPlayback.h"

#include "platform/AudioClip.h"
#include "platform/Sync.h"

int PlayClip(const char* path, platform::Event& stop)
{
    platform::AudioClip clip;
    if (clip.Open(path) != platform::ClipResult::Ok) {
        return -1;
    }
    if (clip.Play() == platform::ClipResult::Ok) {
        stop.Wait(clip.LengthMs());
        clip.Stop();
    }
    clip.Close();
    return 0;
}
