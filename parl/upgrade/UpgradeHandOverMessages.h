#pragma once

#include <string>

#include "handover/HandOverRecord.h"

// What the learner is told of a hand-over, in the program's words: that the
// new version is installed, or that it was not and why, in words that say
// what to do about it. GUI thread, before the main window exists.

void TellUpgraded();
void TellNotInstalled(handover::FailureReason reason, const std::string& detail);

// The reason alone, as the learner reads it after "Parl新版未能安装，本次使用当前版本。".
std::u16string ReasonText(handover::FailureReason reason, const std::string& detail);
