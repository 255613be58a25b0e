/*
 * Tests three platform helpers, each working on files in its own TempFolder so that no case sees
 * another's leftovers. ReadFileStart reads at most a limit of bytes from a path and reports the
 * file's whole size, or returns an errno value and refuses paths that are not regular files.
 * KeepDamagedFileAside renames a file to a time-stamped name and counts up a suffix rather than
 * overwrite an earlier copy. The saturating helpers clamp at the type's limits instead of
 * wrapping.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>

#include "TempFolder.h"
#include "platform/FileOperations.h"
#include "platform/FileReading.h"
#include "platform/Saturating.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

TEST(FileStart, ReadsNoMoreThanItsLimitAndRefusesWhatIsNotAFileWithoutWaiting)
{
    // Each row gives a way to make the path, the read limit, the errno expected back (0 on
    // success), the bytes expected and the size expected (-1 where the read is refused).
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::size_t limit;
        int error;
        std::string bytes;
        long long size;
    };
    const Case cases[] = {
        {"a small file", [](const fs::path& path) { WriteWholeFile(path, "abc"); }, 10, 0, "abc", 3},
        {"a file longer than the limit", [](const fs::path& path) { WriteWholeFile(path, "abcdef"); }, 4, 0, "abcd", 6},
        {"a 1 GB sparse file",
         [](const fs::path& path) {
             WriteWholeFile(path, "xyz");
             // resize_file extends the file without writing the rest, which reads back as zero
             // bytes. With limit 4 the read gives "xyz" plus one NUL, while the size is 1 << 30 =
             // 1073741824, so the size comes from the file and not from what was read.
             fs::resize_file(path, 1LL << 30);
         },
         4, 0, std::string("xyz\0", 4), 1LL << 30},
        {"nothing", [](const fs::path&) {}, 10, ENOENT, "", -1},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }, 10, EISDIR, "", -1},
        // Opened for reading, a pipe would wait for a writer for ever.
        {"a pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, 10, EINVAL, "", -1},
        {"a link to itself", [](const fs::path& path) { fs::create_symlink(path.filename(), path); }, 10, ELOOP, "",
         -1},
    };
    for (const Case& item : cases) {
        // A fresh folder per case lets every case reuse the same file name without meeting the
        // previous case's folder, pipe or link.
        TempFolder folder;
        const fs::path path = folder.Path() / "learner.dat";
        item.make(path);
        // Pre-filled so the expectations show the call's effect: refused cases expect bytes
        // emptied to "" and the size still -1.
        std::string bytes = "left over";
        long long size = -1;
        EXPECT_EQ(platform::ReadFileStart(path.string(), item.limit, bytes, &size), item.error) << item.what;
        EXPECT_EQ(bytes, item.bytes) << item.what;
        EXPECT_EQ(size, item.size) << item.what;
    }
}

TEST(DamagedFile, IsKeptAsideUnderANameThatSaysSoAndNeverOverAnEarlierOne)
{
    TempFolder folder;
    // One fixed time for every call gives all three names the same stamp, so only the suffix can
    // tell them apart.
    constexpr std::int64_t kNow = 1337126400; // one second for every call below
    const fs::path path = folder.Path() / "persist.dat";

    WriteWholeFile(path, "first");
    const std::string first = platform::KeepDamagedFileAside(path.string(), kNow);
    ASSERT_FALSE(first.empty());
    // Only the shape is checked: the old name, ".damaged-", eight digits, a dash and six digits.
    EXPECT_TRUE(std::regex_match(fs::path(first).filename().string(),
                                 std::regex(R"(persist\.dat\.damaged-\d{8}-\d{6})")))
        << first;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadWholeFile(first), "first");

    WriteWholeFile(path, "second");
    const std::string second = platform::KeepDamagedFileAside(path.string(), kNow);
    // With the first name taken, the second copy gets "-2" and the third "-3"; no earlier copy is
    // overwritten.
    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(ReadWholeFile(first), "first") << "the earlier copy stays";
    EXPECT_EQ(ReadWholeFile(second), "second");

    // A link is kept aside as a link: what it points to is not touched.
    const fs::path outside = folder.Path() / "outside";
    WriteWholeFile(outside, "not ours");
    fs::create_symlink(outside, path);
    const std::string third = platform::KeepDamagedFileAside(path.string(), kNow);
    EXPECT_EQ(third, first + "-3");
    EXPECT_TRUE(fs::is_symlink(third));
    EXPECT_EQ(ReadWholeFile(outside), "not ours");

    // errno is cleared so the ENOENT checked below can only come from this call; the link was
    // moved away, so the path no longer exists.
    errno = 0;
    EXPECT_EQ(platform::KeepDamagedFileAside(path.string(), kNow), "");
    EXPECT_EQ(errno, ENOENT);
}

TEST(SaturatingCount, StopsAtTheLimitInsteadOfWrapping)
{
    // One below the cap: the first increment lands exactly on INT_MAX, and the second, which would
    // overflow a signed int, leaves it there.
    std::int32_t count = INT_MAX - 1;
    platform::SaturatingIncrement(count);
    EXPECT_EQ(count, INT_MAX);
    platform::SaturatingIncrement(count);
    EXPECT_EQ(count, INT_MAX);
    EXPECT_EQ(platform::SaturatingAdd<std::int32_t>(INT_MAX, 5), INT_MAX);
    EXPECT_EQ(platform::SaturatingAdd<std::int32_t>(INT_MIN, -5), INT_MIN);
    EXPECT_EQ(platform::SaturatingAdd<std::int32_t>(40, 2), 42);
    // Unsigned addition would wrap UINT64_MAX - 1 + 7 round to 5; saturating keeps it at
    // UINT64_MAX.
    EXPECT_EQ(platform::SaturatingAdd<std::uint64_t>(UINT64_MAX - 1, 7), UINT64_MAX);
}
