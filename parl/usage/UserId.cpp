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
    std::string id = CutUtf8(tag, kUserIdSize - 1 - shownGuid.size());
    if (id.size() < kTagPadding) {
        id.append(kTagPadding - id.size(), '@');
    }
    return id + shownGuid;
}

void AssignUserId(UsageStore* store)
{
    if (store == nullptr || store->view == nullptr) {
        return;
    }
    std::string tag = platform::ReadProfileString("SOURCE", "source", kDefaultDistributionTag, kDistributionTagPath);
    if (tag.empty()) {
        tag = kDefaultDistributionTag;
    }
    const std::string id = MakeUserId(tag, MakeGuidText());
    std::memset(store->view->userId, 0, sizeof store->view->userId);
    std::memcpy(store->view->userId, id.data(), std::min(id.size(), sizeof store->view->userId - 1));
}
