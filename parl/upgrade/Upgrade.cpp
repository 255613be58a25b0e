#include "upgrade/Upgrade.h"

#include <utility>

namespace {

std::function<std::shared_ptr<CUpgrade>()>& Maker()
{
    static std::function<std::shared_ptr<CUpgrade>()> maker;
    return maker;
}

} // namespace

CUpgrade::CUpgrade() = default;

CUpgrade::~CUpgrade() = default;

void CUpgrade::Check() {}

void CUpgrade::Cancel()
{
    m_cancelled = true;
}

void UpgradeThreadProc(std::shared_ptr<CUpgrade> upgrade)
{
    if (upgrade != nullptr && !upgrade->Cancelled()) {
        upgrade->Check();
    }
}

std::shared_ptr<CUpgrade> CreateUpgradeCheck()
{
    if (Maker()) {
        return Maker()();
    }
    return std::make_shared<CUpgrade>();
}

void InstallUpgradeCheckMaker(std::function<std::shared_ptr<CUpgrade>()> maker)
{
    Maker() = std::move(maker);
}
