/*
 * Builds user ids from the distribution tag in the source ini file and a fresh GUID, and writes
 * them NUL-ended into a record's fixed field, either a record being created or the mapped one.
 */
#include "usage/UserId.h"

#include <algorithm>
#include <cstring>

#include "platform/Ini.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "usage/UsageStore.h"

namespace {

constexpr std::size_t kTagPadding = 8;

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    std::string cut(limit + 1, '\0');
    cut.resize(platform::CopyUtf8(cut.data(), cut.size(), text));
    return cut;
}

} // namespace

std::string MakeGuidText()
{
    return platform::CreateGuidText();
}

std::string MakeUserId(const std::string& tag, const std::string& guid)
{
    const std::string shownGuid = guid.empty() ? "(null)" : guid;
    // The tag gets what 255 characters leave after the GUID: 217 bytes beside a 38-character GUID,
    // and a tag of "ab" becomes "ab@@@@@@".
    std::string id = CutUtf8(tag, kUserIdSize - 1 - shownGuid.size());
    if (id.size() < kTagPadding) {
        id.append(kTagPadding - id.size(), '@');
    }
    return id + shownGuid;
}

std::string NewUserId()
{
    std::string tag = platform::ReadProfileString("SOURCE", "source", kDefaultDistributionTag, kDistributionTagPath);
    if (tag.empty()) {
        tag = kDefaultDistributionTag;
    }
    return MakeUserId(tag, MakeGuidText());
}

void WriteUserId(UsageRecord& record, const std::string& id)
{
    std::memset(record.userId, 0, sizeof record.userId);
    // At most 255 bytes are copied, so the field's last byte stays NUL even for a longer id.
    std::memcpy(record.userId, id.data(), std::min(id.size(), sizeof record.userId - 1));
}

void AssignUserId(UsageStore* store)
{
    if (store == nullptr || store->view == nullptr) {
        return;
    }
    WriteUserId(*store->view, NewUserId());
}
