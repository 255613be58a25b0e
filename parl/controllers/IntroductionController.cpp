#include "controllers/IntroductionController.h"

#include "events/EventRoad.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "recognition/RecognitionRequests.h"
#include "sound/SoundPlayer.h"

void IntroductionController::OnStart(const StartEvent&)
{
    // The notice about a missing headset opens over the page it leaves the
    // learner on.
    Frame().ShowPage(kModeIntroduction);
    CheckMicrophone();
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
