/*
 * Gives the controllers their sound entry points. These turn UTF-16 paths into UTF-8 for the sound
 * player and keep the handler's soundIdle flag. They also post the end of a clip from the worker
 * to the window remembered on the GUI thread.
 */
#include <atomic>

#include "events/EventRoad.h"
#include "events/IEventHandler.h"
#include "events/Messages.h"
#include "platform/MessageQueue.h"
#include "platform/Text.h"
#include "sound/SoundEndWindow.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr std::size_t kPathBytes = 259;

// Atomic because the GUI thread writes it while the worker reads it in SoundEndCallback.
std::atomic<HWND> g_soundEndWindow{nullptr};

} // namespace

void RememberSoundEndWindow()
{
    g_soundEndWindow = MainWindow;
}

int PlaySoundFile(const char16_t* path, IEventHandler* handler, int playId)
{
    int result = -1;
    if (path == nullptr) {
        // A null path is passed through, and SoundPlayerPlay refuses it with -1.
        result = SoundPlayerPlay(nullptr, playId);
    } else {
        char narrow[kPathBytes];
        platform::CopyUtf8(narrow, sizeof narrow, platform::Utf16ToUtf8(path));
        result = SoundPlayerPlay(narrow, playId);
    }
    if (handler != nullptr) {
        handler->soundIdle = false;
    }
    return result;
}

void StopSound(IEventHandler* handler)
{
    SoundPlayerStop();
    // Dropped after the stop, since the player may have posted an end before it let go.
    platform::RemoveQueuedMessages(MainWindow, UM_SOUND_END);
    if (handler != nullptr) {
        handler->soundIdle = true;
    }
}

void SoundEndCallback(int playId)
{
    platform::PostMessage(g_soundEndWindow.load(), UM_SOUND_END, static_cast<WPARAM>(playId), 0);
}
