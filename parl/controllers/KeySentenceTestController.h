#pragma once

#include "events/IEventHandler.h"

// Mode 6. It shows its page when it starts.
class KeySentenceTestController : public IEventHandler {
public:
    void OnStart(const StartEvent& event) override;
    void Leave() override;
    int GetModeId() const override;
};
