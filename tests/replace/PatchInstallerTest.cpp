/*
 * Exercises InstallPatchList against a sandboxed installation that SetUp seeds with an old,
 * runnable main program and an old lesson file. Each test lays a signed upgrade into the sandbox's
 * upgrade folder and may spoil or rearrange it. It then runs the installer, sometimes with its own
 * commit step, and checks the InstallReport, the files under Release and Data, what is left in the
 * upgrade folder, the version in version.ini and the hand-over record. Refused and rolled-back
 * runs all end in ExpectOldInstallation. SpoiltUpgradeTest reuses the same fixture over a table of
 * ways to damage an upgrade.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "MaintenanceSandbox.h"
#include "PatchInstaller.h"
#include "handover/HandOverRecord.h"
#include "platform/Ini.h"

using testsupport::MaintenanceSandbox;
using testsupport::ReadWholeFile;
using testsupport::SignedUpgrade;
using testsupport::UpgradeFile;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// Tests pick these entries by position: a program file in Release, a data file to replace, and a
// file in a folder the installation lacks. The rollback test lays them in the order 2, 0, 1 so
// that its third commit is zel_1.bin.
const std::vector<UpgradeFile> kUpgrade = {
    {"..\\Release\\", "Parl.exe", "#!/bin/sh\n# new main program\n"},
    {"..\\Data\\", "zel_1.bin", "new lesson"},
    {"..\\Data\\sounds\\zel_6\\", "a.mp3", "new sound"}, // a folder the installation lacks
};

// An installation with the old files that the upgrade replaces.
class PatchInstallerTest : public ::testing::Test {
protected:
    // Parl.exe is made mode 0755 so that tests can check that replacing it keeps it runnable; no
    // sound file is written, so a.mp3 is new to the installation.
    void SetUp() override
    {
        WriteWholeFile(sandbox.Release() / "Parl.exe", "old main program");
        ::chmod((sandbox.Release() / "Parl.exe").c_str(), 0755);
        WriteWholeFile(sandbox.Data() / "zel_1.bin", "old lesson");
    }

    // The installation root with a trailing slash, the form every test hands to InstallPatchList.
    std::string Root() const { return sandbox.Root().string() + "/"; }

    // The state every refused or rolled-back run must leave: both old files with their old bytes,
    // no new sound file and no staged copies.
    void ExpectOldInstallation() const
    {
        EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), "old main program");
        EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
        EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
        ExpectNoStagedCopies();
    }

    // Walks the whole root, so a staged copy left in any folder fails the test; a file counts as
    // staged if its name contains ".new-" or ".old-" anywhere.
    void ExpectNoStagedCopies() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(sandbox.Root())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".new-"), std::string::npos) << entry.path();
            EXPECT_EQ(name.find(".old-"), std::string::npos) << entry.path();
        }
    }

    MaintenanceSandbox sandbox;
    SignedUpgrade upgrade;
};

// Sorting makes before and after snapshots and expected vectors comparable whatever order the
// directory iterator yields.
std::vector<std::string> FileNamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The upgrade folder but for the record of the outcome.
std::vector<std::string> DownloadsIn(const fs::path& folder)
{
    std::vector<std::string> names = FileNamesIn(folder);
    // Only the record is dropped, so after a successful run the expected result is exactly
    // {"patch.ini"}.
    names.erase(std::remove(names.begin(), names.end(), handover::kRecordFileName), names.end());
    return names;
}

handover::HandOverRecord Outcome(const MaintenanceSandbox& sandbox)
{
    return handover::ReadHandOverRecord(sandbox.Upgrade().string());
}

// Empty when version.ini or the key is missing, through the "" default.
std::string RecordedVersion(const MaintenanceSandbox& sandbox)
{
    return platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string());
}

} // namespace

TEST_F(PatchInstallerTest, PutsEveryListedFileInPlaceAndRemovesItsDownload)
{
    upgrade.Lay(sandbox, kUpgrade);

    // Uses the default commit step; only the rollback test supplies its own.
    const InstallReport report = InstallPatchList(Root());

    EXPECT_EQ(report.outcome, InstallOutcome::Installed) << report.problem;
    EXPECT_EQ(report.filesInstalled, 3);
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), kUpgrade[0].bytes);
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "new lesson");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    struct stat info {};
    ::stat((sandbox.Release() / "Parl.exe").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0755u); // still runnable
    // Each of the three downloads is gone once its file is in place, and only the list stays
    // behind.
    EXPECT_EQ(DownloadsIn(sandbox.Upgrade()), std::vector<std::string>{"patch.ini"});
    ExpectNoStagedCopies();
    // Installed means recorded: the version went in place with the files.
    EXPECT_EQ(RecordedVersion(sandbox), "2.0.0.1");
    EXPECT_EQ(Outcome(sandbox).state, handover::HandOverState::Installed);
    EXPECT_EQ(Outcome(sandbox).version, "2.0.0.1");
}

// A Release file new to the installation gets owner execute; a Data file does not, though both
// arrive the same way.
TEST_F(PatchInstallerTest, ANewProgramFileIsMadeRunnableOtherNewFilesAreNot)
{
    upgrade.Lay(sandbox, {{"..\\Release\\", "Helper.exe", "#!/bin/sh\n"}, {"..\\Data\\", "b.bin", "data"}});

    ASSERT_EQ(InstallPatchList(Root()).outcome, InstallOutcome::Installed);

    const auto permissions = [](const fs::path& path) { return fs::status(path).permissions(); };
    EXPECT_NE(permissions(sandbox.Release() / "Helper.exe") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(permissions(sandbox.Data() / "b.bin") & fs::perms::owner_exec, fs::perms::none);
}

// An empty list still counts as Installed, with zero files, and leaves the old installation
// untouched.
TEST_F(PatchInstallerTest, AListWithoutFilesInstallsNothing)
{
    upgrade.Lay(sandbox, {});
    const InstallReport report = InstallPatchList(Root());
    EXPECT_EQ(report.outcome, InstallOutcome::Installed);
    EXPECT_EQ(report.filesInstalled, 0);
    ExpectOldInstallation();
}

// The symlink itself must be replaced: the file it points to keeps "keep me", and the target
// becomes a plain file.
TEST_F(PatchInstallerTest, ALinkAtATargetIsReplacedNotWrittenThrough)
{
    WriteWholeFile(sandbox.Elsewhere() / "victim", "keep me");
    fs::remove(sandbox.Data() / "zel_1.bin");
    fs::create_symlink(sandbox.Elsewhere() / "victim", sandbox.Data() / "zel_1.bin");
    upgrade.Lay(sandbox, kUpgrade);

    ASSERT_EQ(InstallPatchList(Root()).outcome, InstallOutcome::Installed);

    EXPECT_FALSE(fs::is_symlink(sandbox.Data() / "zel_1.bin"));
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "new lesson");
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "victim"), "keep me");
}

// sounds links out of the installation, and zel_6 would be created through it. The run is refused
// naming that client path before any file is replaced, so Elsewhere stays empty and the old files
// remain.
TEST_F(PatchInstallerTest, AFolderLinkedOutOfTheInstallationIsNeverWrittenInto)
{
    fs::create_directory_symlink(sandbox.Elsewhere(), sandbox.Data() / "sounds");
    upgrade.Lay(sandbox, kUpgrade);

    const InstallReport report = InstallPatchList(Root());

    EXPECT_EQ(report.outcome, InstallOutcome::TargetRefused);
    EXPECT_NE(report.problem.find("..\\Data\\sounds\\zel_6\\"), std::string::npos) << report.problem;
    EXPECT_TRUE(fs::is_empty(sandbox.Elsewhere()));
    ExpectOldInstallation();
}

// Parl.exe also stays old, which shows that a folder at a target refuses the run before any
// replacement happens.
TEST_F(PatchInstallerTest, ATargetThatIsAFolderIsRefused)
{
    fs::remove(sandbox.Data() / "zel_1.bin");
    fs::create_directory(sandbox.Data() / "zel_1.bin");
    upgrade.Lay(sandbox, kUpgrade);

    EXPECT_EQ(InstallPatchList(Root()).outcome, InstallOutcome::TargetRefused);
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), "old main program");
    EXPECT_TRUE(fs::is_directory(sandbox.Data() / "zel_1.bin"));
}

// A run ended half-way leaves copies beside the targets; the next run
// removes them, whoever's they were, and installs as usual.
TEST_F(PatchInstallerTest, ARunAfterAnInterruptedOneRemovesTheCopiesItLeft)
{
    upgrade.Lay(sandbox, kUpgrade);
    // Each leftover sits beside a listed target with a six-character suffix. Of the two files kept
    // below, one has an eight-character suffix and the other sits beside a file the list does not
    // name.
    const std::vector<fs::path> leftovers = {sandbox.Release() / "Parl.exe.new-Ab12Cd",
                                             sandbox.Data() / "zel_1.bin.old-xYz789",
                                             sandbox.Data() / "zel_1.bin.new-000000"};
    for (const fs::path& leftover : leftovers) {
        WriteWholeFile(leftover, "half");
    }
    WriteWholeFile(sandbox.Data() / "zel_1.bin.new-toolong1", "not ours"); // other names stay
    WriteWholeFile(sandbox.Data() / "persist.dat.new-abcdef", "not listed");

    ASSERT_EQ(InstallPatchList(Root()).outcome, InstallOutcome::Installed);

    for (const fs::path& leftover : leftovers) {
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    }
    EXPECT_TRUE(fs::exists(sandbox.Data() / "zel_1.bin.new-toolong1"));
    EXPECT_TRUE(fs::exists(sandbox.Data() / "persist.dat.new-abcdef"));
}

// Ended after some of its renames: the downloads of those files are gone,
// their targets already are the new files. The rerun finishes the rest.
TEST_F(PatchInstallerTest, ARerunRecognisesTheFilesAnEndedRunPutInPlace)
{
    upgrade.Lay(sandbox, kUpgrade);
    // These renames copy a run ended after two downloads went into place: their downloads are gone
    // and their targets already hold the new bytes.
    fs::rename(sandbox.Upgrade() / "Parl.exe", sandbox.Release() / "Parl.exe");
    fs::rename(sandbox.Upgrade() / "zel_1.bin", sandbox.Data() / "zel_1.bin");

    const InstallReport report = InstallPatchList(Root());

    EXPECT_EQ(report.outcome, InstallOutcome::Installed) << report.problem;
    // The count includes the two files found already in place, not only the one moved by this run.
    EXPECT_EQ(report.filesInstalled, 3);
    EXPECT_EQ(report.version, "2.0.0.1");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_EQ(DownloadsIn(sandbox.Upgrade()), std::vector<std::string>{"patch.ini"});

    // A target that is not the listed file, with its download gone, is not.
    upgrade.Lay(sandbox, kUpgrade);
    fs::remove(sandbox.Upgrade() / "zel_1.bin");
    WriteWholeFile(sandbox.Data() / "zel_1.bin", "some other lesson");
    // With its download gone and bytes that differ from the listed file, the target cannot be
    // taken as already installed, so the file is refused.
    EXPECT_EQ(InstallPatchList(Root()).outcome, InstallOutcome::FileRefused);
}

// A list carries only the files that changed between its two versions:
// laid on a tree of another version it left a mixed tree recorded as the
// new version; a version that is not four numbers was installed but could
// not be recorded, and so was installed again at every start.
TEST_F(PatchInstallerTest, AListThatDoesNotUpgradeTheInstalledVersionChangesNothing)
{
    struct Case {
        const char* what;
        const char* recorded; // in version.ini; empty: nothing recorded (2.0.0.0)
        testsupport::ListVersions versions;
        const char* signedVersion; // what the signed list says in the place of versions.to
    };
    for (const Case& item : {
             Case{"made for 2.0.0.2", "", {"2.0.0.2", "2.0.0.3"}, "2.0.0.3"},
             Case{"of the older form", "", {"", "2.0.0.3"}, "2.0.0.3"},
             Case{"made for an older installation", "2.0.0.3", {"2.0.0.0", "2.0.0.4"}, "2.0.0.4"},
             Case{"to an older version", "2.0.0.3", {"2.0.0.3", "2.0.0.1"}, "2.0.0.1"},
             Case{"of version 2.0.0.2b", "", {"2.0.0.0", "2.0.0.2"}, "2.0.0.2b"},
         }) {
        platform::WriteProfileString("Parl", "Version", item.recorded, (sandbox.Release() / "version.ini").string());
        const std::string text = upgrade.Lay(sandbox, kUpgrade, 1, item.versions);
        // Only the part before [Signature] is re-signed, after its Version line has been swapped
        // for signedVersion.
        std::string signedPart = text.substr(0, text.find("[Signature]"));
        const std::string versionLine = "Version=" + item.versions.to + "\r\n";
        signedPart.replace(signedPart.find(versionLine), versionLine.size(),
                           std::string("Version=") + item.signedVersion + "\r\n");
        // 13 is the length of "MayIReplace=1". The signature covers the flag as 0, and the file's
        // flag is set back to 1 after signing, so the installer is still asked to install.
        signedPart.replace(signedPart.find("MayIReplace=1"), 13, "MayIReplace=0"); // as signed
        WriteWholeFile(sandbox.Upgrade() / "patch.ini", upgrade.SignText(signedPart));
        platform::WriteProfileInt("Parl", "MayIReplace", 1, (sandbox.Upgrade() / "patch.ini").string());
        // The snapshot is taken after the flag is written, so the only change a refusal may make
        // is the hand-over record.
        const auto downloadsBefore = FileNamesIn(sandbox.Upgrade());

        const InstallReport report = InstallPatchList(Root());

        EXPECT_EQ(report.outcome, InstallOutcome::ListRefused) << item.what;
        EXPECT_EQ(report.filesInstalled, 0) << item.what;
        EXPECT_NE(report.problem.find("the patch list"), std::string::npos) << item.what << ": " << report.problem;
        ExpectOldInstallation();
        // The downloads stay as they were; only the refusal goes on record.
        auto downloadsAfter = FileNamesIn(sandbox.Upgrade());
        std::erase(downloadsAfter, "handover.ini");
        EXPECT_EQ(downloadsAfter, downloadsBefore) << item.what;
        EXPECT_TRUE(fs::exists(sandbox.Upgrade() / "handover.ini")) << item.what;
        // Removed so that the next case starts with no record and can check that a new one is
        // written.
        fs::remove(sandbox.Upgrade() / "handover.ini");
    }
}

// A list of the installed version's own files changes no version: it
// finishes a run that was ended after it had recorded its version, whatever
// form the list has.
TEST_F(PatchInstallerTest, AListOfTheInstalledVersionIsInstalledInAnyForm)
{
    for (const std::string from : {"2.0.0.0", ""}) {
        platform::WriteProfileString("Parl", "Version", "2.0.0.1", (sandbox.Release() / "version.ini").string());
        upgrade.Lay(sandbox, kUpgrade, 1, {from, "2.0.0.1"});

        const InstallReport report = InstallPatchList(Root());

        EXPECT_EQ(report.outcome, InstallOutcome::Installed) << from << ": " << report.problem;
        EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "new lesson") << from;
    }
}

// A target that cannot be replaced after others were: the ones already
// replaced get their old files back, and a file new to the installation goes
// again, so the installation is wholly old.
TEST_F(PatchInstallerTest, ATargetThatCannotBeReplacedPutsTheOldFilesBack)
{
    upgrade.Lay(sandbox, {kUpgrade[2], kUpgrade[0], kUpgrade[1]});
    int commits = 0;
    // The counter rises before the test: commits 1 and 2 rename, and commit 3 returns false
    // without renaming, so zel_1.bin is never put in place.
    const CommitStep failThird = [&commits](const std::string& staged, const std::string& target) {
        return ++commits < 3 && std::rename(staged.c_str(), target.c_str()) == 0;
    };

    const InstallReport report = InstallPatchList(Root(), failThird);

    EXPECT_EQ(report.outcome, InstallOutcome::RolledBack);
    // After a rollback, filesInstalled is 0 even though two renames had succeeded.
    EXPECT_EQ(report.filesInstalled, 0);
    EXPECT_NE(report.problem.find("zel_1.bin"), std::string::npos) << report.problem;
    ExpectOldInstallation();
    struct stat info {};
    ::stat((sandbox.Release() / "Parl.exe").c_str(), &info);
    // The restored Parl.exe keeps mode 0755, so the old program is still runnable after rollback.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // Every download is back in the upgrade folder, so a later run can try again.
    EXPECT_EQ(DownloadsIn(sandbox.Upgrade()), (std::vector<std::string>{"Parl.exe", "a.mp3", "patch.ini", "zel_1.bin"}));
    // No version.ini means the version was never recorded for files that were rolled back.
    EXPECT_FALSE(fs::exists(sandbox.Release() / "version.ini"));
    EXPECT_EQ(Outcome(sandbox).state, handover::HandOverState::Failed);
    EXPECT_EQ(Outcome(sandbox).reason, handover::FailureReason::NotReplaced);
    EXPECT_EQ(Outcome(sandbox).detail, (sandbox.Data() / "zel_1.bin").string());
}

// The version goes on record with the files or not at all: a version that
// cannot be recorded is not installed, so it is never installed again at
// every start for want of a record.
TEST_F(PatchInstallerTest, AnUpgradeWhoseVersionCannotBeRecordedIsNotInstalled)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"a version that is not four numbers",
         [this] {
             // The laid list is verified to get its fields, then re-signed with a five-part
             // version so that its signature is still good.
             patchtrust::PatchList list;
             upgrade.Lay(sandbox, kUpgrade);
             std::string text = ReadWholeFile(sandbox.Upgrade() / "patch.ini");
             ASSERT_TRUE(patchtrust::VerifyPatchList(text, upgrade.PublicKey(), list) ==
                         patchtrust::ListVerdict::Verified);
             list.version = "2.0.0.2b";
             WriteWholeFile(sandbox.Upgrade() / "patch.ini", upgrade.Sign(list));
         }},
        {"a version record that is a folder",
         [this] {
             upgrade.Lay(sandbox, kUpgrade);
             // A folder where version.ini belongs makes the version impossible to write.
             fs::create_directory(sandbox.Release() / "version.ini");
         }},
    };
    for (const auto& item : cases) {
        // remove_all also clears the folder left by the previous case, so each case starts without
        // a version record.
        fs::remove_all(sandbox.Release() / "version.ini");
        item.arrange();

        const InstallReport report = InstallPatchList(Root());

        EXPECT_NE(report.outcome, InstallOutcome::Installed) << item.what;
        // A list checker that knows versions are four numbers may refuse it first.
        EXPECT_TRUE(report.reason == handover::FailureReason::VersionNotRecorded ||
                    report.reason == handover::FailureReason::ListRefused)
            << item.what;
        EXPECT_EQ(report.filesInstalled, 0) << item.what;
        ExpectOldInstallation();
        EXPECT_EQ(Outcome(sandbox).state, handover::HandOverState::Failed) << item.what;
    }
}

// Every way an upgrade can be spoilt between the maker and this machine:
// nothing of it is installed, the downloads stay where they are.
struct SpoiltUpgrade {
    // Shown as the test name's suffix and, through PrintTo, in failure output.
    const char* name;
    std::function<void(const MaintenanceSandbox&)> spoil;
    InstallOutcome expected;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const SpoiltUpgrade& item, std::ostream* stream)
{
    *stream << item.name;
}

// Replaces the first occurrence only. If from is absent, find gives npos and std::string::replace
// throws std::out_of_range.
void ReplaceInList(const MaintenanceSandbox& sandbox, const std::string& from, const std::string& to)
{
    std::string text = ReadWholeFile(sandbox.Upgrade() / "patch.ini");
    text.replace(text.find(from), from.size(), to);
    WriteWholeFile(sandbox.Upgrade() / "patch.ini", text);
}

const SpoiltUpgrade kSpoiltUpgrades[] = {
    {"download changed after signing",
     [](const MaintenanceSandbox& s) { WriteWholeFile(s.Upgrade() / "zel_1.bin", "bad lesson"); },
     InstallOutcome::FileRefused},
    {"download cut short", [](const MaintenanceSandbox& s) { WriteWholeFile(s.Upgrade() / "a.mp3", "new"); },
     InstallOutcome::FileRefused},
    {"download missing", [](const MaintenanceSandbox& s) { fs::remove(s.Upgrade() / "a.mp3"); },
     InstallOutcome::FileRefused},
    {"target folder changed in the list",
     [](const MaintenanceSandbox& s) { ReplaceInList(s, "ClientPath=..\\Data\\\r\n", "ClientPath=..\\Fonts\\\r\n"); },
     InstallOutcome::ListRefused},
    {"list signed by another key",
     [](const MaintenanceSandbox& s) {
         // service.ini is saved before the other upgrade is laid and written back afterwards. The
         // installation keeps the first key while patch.ini carries the other key's signature.
         SignedUpgrade other;
         const std::string key = testsupport::ReadWholeFile(s.Release() / "service.ini");
         other.Lay(s, kUpgrade);
         WriteWholeFile(s.Release() / "service.ini", key);
     },
     InstallOutcome::ListRefused},
    {"signature removed",
     [](const MaintenanceSandbox& s) {
         std::string text = ReadWholeFile(s.Upgrade() / "patch.ini");
         WriteWholeFile(s.Upgrade() / "patch.ini", text.substr(0, text.find("[Signature]")));
     },
     InstallOutcome::ListRefused},
    {"list missing", [](const MaintenanceSandbox& s) { fs::remove(s.Upgrade() / "patch.ini"); },
     InstallOutcome::ListRefused},
    {"installation without a key", [](const MaintenanceSandbox& s) { fs::remove(s.Release() / "service.ini"); },
     InstallOutcome::NoPublicKey},
    {"key damaged",
     [](const MaintenanceSandbox& s) {
         // The key file stays in place, but its PatchKey value cannot be read as a key.
         platform::WriteProfileString("Service", "PatchKey", "not a key", (s.Release() / "service.ini").string());
     },
     InstallOutcome::NoPublicKey},
};

// Inherits the fixture's old installation and helpers; the parameter adds only the spoiling step
// and the outcome it must give.
class SpoiltUpgradeTest : public PatchInstallerTest, public ::testing::WithParamInterface<SpoiltUpgrade> {};

TEST_P(SpoiltUpgradeTest, IsNotInstalledAtAll)
{
    upgrade.Lay(sandbox, kUpgrade);
    GetParam().spoil(sandbox);
    // The snapshot follows the spoiling, so a spoilt or missing download counts as the expected
    // state.
    const auto downloadsBefore = FileNamesIn(sandbox.Upgrade());

    const InstallReport report = InstallPatchList(Root());

    EXPECT_EQ(report.outcome, GetParam().expected);
    EXPECT_EQ(report.filesInstalled, 0);
    EXPECT_FALSE(report.problem.empty());
    ExpectOldInstallation();
    EXPECT_EQ(DownloadsIn(sandbox.Upgrade()), downloadsBefore);
    EXPECT_EQ(Outcome(sandbox).state, handover::HandOverState::Failed);
}

// Parameter names become test names, which allow only letters, digits and underscores. For
// example, "download cut short" becomes "download_cut_short".
INSTANTIATE_TEST_SUITE_P(Spoilt, SpoiltUpgradeTest, ::testing::ValuesIn(kSpoiltUpgrades),
                         [](const ::testing::TestParamInfo<SpoiltUpgrade>& info) {
                             std::string name = info.param.name;
                             for (char& character : name) {
                                 character = std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
                             }
                             return name;
                         });
