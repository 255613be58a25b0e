/*
 * Compares dotted versions by splitting each into four numbers; the first field that differs
 * decides.
 */
#include "upgrade/VersionCompare.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::array<long, 4> VersionFields(const char* text)
{
    std::array<long, 4> fields{};
    const char* position = text != nullptr ? text : "";
    // With no dot left, the position stays on the last text, so later fields repeat it; strtol
    // stops at a non-digit, so "3a" reads 3 and "" reads 0.
    for (long& field : fields) {
        const char* dot = std::strchr(position, '.');
        if (dot != nullptr) {
            field = std::strtol(std::string(position, dot).c_str(), nullptr, 10);
            position = dot + 1;
        } else {
            field = std::strtol(position, nullptr, 10);
        }
    }
    return fields;
}

} // namespace

int CompareVersions(const char* a, const char* b)
{
    const auto left = VersionFields(a);
    const auto right = VersionFields(b);
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i]) {
            return left[i] > right[i] ? 1 : -1;
        }
    }
    return 0;
}
