#pragma once

#include "events/IEventHandler.h"

// Mode 7. It shows its page when it starts.
class DialogTestController : public IEventHandler {
public:
    void OnStart(const StartEvent& event) override;
    void Leave() override;
    int GetModeId() const override;
};
