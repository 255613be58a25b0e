#pragma once

#include "events/IEventHandler.h"

// Mode 1: the welcome page. It checks the microphone once at its start; its
// next button opens the course list.
class IntroductionController : public IEventHandler {
public:
    void OnStart(const StartEvent& event) override;
    void OnIntroductionEnd(const IntroductionEndEvent& event) override;
    void Leave() override;
    int GetModeId() const override;
};
