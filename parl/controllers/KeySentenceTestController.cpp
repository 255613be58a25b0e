#include "controllers/KeySentenceTestController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void KeySentenceTestController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void KeySentenceTestController::Leave() {}

int KeySentenceTestController::GetModeId() const
{
    return kModeKeySentenceTest;
}
