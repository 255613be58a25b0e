#include "controllers/NavigationController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void NavigationController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void NavigationController::Leave() {}

int NavigationController::GetModeId() const
{
    return kModeNavigation;
}
