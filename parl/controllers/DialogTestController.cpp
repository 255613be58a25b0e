#include "controllers/DialogTestController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void DialogTestController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void DialogTestController::Leave() {}

int DialogTestController::GetModeId() const
{
    return kModeDialogTest;
}
