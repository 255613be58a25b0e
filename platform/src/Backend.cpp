/*
 * Records which backend kind was chosen and whether its start succeeded, and maps each kind to its
 * function table. StartBackend stops a running backend before starting another.
 * StartConfiguredBackend picks the kind from the environment variable first, then from
 * platform.ini.
 */
#include "platform/Backend.h"

#include <cstdlib>
#include <string>

#include "BackendTable.h"
#include "platform/Ini.h"
#include "platform/VirtualTime.h"

namespace platform {

namespace {

BackendKind g_kind = BackendKind::Headless;
bool g_started = false;

const detail::BackendTable& TableOf(BackendKind kind)
{
    return kind == BackendKind::Sdl2 ? detail::Sdl2BackendTable() : detail::HeadlessBackendTable();
}

} // namespace

std::string PlatformSettingsPath()
{
    return "platform.ini";
}

const detail::BackendTable& detail::ActiveBackend()
{
    return TableOf(g_kind);
}

bool StartBackend(BackendKind kind)
{
    if (g_started) {
        StopBackend();
    }
    g_kind = kind;
    // g_kind is set even when start fails, so CurrentBackend reports the kind that was asked for.
    // g_started stays false, so StopBackend will not call that backend's stop.
    g_started = TableOf(kind).start();
    return g_started;
}

void StopBackend()
{
    if (g_started) {
        TableOf(g_kind).stop();
        g_started = false;
    }
}

BackendKind CurrentBackend()
{
    return g_kind;
}

bool StartConfiguredBackend()
{
    std::string choice;
    if (const char* variable = std::getenv("QUORVELLAN_BACKEND"); variable != nullptr) {
        choice = variable;
    } else {
        choice = ReadProfileString("Platform", "Backend", "sdl2", PlatformSettingsPath());
    }
    // Any value other than exactly "headless", including a misspelling, selects sdl2.
    const BackendKind kind = choice == "headless" ? BackendKind::Headless : BackendKind::Sdl2;
    // VirtualTime is honoured only for the headless backend; under sdl2 it is ignored.
    if (kind == BackendKind::Headless && ReadProfileInt("Platform", "VirtualTime", 0, PlatformSettingsPath()) != 0) {
        UseVirtualTime(true);
    }
    return StartBackend(kind);
}

} // namespace platform
