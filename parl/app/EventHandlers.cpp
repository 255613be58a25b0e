/*
 * Sets up and tears down the mode controllers, the recognition front and the sound player around
 * the main window's life. InitEventHandlers is followed by StartFirstMode, which makes the
 * recordings folder and enters the introduction mode. StopEventHandlers halts sound and
 * recognition, drops their queued messages and deletes the controllers. ReleaseGlobals then
 * destroys the front and frees the lesson, progress and usage stores.
 */
#include "app/EventHandlers.h"

#include <cerrno>
#include <cstdlib>

#include "controllers/DialogParlController.h"
#include "controllers/DialogTestController.h"
#include "controllers/FreeParlController.h"
#include "controllers/IntroductionController.h"
#include "controllers/KeySentenceController.h"
#include "controllers/KeySentenceTestController.h"
#include "controllers/NavigationController.h"
#include "data/LearnerFileNotices.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Paths.h"
#include "recognition/RecognitionFront.h"
#include "sound/SoundPlayer.h"
#include "usage/UsageStore.h"

void InitEventHandlers(HWND mainWindow)
{
    MainWindow = mainWindow;
    // Seeds rand with the current time so each run draws differently.
    std::srand(static_cast<unsigned>(platform::CurrentTimeSeconds()));
    if (TheRecognitionFront().IsMicrophoneAvailable()) {
        // The front is created only when a microphone is present; the flag records this for
        // StopEventHandlers.
        RecognitionFrontCreated = TheRecognitionFront().Create(mainWindow);
    }
    SoundPlayerInit();
    Controllers[kModeIntroduction] = new IntroductionController;
    Controllers[kModeNavigation] = new NavigationController;
    Controllers[kModeKeySentence] = new KeySentenceController;
    Controllers[kModeDialogParl] = new DialogParlController;
    Controllers[kModeFreeParl] = new FreeParlController;
    Controllers[kModeKeySentenceTest] = new KeySentenceTestController;
    Controllers[kModeDialogTest] = new DialogTestController;
    CurrentMode = kModeIntroduction;
}

namespace {

constexpr const char* kRecordingsFolder = "../Data/user_records";

void CreateRecordingsFolder()
{
    if (platform::DirectoryExists(kRecordingsFolder)) {
        return;
    }
    // errno is cleared first so that only this call's failure is reported. A failure that leaves
    // errno unset is reported as EIO.
    errno = 0;
    platform::CreateDirectory(kRecordingsFolder);
    const int createError = errno;
    if (!platform::DirectoryExists(kRecordingsFolder)) {
        // A file at the folder's name: recordings cannot go there.
        NoteFileNotWritable(LearnerFile::Recordings, kRecordingsFolder,
                            platform::FileExists(kRecordingsFolder) ? ENOTDIR : createError != 0 ? createError : EIO);
    }
}

} // namespace

void StartFirstMode()
{
    CreateRecordingsFolder();
    SwitchMode(kModeIntroduction, kModeIntroduction);
}

void StopEventHandlers()
{
    SoundPlayerStop();
    SoundPlayerClose();
    // A front that was created is stopped and closed whether or not the
    // microphone is still there: closing is what saves the speaker profile.
    if (RecognitionFrontCreated) {
        TheRecognitionFront().StopAsr();
        TheRecognitionFront().Close();
    }
    // Messages the front and player have already queued are removed before the controllers that
    // handle them are deleted.
    platform::RemoveQueuedMessages(MainWindow, UM_ASR_MIC_EVENT);
    platform::RemoveQueuedMessages(MainWindow, UM_ASR_RESULT);
    platform::RemoveQueuedMessages(MainWindow, UM_SOUND_END);
    for (IEventHandler*& controller : Controllers) {
        delete controller;
        controller = nullptr;
    }
}

void ReleaseGlobals()
{
    // Destroy is called whether or not the front was created.
    TheRecognitionFront().Destroy();
    ReleaseLessonData();
    ReleaseProgressStore();
    ReleaseUsageStore();
}
