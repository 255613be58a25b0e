#pragma once

#include <string>

// The hand-over of an installation's upgrade: one program at a time acts on
// it. The main program takes it at start while it finishes or reads what the
// last hand-over came to and decides whether to hand over; when it hands
// over, the lock passes to Procreaper and from it to the installer, which
// lets go of it before it starts the main program again. A second start
// meanwhile waits for it instead of acting on the same upgrade.
//
// The lock is an exclusive flock(2) on the upgrade folder itself (opened
// without following a link), so that nothing is created for it and it ends
// with the last program that holds it, however that program ends. It passes
// to a started program by inheritance of the open folder. Any thread of the
// holding program.
namespace handover {

class HandOverLock {
public:
    enum class Outcome {
        Held,
        Busy,        // another program held it through the whole wait
        Unavailable, // no upgrade folder, a link in its place, or no locks on this file system
    };

    // Takes the lock of the upgrade folder `upgradeFolder` (MapPath applies).
    // A lock the program that started this one passed on is adopted at once;
    // otherwise it waits up to `waitLimitMs` while another program holds it.
    static HandOverLock Take(const std::string& upgradeFolder, int waitLimitMs);

    HandOverLock(HandOverLock&& other) noexcept;
    HandOverLock& operator=(HandOverLock&& other) noexcept;
    HandOverLock(const HandOverLock&) = delete;
    HandOverLock& operator=(const HandOverLock&) = delete;
    ~HandOverLock(); // Release

    Outcome Result() const { return m_outcome; }
    bool Held() const { return m_outcome == Outcome::Held; }
    // Another program held it when it was asked for.
    bool Waited() const { return m_waited; }

    // The next program this one starts inherits the lock and holds it as
    // long as it lives.
    void PassOn();
    // Programs started from now on do not inherit it (after a start failed).
    void KeepToSelf();
    // Lets go of it; a program it was passed on to keeps holding it.
    void Release();

private:
    HandOverLock() = default;

    int m_descriptor = -1;
    Outcome m_outcome = Outcome::Unavailable;
    bool m_waited = false;
};

} // namespace handover
