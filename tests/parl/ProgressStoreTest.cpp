/*
 * Checks ProgressStore, which keeps a learner's progress as a fixed block of four-byte values in
 * Data/persist.dat inside a throwaway InstallationTree. Each test builds its own tree, calls Open,
 * then reads values through values, PerLesson and the range-checked readers, and compares them
 * with the raw bytes read back from disk. Damage cases write or replace the file before Open and
 * check three results together: the values the run uses, whether the old file was renamed aside as
 * persist.dat.damaged-…, and the note collected by TakeLearnerFileNotices. Notices are shared
 * between stores, so tests that inspect them reset them first. A forked child and a file-size
 * limit create a run that ends without saving and a full disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "data/LearnerFileNotices.h"
#include "data/ProgressStore.h"
#include "platform/Clock.h"
#include "platform/Saturating.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"

namespace fs = std::filesystem;
using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// Reads the four-byte value at slot index of the raw file bytes in native byte order: index 360
// copies bytes 1440 to 1443. memcpy avoids an unaligned int32 read from the string buffer.
std::int32_t ValueInFile(const std::string& bytes, int index)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}

// A learner's file: lesson 1 opened 37 times, its key sentences started 55
// times and last practised in mode 5; lesson 3 open.
std::string LearnerProgress(std::int32_t openCount = 37)
{
    // Starts from FillProgressDefaults so every slot not set below holds its default, then
    // overrides the four values the damage cases look for; the array's bytes, sizeof values long,
    // become the file contents.
    std::int32_t values[progress::kValueCount];
    FillProgressDefaults(values);
    values[progress::kOpenCount] = openCount;
    values[progress::kKeySentenceStarts] = 55;
    values[progress::kLastMode] = 5;
    values[progress::kCurrentLesson] = 3;
    return std::string(reinterpret_cast<const char*>(values), sizeof values);
}

// Collects files in folder whose names start with name followed by ".damaged-"; rfind at position
// 0 only matches at the start, so it is a prefix test. directory_iterator gives no order, so
// callers sort or only count.
std::vector<fs::path> KeptCopies(const fs::path& folder, const std::string& name)
{
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

bool Contains(const std::u16string& text, const std::u16string& part)
{
    return text.find(part) != std::u16string::npos;
}

} // namespace

// A missing file is created with defaults at its full size. 1956 bytes are 489 four-byte values,
// so 488 is the last index read; LastMode for lessons 1 to 60 sits at 360 through 419.
TEST(ProgressStore, CreatesTheDefaultFileWhenMissing)
{
    InstallationTree tree;
    ProgressStore store;
    store.Open();
    ASSERT_TRUE(store.IsPersistent());

    const std::string bytes = ReadWholeFile(tree.Data() / "persist.dat");
    ASSERT_EQ(bytes.size(), 1956u);
    EXPECT_EQ(ValueInFile(bytes, 0), 0);      // OpenCount[1]
    EXPECT_EQ(ValueInFile(bytes, 360), 3);    // LastMode[1]
    EXPECT_EQ(ValueInFile(bytes, 419), 3);    // LastMode[60]
    EXPECT_EQ(ValueInFile(bytes, 420), 0);    // reserved
    EXPECT_EQ(ValueInFile(bytes, 481), 1);    // CurrentLesson
    EXPECT_EQ(ValueInFile(bytes, 484), 1);    // TrainingDialogNo
    EXPECT_EQ(ValueInFile(bytes, 486), 0);    // TestRole
    EXPECT_EQ(ValueInFile(bytes, 487), 1);    // FreeDialogHint
    EXPECT_EQ(ValueInFile(bytes, 488), 0);
}

TEST(ProgressStore, ValuesWrittenInPlaceSurviveIntoTheNextProcess)
{
    InstallationTree tree;
    // The first "run" happens in a child process that simply ends.
    const pid_t child = ::fork();
    // The child writes through values and PerLesson and leaves with _exit, which runs neither a
    // Flush nor destructors; the parent can only read 4, 2 and 1 back if those writes reached the
    // file as they were made.
    if (child == 0) {
        ProgressStore store;
        store.Open();
        store.PerLesson(progress::kOpenCount, 2) = 4;
        store.values[progress::kCurrentLesson] = 2;
        store.values[progress::kTestRole] = 1;
        ::_exit(0); // no save step, no destructor
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed would leave nothing written, so the parent stops here rather than
    // report misleading values.
    ASSERT_TRUE(WIFEXITED(status));

    ProgressStore store;
    store.Open();
    EXPECT_EQ(store.PerLesson(progress::kOpenCount, 2), 4);
    EXPECT_EQ(store.CurrentLesson(), 2);
    EXPECT_EQ(store.values[progress::kTestRole], 1);
}

TEST(ProgressStore, OutOfRangeLessonAndModeReadAsDefaults)
{
    InstallationTree tree;
    ProgressStore store;
    store.Open();
    struct Case {
        int stored;
        int lesson;
        int mode;
    };
    // Readers fall back to lesson 1 and mode 3 for values out of range: 0, 61 and -7 all read as
    // lesson 1, 60 stays lesson 60 but is no valid mode, and 5 is kept for both.
    for (const Case& item : {Case{0, 1, 3}, Case{61, 1, 3}, Case{-7, 1, 3}, Case{60, 60, 3}, Case{5, 5, 5}}) {
        store.values[progress::kCurrentLesson] = item.stored;
        store.PerLesson(progress::kLastMode, 1) = item.stored;
        EXPECT_EQ(store.CurrentLesson(), item.lesson) << item.stored;
        EXPECT_EQ(store.LastMode(1), item.mode) << item.stored;
    }
    // Mode 7 is still read as stored while 8 falls back to 3, fixing the top of the mode range.
    store.PerLesson(progress::kLastMode, 4) = 7;
    EXPECT_EQ(store.LastMode(4), 7);
    store.PerLesson(progress::kLastMode, 4) = 8;
    EXPECT_EQ(store.LastMode(4), 3);
}

TEST(ProgressStore, AStoreThatCannotBeMappedStillWorksForTheRun)
{
    InstallationTree tree;
    ProgressStore holder;
    holder.Open();
    holder.values[progress::kCurrentLesson] = 4;

    // While holder keeps the file open, a second Open is refused; it still gets a block of default
    // values in memory, so callers need no null check, and its writes never reach the file.
    ProgressStore second; // refused: the file is held exclusively
    second.Open();
    EXPECT_FALSE(second.IsPersistent());
    ASSERT_NE(second.values, nullptr);
    EXPECT_EQ(second.values[progress::kLastMode], 3);
    second.values[progress::kCurrentLesson] = 9; // must not reach the file
    // holder's Flush writes its own 4; reading 4 back shows the 9 written through second went
    // nowhere.
    holder.Flush();
    EXPECT_EQ(ValueInFile(ReadWholeFile(tree.Data() / "persist.dat"), progress::kCurrentLesson), 4);
}

// Every way the progress file can be damaged: a file is never written over
// while damaged but kept aside, the run starts with defaults (or the intact
// values of a cut file), the learner is told where the old file is, and no
// value out of range is ever used.
TEST(ProgressStore, ADamagedFileIsKeptAsideAndTheLearnerIsToldWhatWasKept)
{
    struct Expected {
        std::int32_t openCount;
        std::int32_t keySentenceStarts;
        int currentLesson;
        int lastMode;
    };
    // defaults are what an unusable file gives, learners are what LearnerProgress wrote, and cut
    // keeps only the values that lie before the cut.
    const Expected defaults{0, 0, 1, 3};
    const Expected learners{37, 55, 3, 5};
    const Expected cut{37, 55, 1, 3}; // the lesson and the mode lie past the cut
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        bool keptAside;
        bool persistent;
        Expected values;
        std::u16string told; // part of the note; empty: nothing is said
    };
    // keptAside means the damaged file is renamed aside; persistent means the store writes to
    // persist.dat afterwards. A folder or a link that cannot be opened is neither renamed nor
    // replaced, and a file with INT_MAX counts is in range and used as it is, with no note.
    const Case cases[] = {
        {"empty", [](const fs::path& file) { WriteWholeFile(file, ""); }, true, true, defaults,
         u"学习进度文件已损坏，原文件已改名保存为：\n"},
        {"cut in half", [](const fs::path& file) { WriteWholeFile(file, LearnerProgress().substr(0, 978)); }, true,
         true, cut, u"其中完好的部分已保留，其余学习进度已从头开始。"},
        {"cut at 1000 bytes, lesson 1's counts whole",
         [](const fs::path& file) { WriteWholeFile(file, LearnerProgress().substr(0, 1000)); }, true, true, cut,
         u"其中完好的部分已保留"},
        {"1 GB sparse, its values at the start whole",
         [](const fs::path& file) {
             WriteWholeFile(file, LearnerProgress());
             // resize_file pads with zeros up to 1 GiB, so the first 1956 bytes are the learner's
             // and everything after is zero; the kept copy must keep that full size.
             fs::resize_file(file, 1LL << 30);
         },
         true, true, learners, u"其中完好的部分已保留"},
        {"1 GB sparse of zeros", [](const fs::path& file) {
             WriteWholeFile(file, "");
             fs::resize_file(file, 1LL << 30);
         },
         true, true, defaults, u"\n学习进度已从头开始。"},
        {"random bytes of the right size",
         [](const fs::path& file) {
             // A fixed seed gives the same bytes every run, so a failure repeats.
             std::mt19937 random(20120516);
             std::string bytes(progress::kFileSize, '\0');
             for (char& byte : bytes) {
                 byte = static_cast<char>(random() & 0xFF);
             }
             WriteWholeFile(file, bytes);
         },
         true, true, defaults, u"\n学习进度已从头开始。"},
        {"an open count of -675101021",
         [](const fs::path& file) { WriteWholeFile(file, LearnerProgress(-675101021)); }, true, true, defaults,
         u"\n学习进度已从头开始。"},
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false, false, defaults,
         u"无法读取学习进度文件（此处是一个文件夹）：\n"},
        {"unreadable (a link to itself)",
         [](const fs::path& file) { fs::create_symlink(file.filename(), file); }, false, false, defaults,
         u"无法读取学习进度文件（链接无法打开）：\n"},
        {"INT_MAX counts, otherwise whole",
         [](const fs::path& file) { WriteWholeFile(file, LearnerProgress(INT_MAX)); }, false, true,
         Expected{INT_MAX, 55, 3, 5}, u""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Each case gets a fresh tree and empty notices, so kept copies and notes come only from
        // this case's Open.
        InstallationTree tree;
        ResetLearnerFileNotices();
        const fs::path file = tree.Data() / "persist.dat";
        item.damage(file);
        // State is taken after the damage: a folder or a link has no plain size, so file_size
        // reports through noSize instead of throwing, and the saved type lets the not-kept cases
        // check the path was left alone.
        const fs::file_status before = fs::symlink_status(file);
        std::error_code noSize;
        const std::uintmax_t sizeBefore = fs::file_size(file, noSize);

        ProgressStore store;
        store.Open();

        EXPECT_EQ(store.IsPersistent(), item.persistent);
        EXPECT_EQ(store.PerLesson(progress::kOpenCount, 1), item.values.openCount);
        EXPECT_EQ(store.PerLesson(progress::kKeySentenceStarts, 1), item.values.keySentenceStarts);
        EXPECT_EQ(store.values[progress::kCurrentLesson], item.values.currentLesson);
        EXPECT_EQ(store.PerLesson(progress::kLastMode, 1), item.values.lastMode);
        // Whatever the damage, no slot may hold a value outside its range, including slots no
        // reader here looks at.
        for (int index = 0; index < progress::kValueCount; ++index) {
            ASSERT_TRUE(progress::IsValueInRange(index, store.values[index])) << index << ": " << store.values[index];
        }

        const std::vector<fs::path> kept = KeptCopies(tree.Data(), "persist.dat");
        const std::u16string told = TakeLearnerFileNotices();
        if (item.keptAside) {
            ASSERT_EQ(kept.size(), 1u);
            // The kept copy must have the damaged file's size, so it is the file renamed as it was
            // and not a shortened copy; the note must name its path.
            EXPECT_EQ(fs::file_size(kept[0]), sizeBefore) << "the damaged file as it was";
            EXPECT_TRUE(Contains(told, platform::Utf8ToUtf16(kept[0].string()))) << "where the old file is";
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "left as it was";
        }
        // An empty expected text means no note at all; otherwise the note must contain the
        // expected part.
        EXPECT_EQ(told.empty(), item.told.empty()) << platform::Utf16ToUtf8(told);
        EXPECT_TRUE(Contains(told, item.told)) << platform::Utf16ToUtf8(told);
        // After a Flush the 1956 bytes on disk must equal the run's values, so a damaged file was
        // replaced by a whole one.
        if (item.persistent) {
            store.Flush();
            const std::string written = ReadWholeFile(file);
            ASSERT_EQ(written.size(), 1956u);
            EXPECT_EQ(std::memcmp(written.data(), store.values, written.size()), 0) << "the run's values are the file's";
        }
    }
}

// Two damaged files met at the same second: the second kept copy takes a
// name of its own.
TEST(ProgressStore, AnEarlierKeptCopyIsNeverWrittenOver)
{
    // Both short files are damaged and are met within the same second, so both renames want the
    // same timestamped name; the second must choose another and both contents must survive.
    // Sorting removes the directory order, and the last reset keeps these notices from later
    // tests.
    InstallationTree tree;
    ResetLearnerFileNotices();
    for (const char* damaged : {"first", "second"}) {
        WriteWholeFile(tree.Data() / "persist.dat", damaged);
        ProgressStore store;
        store.Open();
    }
    std::vector<std::string> kept;
    for (const fs::path& copy : KeptCopies(tree.Data(), "persist.dat")) {
        kept.push_back(ReadWholeFile(copy));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
    ResetLearnerFileNotices();
}

// A damaged file that cannot be renamed (here every name it could take is
// taken) stays exactly as it is: the run uses what was intact, in memory.
TEST(ProgressStore, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    InstallationTree tree;
    ResetLearnerFileNotices();
    // Virtual time keeps the clock still, so the timestamp computed here matches the one Open uses
    // for its kept copy.
    platform::UseVirtualTime(true);
    const std::time_t now = static_cast<std::time_t>(platform::CurrentTimeSeconds());
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string taken = (tree.Data() / "persist.dat.damaged-").string() + stamp;
    WriteWholeFile(taken, "kept before");
    // The bare name and suffixes -2 to -100 are all occupied, leaving the damaged file no name to
    // move to.
    for (int suffix = 2; suffix <= 100; ++suffix) {
        WriteWholeFile(taken + "-" + std::to_string(suffix), "kept before");
    }
    const std::string damaged = LearnerProgress().substr(0, 1000);
    WriteWholeFile(tree.Data() / "persist.dat", damaged);

    {
        ProgressStore store;
        store.Open();
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.PerLesson(progress::kOpenCount, 1), 37) << "the intact values, for this run";
        // Even after a change and a Flush, the file that could not be renamed must stay byte for
        // byte as it was.
        store.PerLesson(progress::kOpenCount, 1) = 38;
        store.Flush();
    }
    platform::UseVirtualTime(false);

    EXPECT_EQ(ReadWholeFile(tree.Data() / "persist.dat"), damaged);
    EXPECT_EQ(ReadWholeFile(taken), "kept before");
    EXPECT_TRUE(Contains(TakeLearnerFileNotices(),
                         u"学习进度文件已损坏，且无法改名保存（已有太多同名的保存文件）：\n" +
                             platform::Utf8ToUtf16((tree.Data() / "persist.dat").string()) +
                             u"\n该文件保持原样；本次的学习进度不会保存。"));
}

// A Data folder that cannot take a new file (full: a write stops at a few
// bytes, for root too): the run goes on with its values in memory, the
// learner hears once that progress is not kept, and nothing earlier is lost.
TEST(ProgressStore, AFolderThatCannotBeWrittenIsSaidAndLosesNothingEarlier)
{
    InstallationTree tree;
    const fs::path file = tree.Data() / "persist.dat";
    // RunWithFileSizeLimit runs the body with files capped at 100 bytes, well below the 1956-byte
    // file, so creating persist.dat fails; the body's result and notes come back as the string it
    // built.
    const std::string full = testsupport::RunWithFileSizeLimit(100, [] {
        ResetLearnerFileNotices();
        ProgressStore store;
        store.Open();
        return std::string(store.IsPersistent() ? "persistent" : "this run only") + " lesson " +
               std::to_string(store.CurrentLesson()) + "\n" + platform::Utf16ToUtf8(TakeLearnerFileNotices());
    });
    // The first line states persistence and the lesson; the rest is the note.
    EXPECT_EQ(full.substr(0, full.find('\n')), "this run only lesson 1");
    EXPECT_NE(full.find("无法写入学习进度文件（磁盘空间已满）"), std::string::npos) << full;
    EXPECT_NE(full.find("本次的学习进度不会保存，以前保存的内容不受影响。"), std::string::npos) << full;
    // A failed create must leave no partial file or anything else behind in Data.
    EXPECT_FALSE(fs::exists(file));
    for (const auto& entry : fs::directory_iterator(tree.Data())) {
        ADD_FAILURE() << "left behind: " << entry.path();
    }

    // A whole file already there is used and kept: a full disk takes nothing.
    WriteWholeFile(file, LearnerProgress());
    // An existing whole file needs no growth, so the cap does not stop it being used: the open
    // count goes from 37 to 38 and reaches the file.
    const std::string used = testsupport::RunWithFileSizeLimit(100, [] {
        ProgressStore store;
        store.Open();
        platform::SaturatingIncrement(store.PerLesson(progress::kOpenCount, 1));
        store.Flush();
        return std::string(store.IsPersistent() ? "persistent" : "this run only");
    });
    EXPECT_EQ(used, "persistent");
    EXPECT_EQ(ValueInFile(ReadWholeFile(file), progress::kOpenCount), 38);
}

// Without write permission on the Data folder (a learner who did not
// install the program): the same as a full disk. Root writes anyway.
TEST(ProgressStore, AReadOnlyFolderIsSaid)
{
    // Root ignores the folder's permissions, so its Open would succeed and the refusal could not
    // be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder; the full folder above covers the same road";
    }
    InstallationTree tree;
    ResetLearnerFileNotices();
    // Only read and search for the owner: the folder can be listed but no file created in it.
    // Permissions are restored before the checks so the folder is writable again whatever they
    // find.
    fs::permissions(tree.Data(), fs::perms::owner_read | fs::perms::owner_exec);
    ProgressStore store;
    store.Open();
    fs::permissions(tree.Data(), fs::perms::owner_all);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(Contains(TakeLearnerFileNotices(), u"无法写入学习进度文件（没有权限）"));
}
