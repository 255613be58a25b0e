#include "controllers/DialogParlController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void DialogParlController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void DialogParlController::Leave() {}

int DialogParlController::GetModeId() const
{
    return kModeDialogParl;
}
