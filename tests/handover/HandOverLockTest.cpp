/*
 * Tests HandOverLock, a lock tied to an upgrade folder, using forked children as rival processes.
 * ChildTakingTheLock tries the lock once in a separate process and reports the result through its
 * exit code. SleepingChild starts a long-running program that keeps what it inherited. This shows
 * whether PassOn lets a started program keep the lock after the holder releases it, and whether
 * KeepToSelf stops that.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "handover/HandOverLock.h"

using handover::HandOverLock;
using testsupport::TempFolder;
using testsupport::WaitForChild;

namespace {

// A child that takes the lock at once, as a program started by the holder
// does: exit code 0 when it got it.
pid_t ChildTakingTheLock(const std::string& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // With a wait of 0, Take returns at once; exit code 1 means another process held the lock.
        const HandOverLock lock = HandOverLock::Take(folder, 0);
        ::_exit(lock.Held() ? 0 : 1);
    }
    return child;
}

// A program that keeps what it inherited until it is ended; returns once it
// runs (until then the child still holds every descriptor of this process).
pid_t SleepingChild()
{
    int started[2];
    // The pipe is close-on-exec, and the parent closes its own write end. The read below therefore
    // ends only when the child's copy closes, which happens when execl replaces it or the child
    // exits.
    if (::pipe2(started, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char ignored = 0;
    // Retries a read cut short by a signal; end of file means the child has run execl or died.
    while (::read(started[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    return child;
}

// Kills and then reaps the child, so whatever it inherited is closed before the next Take.
void End(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

class HandOverLockTest : public ::testing::Test {
protected:
    TempFolder base;
    std::string folder = (base.Path() / "UpgradePatch").string();
    void SetUp() override { std::filesystem::create_directory(folder); }
};

} // namespace

TEST_F(HandOverLockTest, OneHoldsItAnotherWaitsAndGetsItWhenItIsLetGo)
{
    HandOverLock first = HandOverLock::Take(folder, 0);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(first.Waited());

    // Even with a wait of 60, Take ends Busy while the first holder keeps the lock, and Waited
    // reports that it did wait.
    const HandOverLock second = HandOverLock::Take(folder, 60);
    EXPECT_EQ(second.Result(), HandOverLock::Outcome::Busy);
    EXPECT_TRUE(second.Waited());
    // Exit code 1: a separate process is refused as well.
    EXPECT_EQ(WaitForChild(ChildTakingTheLock(folder), 10000), 1);

    first.Release();
    const HandOverLock third = HandOverLock::Take(folder, 0);
    EXPECT_TRUE(third.Held());
}

TEST_F(HandOverLockTest, PassedOnItIsTheStartedProgramsUntilThatEnds)
{
    HandOverLock lock = HandOverLock::Take(folder, 0);
    ASSERT_TRUE(lock.Held());
    lock.PassOn();
    EXPECT_EQ(WaitForChild(ChildTakingTheLock(folder), 10000), 0) << "a started program adopts it";
    const pid_t program = SleepingChild();
    // After the release the lock stays with the sleeping program, so a fresh Take is Busy until
    // End kills it; the next Take is given a wait in case the lock is not yet free.
    lock.Release();

    EXPECT_EQ(HandOverLock::Take(folder, 0).Result(), HandOverLock::Outcome::Busy);
    End(program);
    EXPECT_TRUE(HandOverLock::Take(folder, 5000).Held());
}

TEST_F(HandOverLockTest, KeptToItselfAStartedProgramGetsNothing)
{
    HandOverLock lock = HandOverLock::Take(folder, 0);
    lock.PassOn();
    // KeepToSelf undoes PassOn: the program started next inherits nothing, so once the lock is
    // released it is free even though that program still runs.
    lock.KeepToSelf();
    const pid_t program = SleepingChild();
    EXPECT_EQ(WaitForChild(ChildTakingTheLock(folder), 10000), 1);
    lock.Release();

    EXPECT_TRUE(HandOverLock::Take(folder, 0).Held());
    End(program);
}

TEST_F(HandOverLockTest, NoFolderOrALinkInItsPlaceIsNoLock)
{
    EXPECT_EQ(HandOverLock::Take((base.Path() / "missing").string(), 0).Result(),
              HandOverLock::Outcome::Unavailable);
    // A symlink to the folder counts as Unavailable like a missing folder, with or without a
    // trailing slash.
    std::filesystem::create_directory_symlink(folder, base.Path() / "linked");
    EXPECT_EQ(HandOverLock::Take((base.Path() / "linked").string(), 0).Result(),
              HandOverLock::Outcome::Unavailable);
    EXPECT_EQ(HandOverLock::Take((base.Path() / "linked/").string(), 0).Result(),
              HandOverLock::Outcome::Unavailable);
}
