#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "FaultShim.h"
#include "UpgradeRoundTripFixture.h"

using testsupport::ReadLines;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;
using upgradetest::kHandOverBox;
using upgradetest::kNotInstalledBox;
using upgradetest::UpgradeMachine;
using upgradetest::WaitFor;
namespace fs = std::filesystem;

namespace {

// A machine whose installer is ended by SIGKILL at one of its renames. The
// upgrade changes files in two folders, replaces the installer's own file
// and adds a folder.
class InterruptedMachine : public UpgradeMachine {
public:
    InterruptedMachine()
    {
        served.push_back({"..\\Release\\", "Release/Replace.exe", "#!/bin/sh\n# the installer of 2.0.0.1\n"});
        served.push_back({"..\\Data\\", "Data/notes.txt", "notes of 2.0.0.1"});
        Prepare();
        WriteWholeFile(sandbox.Data() / "notes.txt", "notes of 2.0.0.0");
    }

    // The whole chain from the start that hands over; the installer is
    // ended at its `k`-th rename (before it, or after it with `after`), or
    // runs to its end for k = 0, logging its renames.
    void HandOverAndKillTheInstaller(int k, bool after)
    {
        const testsupport::ScopedFaults faults(
            FAULT_SHIM, {{"QUORVELLAN_FAULT_PROGRAM", "Replace.exe"},
                         {"QUORVELLAN_FAULT_RENAME_LOG", RenameLog().string()},
                         {after ? "QUORVELLAN_FAULT_KILL_AFTER_RENAME" : "QUORVELLAN_FAULT_KILL_AT_RENAME",
                          std::to_string(k)}});
        EXPECT_TRUE(HandsOverAndEnds(StartParl()));
        if (k == 0) {
            ASSERT_TRUE(WaitFor([this] { return Checks("2.0.0.1") == 1; })) << sandbox.Output();
            EndMainPrograms();
        }
        ASSERT_TRUE(sandbox.WaitUntilQuiet()) << sandbox.Output();
    }

    fs::path RenameLog() const { return sandbox.Base() / "renames.log"; }

    bool IsWhollyNew() const
    {
        return ReadWholeFile(sandbox.Release() / "Parl.exe") == NewMainProgram() &&
               ReadWholeFile(sandbox.Release() / "Replace.exe") == served[2].bytes &&
               ReadWholeFile(sandbox.Data() / "notes.txt") == "notes of 2.0.0.1" &&
               ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3") == "new sound" && RecordedVersion() == "2.0.0.1";
    }

    bool IsWhollyOld() const
    {
        return ReadWholeFile(sandbox.Release() / "Parl.exe") == ReadWholeFile(PARL_EXE) &&
               ReadWholeFile(sandbox.Release() / "Replace.exe") == ReadWholeFile(REPLACE_EXE) &&
               ReadWholeFile(sandbox.Data() / "notes.txt") == "notes of 2.0.0.0" &&
               !fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3") && !fs::exists(sandbox.Release() / "version.ini");
    }

    std::vector<std::string> LeftBehind() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(sandbox.Root())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".new-") != std::string::npos || name.find(".old-") != std::string::npos ||
                name == "install.journal" || entry.path() == sandbox.Upgrade() / "version.ini") {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
};

// Where the installer is ended, and what the next start makes of it.
struct KillPoint {
    int rename;
    bool after; // right after that rename, else in its place
    bool whollyNew;
};

void PrintTo(const KillPoint& point, std::ostream* stream)
{
    *stream << (point.after ? "after" : "at") << " rename " << point.rename;
}

// The renames of a whole install: the journal naming the targets (1), the
// version record beside the downloads (2), the journal naming the checked
// copies (3), the four files and the version record put in place (4 to 8),
// the outcome on record (9), MayIReplace cleared (10, and again by the
// program, 11).
constexpr int kInstallerRenames = 11;
constexpr int kJournalOfCheckedCopies = 3;

std::vector<KillPoint> EveryKillPoint()
{
    std::vector<KillPoint> points;
    for (int rename = 1; rename <= kInstallerRenames; ++rename) {
        points.push_back({rename, false, rename > kJournalOfCheckedCopies});
    }
    points.push_back({kInstallerRenames, true, true});
    return points;
}

class UpgradeKillTest : public ::testing::TestWithParam<KillPoint> {};

} // namespace

TEST(UpgradeInterruptedTest, TheTableCoversEveryRenameOfAWholeInstall)
{
    InterruptedMachine machine;
    machine.DownloadTheUpgrade();
    machine.HandOverAndKillTheInstaller(0, false);
    EXPECT_TRUE(machine.IsWhollyNew()) << machine.sandbox.Output();
    EXPECT_EQ(ReadLines(machine.RenameLog()).size(), static_cast<std::size_t>(kInstallerRenames))
        << ReadWholeFile(machine.RenameLog());
}

// For every rename of the installer, and after the last: the next start
// finishes or undoes the install before it runs, so that the installation is
// wholly new with its version recorded (and the learner told "upgraded") or
// wholly old (and the learner told it was not installed), with nothing left
// beside the files; it is finished once every copy was made and checked, and
// it is not handed over again.
TEST_P(UpgradeKillTest, LeavesAWholeInstallationAfterTheNextStart)
{
    const KillPoint point = GetParam();
    InterruptedMachine machine;
    machine.DownloadTheUpgrade();
    machine.HandOverAndKillTheInstaller(point.rename, point.after);
    ASSERT_EQ(machine.Told(kHandOverBox) + machine.Told(kNotInstalledBox), 0u) << "told before the next start";

    machine.StartParl();
    ASSERT_TRUE(WaitFor([&machine] { return machine.Checks("2.0.0.0") + machine.Checks("2.0.0.1") == 2; }))
        << machine.sandbox.Output();
    machine.EndMainPrograms();

    EXPECT_TRUE(point.whollyNew ? machine.IsWhollyNew() : machine.IsWhollyOld());
    EXPECT_EQ(machine.LeftBehind(), std::vector<std::string>{});
    EXPECT_EQ(machine.MayIReplace(), 0);
    const std::string output = machine.sandbox.Output();
    EXPECT_EQ(machine.Told(point.whollyNew ? kHandOverBox : kNotInstalledBox), 1u) << output;
    EXPECT_EQ(machine.Told(point.whollyNew ? kNotInstalledBox : kHandOverBox), 0u) << output;
    EXPECT_EQ(machine.Checks(point.whollyNew ? "2.0.0.1" : "2.0.0.0"), point.whollyNew ? 1 : 2) << output;
}

INSTANTIATE_TEST_SUITE_P(EveryRename, UpgradeKillTest, ::testing::ValuesIn(EveryKillPoint()),
                         [](const ::testing::TestParamInfo<KillPoint>& info) {
                             return std::string(info.param.after ? "After" : "At") + "Rename" +
                                    std::to_string(info.param.rename);
                         });
