#include "controllers/DialogParlController.h"

#include "events/ModeIds.h"
#include "frame/MainFrameOperations.h"

void DialogParlController::OnStart(const StartEvent&)
{
    if (MainFrameOperations* frame = GetMainFrameOperations(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void DialogParlController::Leave() {}

int DialogParlController::GetModeId() const
{
    return kModeDialogParl;
}
