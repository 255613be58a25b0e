#include "controllers/IntroductionController.h"

#include "app/LearnerFileNoticeBox.h"
#include "events/EventRoad.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "recognition/RecognitionRequests.h"
#include "sound/SoundPlayer.h"

void IntroductionController::OnStart(const StartEvent&)
{
    // The notices about a missing headset and the learner's files open over
    // the page they leave the learner on.
    Frame().ShowPage(kModeIntroduction);
    CheckMicrophone();
    ShowLearnerFileNotices();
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
