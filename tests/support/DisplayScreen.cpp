/*
 * Reads the X screen back as 0x00RRGGBB pixels, whole or one point at a time, and fakes pointer
 * and key input through XTest. Every call opens and closes its own display connection, so calls
 * share no state and need no order.
 */
#include "DisplayScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fstream>
#include <set>

namespace testsupport {

int ScreenPicture::DistinctColours(int left, int top, int right, int bottom) const
{
    std::set<std::uint32_t> colours;
    // The rectangle is clipped to the picture, and its right and bottom edges are exclusive: left
    // 0 and right 3 cover columns 0 to 2.
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(width, right); ++x) {
            colours.insert(At(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

bool ScreenPicture::SavePpm(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary);
    // Binary PPM: a P6 header with the size and a maximum of 255, then three bytes per pixel with
    // no row padding.
    file << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t pixel : pixels) {
        // Each cast keeps the low byte of its shift: 0x00123456 is written as 0x12, 0x34, 0x56.
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        file.write(rgb, 3);
    }
    return static_cast<bool>(file);
}

ScreenPicture CaptureScreen()
{
    ScreenPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return picture;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // Reading the root window at its own size from its origin takes the whole screen.
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                    static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFF;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

std::optional<std::uint32_t> ScreenPixel(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> pixel;
    XWindowAttributes attributes;
    // Points off the screen are turned away here, before any image is asked for, so they give
    // nothing.
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) != 0 && x >= 0 && y >= 0 &&
        x < attributes.width && y < attributes.height) {
        if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
            image != nullptr) {
            pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0x00FFFFFF;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixel;
}

namespace {

template <typename Action>
bool WithDisplay(Action action)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Without XTest nothing is sent and the call gives false, so a test can tell that no input was
    // given.
    const bool available = XTestQueryExtension(display, &event, &error, &major, &minor) == True;
    if (available) {
        action(display);
        // XSync pushes the faked events to the server before the connection closes.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return available;
}

} // namespace

bool MovePointerTo(int x, int y)
{
    return WithDisplay([&](Display* display) { XTestFakeMotionEvent(display, -1, x, y, CurrentTime); });
}

bool ClickLeftButton()
{
    return WithDisplay([](Display* display) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    });
}

bool PressLeftButton()
{
    // Press and release are also sent apart, which lets a test move the pointer between them to
    // drag.
    return WithDisplay([](Display* display) { XTestFakeButtonEvent(display, 1, True, CurrentTime); });
}

bool ReleaseLeftButton()
{
    return WithDisplay([](Display* display) { XTestFakeButtonEvent(display, 1, False, CurrentTime); });
}

bool PressKey(const char* keyName)
{
    return WithDisplay([&](Display* display) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    });
}

} // namespace testsupport
