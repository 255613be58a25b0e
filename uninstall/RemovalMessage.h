#pragma once

#include <string>

#include "InstallationRemoval.h"

// What the uninstaller tells the learner when an installation at `root`
// could not be removed whole: what is left, why, and that the uninstall can
// be run again.
std::u16string DescribeRemovalLeft(const std::string& root, const RemovalLeft& left);

// Why a removal failed with `error`, in the learner's words.
std::u16string RemovalFailureReason(int error);
