#include "sound/SoundPlayer.h"

#include "events/EventRoad.h"
#include "events/IEventHandler.h"
#include "events/Messages.h"
#include "platform/MessageQueue.h"

// Until audio output exists every request is refused; the controllers then
// wait for an end that never comes, which keeps them on their current step.
int SoundPlayerInit()
{
    return 0;
}

int SoundPlayerPlay(const char*, int)
{
    return -1;
}

void SoundPlayerStop() {}

void SoundPlayerClose() {}

int PlaySoundFile(const char16_t*, IEventHandler* handler, int playId)
{
    const int result = SoundPlayerPlay(nullptr, playId);
    handler->soundIdle = false;
    return result;
}

void StopSound(IEventHandler* handler)
{
    SoundPlayerStop();
    platform::RemoveQueuedMessages(MainWindow, UM_SOUND_END);
    handler->soundIdle = true;
}
