#include "controllers/FreeParlController.h"

#include "events/ModeIds.h"
#include "frame/MainFrameOperations.h"

void FreeParlController::OnStart(const StartEvent&)
{
    if (MainFrameOperations* frame = GetMainFrameOperations(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void FreeParlController::Leave() {}

int FreeParlController::GetModeId() const
{
    return kModeFreeParl;
}
