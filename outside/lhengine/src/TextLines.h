#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lhengine {

// Splits text into lines (LF or CRLF) and fields.
std::vector<std::string_view> SplitLines(std::string_view text);
std::vector<std::string_view> SplitOn(std::string_view text, char separator);
// Splits on runs of blanks and tabs.
std::vector<std::string> SplitWords(std::string_view text);
std::string_view Trim(std::string_view text);

} // namespace lhengine
