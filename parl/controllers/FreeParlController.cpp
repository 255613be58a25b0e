#include "controllers/FreeParlController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void FreeParlController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void FreeParlController::Leave() {}

int FreeParlController::GetModeId() const
{
    return kModeFreeParl;
}
