#pragma once

#include <cstdint>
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

// Real pointer input through the X server (XTest), as a user's mouse would
// give it: false when the display cannot do it.
bool MovePointerTo(int x, int y);
bool ClickLeftButton();
bool PressLeftButton();
bool ReleaseLeftButton();
bool PressKey(const char* keyName);

} // namespace testsupport
