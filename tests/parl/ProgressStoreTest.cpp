#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "TempFolder.h"
#include "data/ProgressStore.h"

using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

std::int32_t ValueInFile(const std::string& bytes, int index)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}

} // namespace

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
    ASSERT_TRUE(WIFEXITED(status));

    ProgressStore store;
    store.Open();
    EXPECT_EQ(store.PerLesson(progress::kOpenCount, 2), 4);
    EXPECT_EQ(store.CurrentLesson(), 2);
    EXPECT_EQ(store.values[progress::kTestRole], 1);
}

TEST(ProgressStore, AFileOfTheWrongSizeIsRecreatedWithDefaults)
{
    for (std::size_t size : {0u, 100u, 1955u, 1957u, 4000u}) {
        InstallationTree tree;
        WriteWholeFile(tree.Data() / "persist.dat", std::string(size, '\x07'));
        ProgressStore store;
        store.Open();
        ASSERT_TRUE(store.IsPersistent()) << size;
        EXPECT_EQ(ReadWholeFile(tree.Data() / "persist.dat").size(), 1956u) << size;
        EXPECT_EQ(store.values[progress::kLastMode], 3) << size;
    }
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
    for (const Case& item : {Case{0, 1, 3}, Case{61, 1, 3}, Case{-7, 1, 3}, Case{60, 60, 3}, Case{5, 5, 5}}) {
        store.values[progress::kCurrentLesson] = item.stored;
        store.PerLesson(progress::kLastMode, 1) = item.stored;
        EXPECT_EQ(store.CurrentLesson(), item.lesson) << item.stored;
        EXPECT_EQ(store.LastMode(1), item.mode) << item.stored;
    }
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

    ProgressStore second; // refused: the file is held exclusively
    second.Open();
    EXPECT_FALSE(second.IsPersistent());
    ASSERT_NE(second.values, nullptr);
    EXPECT_EQ(second.values[progress::kLastMode], 3);
    second.values[progress::kCurrentLesson] = 9; // must not reach the file
    holder.Flush();
    EXPECT_EQ(ValueInFile(ReadWholeFile(tree.Data() / "persist.dat"), progress::kCurrentLesson), 4);
}
