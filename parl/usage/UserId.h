#pragma once

#include <string>

class UsageStore;
struct UsageRecord;

// The user id of an installation: the distribution tag of
// "../Release/source.ini" ([SOURCE] source, "morquent" when missing or
// empty) padded to 8 characters with "@", followed by a new GUID text.

inline constexpr const char* kDistributionTagPath = "../Release/source.ini";
inline constexpr const char* kDefaultDistributionTag = "morquent";

// A new GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; empty when none can
// be made.
std::string MakeGuidText();

// The id for a tag and a GUID text (empty: "(null)" stands in). A tag longer
// than 8 characters is kept whole but cut where the GUID would no longer fit
// the record's 255 characters.
std::string MakeUserId(const std::string& tag, const std::string& guid);

// A new id for this installation's distribution tag.
std::string NewUserId();

// Writes `id` into the record's userId field, NUL-terminated.
void WriteUserId(UsageRecord& record, const std::string& id);

// Writes a new user id into the mapped record; nothing without a view.
void AssignUserId(UsageStore* store);
