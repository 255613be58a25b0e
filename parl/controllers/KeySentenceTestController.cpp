#include "controllers/KeySentenceTestController.h"

#include "events/ModeIds.h"
#include "frame/MainFrameOperations.h"

void KeySentenceTestController::OnStart(const StartEvent&)
{
    if (MainFrameOperations* frame = GetMainFrameOperations(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void KeySentenceTestController::Leave() {}

int KeySentenceTestController::GetModeId() const
{
    return kModeKeySentenceTest;
}
