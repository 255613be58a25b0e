#include "controllers/DialogTestController.h"

#include "events/ModeIds.h"
#include "frame/MainFrameOperations.h"

void DialogTestController::OnStart(const StartEvent&)
{
    if (MainFrameOperations* frame = GetMainFrameOperations(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void DialogTestController::Leave() {}

int DialogTestController::GetModeId() const
{
    return kModeDialogTest;
}
