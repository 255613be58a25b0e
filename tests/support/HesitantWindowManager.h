#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// A window manager of our own (HesitantWindowManagerMain.cpp) on $DISPLAY for
// the life of the object, that holds what windows ask of it, above all to be
// shown, as a manager still starting at the start of a session may. It holds
// from the start, until Answer(), or of itself after `patienceMs`.
class HesitantWindowManager {
public:
    HesitantWindowManager(const std::string& program, int patienceMs);
    ~HesitantWindowManager();
    HesitantWindowManager(const HesitantWindowManager&) = delete;
    HesitantWindowManager& operator=(const HesitantWindowManager&) = delete;

    bool Running() const { return m_running; }

    // Whether a window's request to be shown is held now: it reported one
    // since it last began holding (at most `limitMs` are waited for it).
    bool HoldsAMap(int limitMs);
    // Answers what it holds and all that comes later.
    void Answer();
    // Holds again from now on.
    void Hold();
    // Whether it answered of itself, its patience spent, since it last held.
    bool AnsweredOfItself();

private:
    // Reads its reports that have come, waiting at most `limitMs` for one;
    // whether there were any.
    bool ReadReports(int limitMs);
    void Tell(const char* command);

    pid_t m_pid = -1;
    int m_commands = -1;
    int m_reports = -1;
    bool m_running = false;
    bool m_busy = false;
    bool m_held = false;
    bool m_answeredOfItself = false;
    std::string m_pending;
};

} // namespace testsupport
