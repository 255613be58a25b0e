/*
 * Checks MappedFile against real files in a temporary folder. A read-only mapping shows the file's
 * bytes in place, and a missing file is refused with the object left closed. An exclusive mapping
 * refuses any second opener, in this process or in a forked child, until it is closed. Bytes
 * written through a read-write mapping are in the file once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "TempFolder.h"
#include "platform/MappedFile.h"

using namespace platform;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

TEST(MappedFile, ReadsInPlaceAndRefusesMissingFiles)
{
    TempFolder folder;
    WriteWholeFile(folder.File("a.bin"), "hello");
    MappedFile file;
    ASSERT_EQ(file.Open(folder.File("a.bin"), MapAccess::ReadOnly, MapSharing::Exclusive), MapError::None);
    ASSERT_EQ(file.Size(), 5u);
    EXPECT_EQ(std::memcmp(file.Data(), "hello", 5), 0);

    MappedFile missing;
    EXPECT_EQ(missing.Open(folder.File("none.bin"), MapAccess::ReadOnly, MapSharing::Shared), MapError::NotFound);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(MappedFile, ExclusiveOpenRefusesASecondOpenerUntilClosed)
{
    TempFolder folder;
    WriteWholeFile(folder.File("persist.dat"), std::string(16, '\0'));
    MappedFile first;
    ASSERT_EQ(first.Open(folder.File("persist.dat"), MapAccess::ReadWrite, MapSharing::Exclusive), MapError::None);

    MappedFile second;
    EXPECT_EQ(second.Open(folder.File("persist.dat"), MapAccess::ReadOnly, MapSharing::Shared), MapError::InUse);

    // Another process is refused too.
    const pid_t child = ::fork();
    // The child reports through its exit status, since a test failure recorded in the forked copy
    // never reaches the parent's results; _exit also skips the destructors that would tear down
    // the parent's temporary folder.
    if (child == 0) {
        MappedFile inChild;
        const bool refused =
            inChild.Open(folder.File("persist.dat"), MapAccess::ReadWrite, MapSharing::Exclusive) == MapError::InUse;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // This passes only if the child exited normally with 0, meaning its exclusive open got InUse.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Close();
    // The same object whose open failed earlier must open once the exclusive holder is closed.
    EXPECT_EQ(second.Open(folder.File("persist.dat"), MapAccess::ReadOnly, MapSharing::Shared), MapError::None);
}

TEST(MappedFile, WritesThroughTheMappingReachTheFile)
{
    TempFolder folder;
    WriteWholeFile(folder.File("persist.dat"), std::string(8, '\0'));
    {
        // The mapping is destroyed at the closing brace, and the write is expected to be in the
        // file afterwards.
        MappedFile file;
        ASSERT_EQ(file.Open(folder.File("persist.dat"), MapAccess::ReadWrite, MapSharing::Exclusive), MapError::None);
        std::memcpy(file.Data() + 4, "abcd", 4);
    }
    // The first four bytes stay zero and only bytes 4 to 7 change.
    EXPECT_EQ(ReadWholeFile(folder.File("persist.dat")), std::string("\0\0\0\0abcd", 8));
}
