#include "controllers/IntroductionController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void IntroductionController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void IntroductionController::Leave() {}

int IntroductionController::GetModeId() const
{
    return kModeIntroduction;
}
