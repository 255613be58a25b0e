#pragma once

// Why the sdl2 backend found no display it can show windows on, said on
// standard error with what to do instead. GUI thread, with SDL's video
// subsystem shut down.
namespace platform::Sdl2Windows {

// `fallbackDriver`: the driver SDL settled on when that one shows nothing
// (offscreen, dummy), or null when SDL's video did not start at all.
void ReportNoDisplay(const char* fallbackDriver);

} // namespace platform::Sdl2Windows
