#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// A virtual X display (Xvfb) of its own for the life of the object, named
// in $DISPLAY meanwhile: a server no earlier window or client has used, as
// at the start of a desktop session. Xvfb picks a free number itself.
// Started() is false when Xvfb did not start.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const char* screen = "1280x800x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Started() const { return !m_name.empty(); }

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace testsupport
