#include "controllers/IntroductionController.h"

#include "app/LearnerFileNoticeBox.h"
#include "events/EventRoad.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "recognition/RecognitionRequests.h"
#include "sound/SoundPlayer.h"

void IntroductionController::OnStart(const StartEvent&)
{
    CheckMicrophone();
    // Said where the microphone notice is, once the window is up.
    ShowLearnerFileNotices();
    Frame().ShowPage(kModeIntroduction);
}

void IntroductionController::OnIntroductionEnd(const IntroductionEndEvent&)
{
    StopSound(this);
    SwitchMode(kModeIntroduction, kModeNavigation);
}

void IntroductionController::Leave()
{
    StopSound(this);
}

int IntroductionController::GetModeId() const
{
    return kModeIntroduction;
}
