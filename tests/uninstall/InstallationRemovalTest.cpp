/*
 * Tests the uninstall helpers on sandboxed installation trees. CheckInstallationRoot turns a path
 * into the canonical installation folder or nothing. RemoveInstallation deletes the installation
 * without following links or touching the learner's own files, and reports what it left and why.
 * WalkFolderFiles visits files, and StripToFileName keeps what follows the last separator. Cases
 * that need failing permissions run the removal in a forked child as an ordinary user and read its
 * RemovalLeft back through a pipe.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "InstallationRemoval.h"
#include "MaintenanceSandbox.h"
#include "Uninstall.h"

using testsupport::kNobody;
using testsupport::MaintenanceSandbox;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// A full installation, with the learner's recordings and a folder that a
// later upgrade added.
void FillInstallation(const MaintenanceSandbox& sandbox)
{
    // Each file holds its own relative path as content, which later checks read back to prove the
    // file was untouched.
    const fs::path root = sandbox.Root();
    for (const char* file : {"Release/Parl.exe", "Release/Uninstall.exe", "Release/libVoxrelay.so",
                             "Data/zel_1.bin", "Data/persist.dat", "Data/context/zel_1.fcf",
                             "Data/sounds/ding.mp3", "Data/sounds/zel_1/a.mp3", "Data/sounds/zel_5/b.mp3",
                             "Data/user_records/key_sentence_lesson1_sentence1.wav", "Fonts/a.ttf",
                             "UpgradePatch/patch.ini", "QuorvellanUiRes/bg.bmp"}) {
        fs::create_directories((root / file).parent_path());
        WriteWholeFile(root / file, file);
    }
    // Empty folders, so the removal must delete folders that contain no files as well.
    for (const char* folder : {"Data/sounds/zel_2", "Data/sounds/zel_3", "Data/sounds/zel_4"}) {
        fs::create_directories(root / folder);
    }
}

// File scope, so it outlives each test; it is cleared before every walk.
std::vector<std::string> Walked;

void RecordPath(const std::string& path)
{
    Walked.push_back(path);
}

} // namespace

TEST(InstallationRoot, OnlyAnInstallationFolderIsAccepted)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    // The expected answer is always this canonical path without a trailing slash, whether the
    // input has the slash, lacks it or goes through a link.
    const std::string root = fs::canonical(sandbox.Root()).string();
    fs::create_directory_symlink(sandbox.Root(), sandbox.Base() / "link-to-root");
    fs::create_directory_symlink("/", sandbox.Base() / "link-to-system");
    // Looks like an installation, but its Release folder lies elsewhere.
    fs::create_directories(sandbox.Base() / "fake");
    fs::create_directory_symlink(sandbox.Release(), sandbox.Base() / "fake/Release");
    // Release without the main program.
    fs::create_directories(sandbox.Elsewhere() / "Release");
    WriteWholeFile(sandbox.Elsewhere() / "Release/other.exe", "x");

    struct Case {
        std::string value;
        std::optional<std::string> expected;
    };
    // An empty path, the filesystem root in several spellings, a link to the root, a relative
    // name, a Release without the main program, a Release reached through a link, and a missing
    // folder all give nullopt.
    const Case cases[] = {
        {root + "/", root},
        {root, root},
        {(sandbox.Base() / "link-to-root").string() + "/", root},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"//", std::nullopt},
        {"/proc/../", std::nullopt},
        {(sandbox.Base() / "link-to-system").string() + "/", std::nullopt},
        {"Brimvale/", std::nullopt},
        {sandbox.Elsewhere().string() + "/", std::nullopt},
        {(sandbox.Base() / "fake").string() + "/", std::nullopt},
        {(sandbox.Base() / "missing").string() + "/", std::nullopt},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(CheckInstallationRoot(item.value), item.expected) << "INSTALLROOT=" << item.value;
    }
}

TEST(InstallationRemoval, RemovesEveryFileAndFolderOfTheInstallation)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    // A folder a later upgrade added, and names the walk for a callback passes over.
    fs::create_directories(sandbox.Data() / "extra/.cache");
    WriteWholeFile(sandbox.Data() / "extra/added-later.bin", "x");
    WriteWholeFile(sandbox.Data() / "extra/.cache/index", "x");
    WriteWholeFile(sandbox.Release() / ".lock", "x");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    // Gone() together with reason 0 means nothing was left; otherwise files, folders and example
    // describe the rest.
    const RemovalLeft left = RemoveInstallation(root);

    EXPECT_TRUE(left.Gone()) << left.files << " files, " << left.folders << " folders, e.g. " << left.example;
    EXPECT_EQ(left.reason, 0);
    EXPECT_FALSE(fs::exists(sandbox.Root()));
}

TEST(InstallationRemoval, TheRemovalNeverReachesOutOfTheInstallation)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    WriteWholeFile(sandbox.Elsewhere() / "victim.txt", "keep me");
    fs::create_directories(sandbox.Elsewhere() / "sub");
    WriteWholeFile(sandbox.Elsewhere() / "sub/victim.txt", "keep me too");
    WriteWholeFile(sandbox.Elsewhere() / "named.txt", "keep me as well");
    // A directory link under Data and a file link under Release point outside; only the links
    // themselves may go.
    fs::create_directory_symlink(sandbox.Elsewhere(), sandbox.Data() / "escape");
    fs::create_symlink(sandbox.Elsewhere() / "victim.txt", sandbox.Release() / "victim-link.txt");
    // A name that reads as a way out of the folder where "\" separates.
    fs::create_directories(sandbox.Release() / "a");
    // Here a backslash is an ordinary name character, so this is one file inside Release/a, and
    // named.txt in Elsewhere must survive.
    WriteWholeFile(sandbox.Release() / "a\\..\\..\\..\\elsewhere\\named.txt", "a file of the installation");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    EXPECT_TRUE(RemoveInstallation(root).Gone());

    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "victim.txt"), "keep me");
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "sub/victim.txt"), "keep me too");
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "named.txt"), "keep me as well");
    EXPECT_FALSE(fs::exists(sandbox.Root())); // the links and the strange name went as files do
}

// An installation folder that also holds the learner's own things (a home
// folder chosen as the installation folder): only the installation's own
// folders are emptied, and the folder itself stays.
TEST(InstallationRemoval, LeavesWhatTheInstallationDidNotPutThere)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    const std::vector<std::pair<std::string, std::string>> own = {
        {"Documents/thesis.txt", "chapter one"},
        {"Music/song.mp3", "la la"},
        {"notes.txt", "beside the folders"},
    };
    for (const auto& [file, text] : own) {
        fs::create_directories((sandbox.Root() / file).parent_path());
        WriteWholeFile(sandbox.Root() / file, text);
    }
    // A top folder of the installation that is a link leads nowhere.
    fs::remove_all(sandbox.Root() / "Fonts");
    fs::create_directories(sandbox.Elsewhere() / "Fonts");
    WriteWholeFile(sandbox.Elsewhere() / "Fonts/mine.ttf", "mine");
    // Fonts becomes a link to a folder outside, whose file must remain.
    fs::create_directory_symlink(sandbox.Elsewhere() / "Fonts", sandbox.Root() / "Fonts");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    // Gone() is true here although the installation folder and the learner's files stay.
    EXPECT_TRUE(RemoveInstallation(root).Gone());

    for (const auto& [file, text] : own) {
        EXPECT_EQ(ReadWholeFile(sandbox.Root() / file), text) << file;
    }
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "Fonts/mine.ttf"), "mine");
    EXPECT_FALSE(fs::exists(sandbox.Release()));
    EXPECT_FALSE(fs::exists(sandbox.Data()));
}

TEST(InstallationRemoval, RemovingTheFoldersNeverFollowsALink)
{
    MaintenanceSandbox sandbox;
    WriteWholeFile(sandbox.Release() / "Parl.exe", "x");
    // Empty look-alikes outside, reached through links named like its folders.
    for (const char* folder : {"Data/sounds/zel_5", "Data/context", "Fonts"}) {
        fs::create_directories(sandbox.Elsewhere() / folder);
    }
    fs::remove_all(sandbox.Data());
    fs::create_directory_symlink(sandbox.Elsewhere() / "Data", sandbox.Data());
    fs::create_directory_symlink(sandbox.Elsewhere() / "Fonts", sandbox.Root() / "Fonts");

    // Called directly with the canonical root; Data itself is a link here, so only the link may be
    // removed.
    EXPECT_TRUE(RemoveInstallation(fs::canonical(sandbox.Root()).string()).Gone());

    for (const char* folder : {"Data/sounds/zel_5", "Data/context", "Fonts"}) {
        EXPECT_TRUE(fs::is_directory(sandbox.Elsewhere() / folder)) << folder;
    }
    EXPECT_FALSE(fs::exists(sandbox.Release()));
}

namespace {

// RemoveInstallation run by an ordinary user in a child process: root may
// remove anything, so under root the sandbox is handed to nobody first.
std::optional<RemovalLeft> RemoveAsOrdinaryUser(const MaintenanceSandbox& sandbox, const std::string& root)
{
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        sandbox.HandOverTo(kNobody);
    }
    // The child writes "files folders reason example" into the pipe. The parent reads until EOF,
    // which arrives once the child's write end closes, and then waits up to 30 s for the child.
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // If switching to nobody fails, the child exits with 1, and the parent then answers
        // nullopt.
        if (asRoot && !testsupport::BecomeUser(kNobody)) {
            ::_exit(1);
        }
        const RemovalLeft left = RemoveInstallation(root);
        const std::string report = std::to_string(left.files) + " " + std::to_string(left.folders) + " " +
                                   std::to_string(left.reason) + " " + left.example;
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    // Any outcome other than 0 from WaitForChild, including a timeout, gives no result.
    if (testsupport::WaitForChild(child, 30000) != 0) {
        return std::nullopt;
    }
    RemovalLeft left;
    std::istringstream fields(report);
    // get() drops the one space after the reason and getline keeps the rest, so an example
    // containing spaces is read whole.
    fields >> left.files >> left.folders >> left.reason;
    fields.get();
    std::getline(fields, left.example);
    return left;
}

} // namespace

// What cannot be removed is counted and said why; Release, which holds the
// programs that find the installation again, stays until all else is gone.
TEST(InstallationRemoval, SaysWhatIsLeftAndWhyAndKeepsReleaseUntilTheRestIsGone)
{
    struct Case {
        const char* name;
        const char* sealed; // made read-only (or unreadable) below the installation folder
        unsigned mode;
        std::size_t files;
        std::vector<std::string> examples; // one of these is named
        bool othersGone;                   // the folders beside Release are gone
    };
    // Unlinking needs write permission on the parent folder. A read-only Data therefore keeps its
    // two direct files. A read-only Release keeps its three programs while the folders beside it
    // go. An unreadable Data/sounds cannot be listed, so no file is counted, only folders. A
    // read-only installation folder keeps its top folders. Release's own files are never counted
    // when another part fails: the read-only Data case expects 2, not 5.
    const Case cases[] = {
        {"a read-only Data", "Data", 0555, 2, {"Data/zel_1.bin", "Data/persist.dat"}, false},
        {"a read-only Release", "Release", 0555, 3,
         {"Release/Parl.exe", "Release/Uninstall.exe", "Release/libVoxrelay.so"}, true},
        {"an unreadable Data/sounds", "Data/sounds", 0300, 0, {"Data/sounds"}, false},
        {"a read-only installation folder", ".", 0555, 0, {"Data", "Fonts", "UpgradePatch", "QuorvellanUiRes"},
         false},
    };
    for (const Case& item : cases) {
        MaintenanceSandbox sandbox;
        FillInstallation(sandbox);
        const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");
        const fs::path sealed = sandbox.Root() / item.sealed;
        ::chmod(sealed.c_str(), item.mode);

        const auto left = RemoveAsOrdinaryUser(sandbox, root);

        ::chmod(sealed.c_str(), 0755);
        ASSERT_TRUE(left) << item.name;
        EXPECT_FALSE(left->Gone()) << item.name;
        EXPECT_EQ(left->files, item.files) << item.name;
        EXPECT_GT(left->folders, 0u) << item.name;
        EXPECT_NE(std::find(item.examples.begin(), item.examples.end(), left->example), item.examples.end())
            << item.name << ": " << left->example;
        EXPECT_EQ(left->reason, EACCES) << item.name;
        EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), "Release/Parl.exe") << item.name;
        // Data remains unless the case expects the folders beside Release to be gone.
        EXPECT_EQ(fs::exists(sandbox.Data()), !item.othersGone) << item.name;
    }
}

TEST(InstallationRemoval, TheWalkPassesOverDotNamesAndStaysFlatWhenAsked)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    WriteWholeFile(sandbox.Release() / ".hidden", "x");

    Walked.clear();
    // A flat walk, with a trailing slash, yields only the three files directly in Release; .hidden
    // is passed over, and the call returns 1.
    EXPECT_EQ(WalkFolderFiles(sandbox.Release().string() + "/", RecordPath, false), 1);
    std::sort(Walked.begin(), Walked.end());
    const std::string release = sandbox.Release().string();
    EXPECT_EQ(Walked, (std::vector<std::string>{release + "/Parl.exe", release + "/Uninstall.exe",
                                                release + "/libVoxrelay.so"}));

    Walked.clear();
    // Recursive over Data: its seven files across all subfolders, with the empty zel folders
    // adding nothing.
    WalkFolderFiles(sandbox.Data().string(), RecordPath, true);
    EXPECT_EQ(Walked.size(), 7u);

    // A missing folder, an empty path or a null callback each give 0.
    EXPECT_EQ(WalkFolderFiles((sandbox.Base() / "missing").string(), RecordPath, true), 0);
    EXPECT_EQ(WalkFolderFiles("", RecordPath, true), 0);
    EXPECT_EQ(WalkFolderFiles(sandbox.Release().string(), nullptr, true), 0);
}

TEST(UninstallHelpers, StripToFileNameKeepsWhatFollowsTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& item : {Case{"/opt/brimvale/Release/Uninstall.exe", "Uninstall.exe"},
                             Case{"C:\\Brimvale\\Release\\Uninstall.exe", "Uninstall.exe"},
                             Case{"/opt/brimvale/", ""}, Case{"Uninstall.exe", "Uninstall.exe"}}) {
        EXPECT_EQ(StripToFileName(item.path), item.name) << item.path;
    }
}
