/*
 * Parses version texts of exactly four dot-separated decimal fields, each without leading zeros
 * and at most kVersionFieldDigits digits, and compares them field by field. InstalledVersionOf
 * falls back to kBuiltInVersion for a recorded text that is not a version or is older.
 * CheckUpgrade decides whether a list applies to the installed version.
 */
#include <array>
#include <cstdint>
#include <optional>

#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"

namespace patchtrust {

namespace {

using VersionFields = std::array<std::uint32_t, 4>;

std::optional<std::uint32_t> ParseField(std::string_view text)
{
    if (text.empty() || text.size() > kVersionFieldDigits || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
    }
    return value;
}

std::optional<VersionFields> ParseVersion(std::string_view text)
{
    VersionFields fields{};
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const std::size_t dot = text.find('.');
        const bool last = index + 1 == fields.size();
        // The first three fields need a dot after them and the last must have none. So "1.2.3"
        // fails, and "1.2.3.4.5" fails because the fourth field still finds a dot.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto field = ParseField(text.substr(0, dot));
        if (!field) {
            return std::nullopt;
        }
        fields[index] = *field;
        text.remove_prefix(last ? text.size() : dot + 1);
    }
    return fields;
}

} // namespace

bool IsVersionText(std::string_view text)
{
    return ParseVersion(text).has_value();
}

int CompareVersionTexts(std::string_view a, std::string_view b)
{
    const auto left = ParseVersion(a);
    const auto right = ParseVersion(b);
    if (left == right) {
        return 0;
    }
    return left < right ? -1 : 1; // an empty optional orders first
}

std::string InstalledVersionOf(std::string_view recorded)
{
    if (!IsVersionText(recorded) || CompareVersionTexts(recorded, kBuiltInVersion) < 0) {
        return kBuiltInVersion;
    }
    return std::string(recorded);
}

UpgradeVerdict CheckUpgrade(const PatchList& list, std::string_view installedVersion)
{
    // A list of the installed version is reported before its FromVersion is looked at.
    if (IsVersionText(list.version) && CompareVersionTexts(list.version, installedVersion) == 0) {
        return UpgradeVerdict::AlreadyInstalled;
    }
    if (list.fromVersion.empty()) {
        return UpgradeVerdict::NoFromVersion;
    }
    if (!IsVersionText(list.fromVersion) || CompareVersionTexts(list.fromVersion, installedVersion) != 0) {
        return UpgradeVerdict::FromOtherVersion;
    }
    // Equal versions were handled above. A list version that is not a version text parses to an
    // empty optional, orders first, and so gives NotNewer.
    if (CompareVersionTexts(list.version, installedVersion) < 0) {
        return UpgradeVerdict::NotNewer;
    }
    return UpgradeVerdict::Upgrades;
}

} // namespace patchtrust
