#include "app/ServiceSettings.h"

#include "platform/Ini.h"

namespace {
constexpr const char* kServiceSettings = "service.ini";
}

std::string WebSiteAddress()
{
    std::string address =
        platform::ReadProfileString("Service", "WebSite", "http://www.quorvellan.example", kServiceSettings);
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address;
}
