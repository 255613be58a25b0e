#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// What the X display shows, read back from the X server (tests under Xvfb).
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, rows top-down

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The number of different colours inside a rectangle.
    int DistinctColours(int left, int top, int right, int bottom) const;
    bool SavePpm(const std::string& path) const;
};

// The whole screen of $DISPLAY; empty when there is no display.
ScreenPicture CaptureScreen();

// One pixel of the screen (0x00RRGGBB), read alone: cheap enough to look
// at again and again while waiting for a window to show, where a whole
// screen takes long on a slow machine. Nothing when there is no display
// or the point lies outside the screen.
std::optional<std::uint32_t> ScreenPixel(int x, int y);

// Real pointer input through the X server (XTest), as a user's mouse would
// give it: false when the display cannot do it.
bool MovePointerTo(int x, int y);
bool ClickLeftButton();
bool PressLeftButton();
bool ReleaseLeftButton();
bool PressKey(const char* keyName);

} // namespace testsupport
