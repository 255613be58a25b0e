#pragma once

#include <string>

#include "usage/UsageStore.h"

// What a usage record read from the file may hold, checked before any of it
// is used.

// Whether the user id field holds one this program writes: NUL-ended
// within the field and free of control characters (it goes into the report
// as it stands). An empty id is in range.
bool IsUserIdFieldInRange(const char (&field)[kUserIdSize]);

// Whether every field holds what this program writes: the user id as above,
// a microphone state 0..2, times between 1970 and the year 9999, counts
// never negative, a report flag 0 or 1. The reserved fields are not looked at.
bool IsUsageRecordInRange(const UsageRecord& record);

// The user id kept in the first bytes of a damaged file, when its field is
// there whole and in range; empty otherwise.
std::string IntactUserId(const std::string& bytes);
