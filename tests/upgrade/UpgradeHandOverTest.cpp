/*
 * Tests the check that decides whether an upgrade can be handed over, and the hold-back of a
 * version whose hand-over failed. The fixture points the registry store at a folder under a
 * temporary base. Install builds an installation with stub programs and switches the working
 * directory to its Release folder, where the code under test resolves its relative paths. A table
 * of setups each starts from an empty product key. Each setup either expects a failure reason
 * whose detail names a folder, or expects INSTALLROOT to be recorded as the installation root plus
 * "/".
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "handover/HandOverRecord.h"
#include "platform/Registry.h"
#include "upgrade/UpgradeHandOver.h"

using handover::FailureReason;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// Registry key under which INSTALLROOT is read, written and deleted.
constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";

// Each stub is an executable shell script with mode 0755.
void WriteProgram(const fs::path& path)
{
    WriteWholeFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

// An installation with its helpers below `base`, worked on from its Release
// folder, and a key store of its own.
class InstallProblemTest : public ::testing::Test {
protected:
    // The working directory is saved because Install changes it.
    void SetUp() override
    {
        previous = fs::current_path();
        ::setenv("QUORVELLAN_REGISTRY_DIR", (base.Path() / "registry").c_str(), 1);
    }
    // Restoring the working directory here runs before the base folder is destroyed, so the
    // process no longer sits inside the folder being removed.
    void TearDown() override
    {
        fs::current_path(previous);
        ::unsetenv("QUORVELLAN_REGISTRY_DIR");
    }

    // The returned root is canonical so that it matches the resolved paths the code under test
    // reports.
    fs::path Install(const fs::path& root) const
    {
        fs::create_directories(root / "Release");
        fs::create_directories(root / "UpgradePatch");
        for (const char* program : {"Parl.exe", "Procreaper.exe", "Replace.exe"}) {
            WriteProgram(root / "Release" / program);
        }
        fs::current_path(root / "Release");
        return fs::canonical(root);
    }

    TempFolder base;
    fs::path previous;
};

} // namespace

// Each setup that cannot hand an upgrade over is named with what the learner
// can act on; a setup that can has INSTALLROOT recorded.
TEST_F(InstallProblemTest, NamesWhatKeepsTheUpgradeFromBeingHandedOver)
{
    // Each append adds 26 characters, so the loop ends once the path reaches at least 270.
    std::string longFolder = (base.Path() / "deep").string();
    while (longFolder.size() < 270) {
        longFolder += "/a-folder-with-a-long-name";
    }
    const struct {
        const char* what;
        // For a failure this is the folder the detail must name; for a success, the root that
        // INSTALLROOT must record.
        std::function<fs::path()> arrange; // the folder the detail names
        std::optional<FailureReason> problem;
    } cases[] = {
        {"a usable installation", [&] { return Install(base.Path() / "Brimvale"); }, std::nullopt},
        {"no installer",
         [&] {
             const fs::path root = Install(base.Path() / "NoInstaller");
             fs::remove(root / "Release/Replace.exe");
             return root / "Release";
         },
         FailureReason::InstallerMissing},
        {"INSTALLROOT naming another installation",
         [&] {
             // Installing This last leaves the working directory in This/Release while INSTALLROOT
             // still names Other.
             const fs::path other = Install(base.Path() / "Other");
             platform::WriteRegistryValue(kProductKey, "INSTALLROOT", other.string() + "/");
             Install(base.Path() / "This");
             return other;
         },
         FailureReason::OtherInstallation},
        {"a path too long for the installer", [&] { return Install(longFolder); }, FailureReason::PathTooLong},
        // Both start with this installation's folder, but the installer
        // cannot read them: they are recorded again.
        {"INSTALLROOT too long for the installer",
         [&] {
             const fs::path root = Install(base.Path() / "Padded");
             std::string padded = root.string();
             // Each "/." keeps the path pointing at the same root but lengthens it past 270
             // characters. The expected result is no problem, with INSTALLROOT rewritten to the
             // plain root.
             while (padded.size() < 270) {
                 padded += "/.";
             }
             platform::WriteRegistryValue(kProductKey, "INSTALLROOT", padded + "/");
             return root;
         },
         std::nullopt},
        {"INSTALLROOT with a NUL after this installation's folder",
         [&] {
             const fs::path root = Install(base.Path() / "Nul");
             const fs::path values = base.Path() / "registry/SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini";
             fs::create_directories(values.parent_path());
             // std::string("/\0", 2) puts a NUL byte after the slash, which a string literal alone
             // would cut off.
             WriteWholeFile(values, "[Values]\nINSTALLROOT=" + root.string() + std::string("/\0", 2) + "x/\n");
             return root;
         },
         std::nullopt},
        {"a key store that cannot be written",
         [&] {
             WriteWholeFile(base.Path() / "registry-file", "x");
             ::setenv("QUORVELLAN_REGISTRY_DIR", (base.Path() / "registry-file").c_str(), 1);
             Install(base.Path() / "NoKeys");
             return base.Path() / "registry-file";
         },
         FailureReason::KeyStoreNotWritable},
    };
    for (const auto& item : cases) {
        // Clearing the key keeps an earlier case's INSTALLROOT from affecting this one.
        platform::DeleteRegistryKey(kProductKey);
        const fs::path named = item.arrange();

        const auto problem = UpgradeInstallProblem();

        // An ASSERT here stops the loop, because dereferencing the expected reason needs matching
        // presence.
        ASSERT_EQ(problem.has_value(), item.problem.has_value()) << item.what;
        if (problem) {
            EXPECT_EQ(problem->reason, *item.problem) << item.what;
            EXPECT_EQ(problem->detail, named.string()) << item.what;
        } else {
            std::string recorded;
            EXPECT_TRUE(platform::ReadRegistryValue(kProductKey, "INSTALLROOT", recorded));
            EXPECT_EQ(recorded, named.string() + "/");
        }
    }
}

TEST_F(InstallProblemTest, TheCheckHoldsBackOnlyAVersionThatFailedLately)
{
    Install(base.Path() / "Brimvale");
    EXPECT_FALSE(UpgradeHeldBack("2.0.0.1"));
    // The failure is recorded with the current time in the UpgradePatch folder, reached from
    // Release. Only that version is held back afterwards.
    handover::RecordFailure("../UpgradePatch", "2.0.0.1", FailureReason::DiskFull, "/x", handover::SecondsNow());

    EXPECT_TRUE(UpgradeHeldBack("2.0.0.1"));
    EXPECT_FALSE(UpgradeHeldBack("2.0.0.2"));
}
