#pragma once

// Versions as four integer fields, "2.0.0.0". A field is the leading digits
// of its text (0 when there are none); a version with fewer than four fields
// repeats its last one ("2.0.1" reads as 2.0.1.1). Any thread.

// 1 when a is newer, -1 when b is newer, 0 when they are equal.
int CompareVersions(const char* a, const char* b);
