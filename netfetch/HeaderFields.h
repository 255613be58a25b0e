#pragma once

#include <string_view>

enum class FieldLookup { Absent, Found, Malformed };

// Looks a field up in a response head (NUL-terminated, status line first) by
// its name, line by line and without regard to case. The value is the text
// after the colon without the blanks around it. A line that names the field
// but has no colon, or has blanks before its colon, is malformed; so is the
// field's line when the head ends before its line end.
FieldLookup FindHeadField(const char* head, std::string_view name, std::string_view& value);
