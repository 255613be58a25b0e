/*
 * Reads the service addresses and the patch key from the installation's settings file, falling
 * back to built-in defaults.
 */
#include "app/ServiceSettings.h"

#include "platform/Ini.h"

namespace {

constexpr const char* kSection = "Service";
constexpr const char* kDefaultServiceHost = "127.0.0.1";
constexpr int kDefaultServicePort = 80;

} // namespace

std::string WebSiteAddress()
{
    std::string address =
        platform::ReadProfileString(kSection, "WebSite", "http://www.quorvellan.example", kServiceSettingsPath);
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address;
}

std::string ServiceAddress()
{
    std::string host = platform::ReadProfileString(kSection, "ServiceHost", kDefaultServiceHost, kServiceSettingsPath);
    if (host.empty()) {
        host = kDefaultServiceHost;
    }
    int port = platform::ReadProfileInt(kSection, "ServicePort", kDefaultServicePort, kServiceSettingsPath);
    if (port < 1 || port > 65535) {
        port = kDefaultServicePort;
    }
    return "http://" + host + ":" + std::to_string(port);
}

bool ReadPatchPublicKey(patchtrust::PublicKey& key)
{
    return patchtrust::ParsePublicKey(platform::ReadProfileString(kSection, "PatchKey", "", kServiceSettingsPath), key);
}
