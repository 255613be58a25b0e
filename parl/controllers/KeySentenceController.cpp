#include "controllers/KeySentenceController.h"

#include "events/ModeIds.h"
#include "frame/MainFrame.h"

void KeySentenceController::OnStart(const StartEvent&)
{
    if (CMainFrame* frame = GetMainFrame(); frame != nullptr) {
        frame->ShowPage(GetModeId());
    }
}

void KeySentenceController::Leave() {}

int KeySentenceController::GetModeId() const
{
    return kModeKeySentence;
}
