#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InstallationRemoval.h"
#include "MaintenanceSandbox.h"
#include "Uninstall.h"

using testsupport::MaintenanceSandbox;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// A full installation, with the learner's recordings and a folder that a
// later upgrade added.
void FillInstallation(const MaintenanceSandbox& sandbox)
{
    const fs::path root = sandbox.Root();
    for (const char* file : {"Release/Parl.exe", "Release/Uninstall.exe", "Release/libVoxrelay.so",
                             "Data/zel_1.bin", "Data/persist.dat", "Data/context/zel_1.fcf",
                             "Data/sounds/ding.mp3", "Data/sounds/zel_1/a.mp3", "Data/sounds/zel_5/b.mp3",
                             "Data/user_records/key_sentence_lesson1_sentence1.wav", "Fonts/a.ttf",
                             "UpgradePatch/patch.ini", "QuorvellanUiRes/bg.bmp"}) {
        fs::create_directories((root / file).parent_path());
        WriteWholeFile(root / file, file);
    }
    for (const char* folder : {"Data/sounds/zel_2", "Data/sounds/zel_3", "Data/sounds/zel_4"}) {
        fs::create_directories(root / folder);
    }
}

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

TEST(InstallationRemoval, RemovesEveryFileAndKnownFolderAndLeavesAnUnknownFolderEmpty)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    fs::create_directories(sandbox.Data() / "extra");
    WriteWholeFile(sandbox.Data() / "extra/added-later.bin", "x");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    RemoveInstallationFiles(root);
    RemoveInstallationFolders(root);

    // Data keeps only the folder it does not know; the rest is gone.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.Root())) {
        left.push_back(fs::relative(entry.path(), sandbox.Root()).string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Data", "Data/extra"}));
}

TEST(InstallationRemoval, TheWalkNeverReachesThroughALinkOutOfTheInstallation)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    WriteWholeFile(sandbox.Elsewhere() / "victim.txt", "keep me");
    fs::create_directories(sandbox.Elsewhere() / "sub");
    WriteWholeFile(sandbox.Elsewhere() / "sub/victim.txt", "keep me too");
    fs::create_directory_symlink(sandbox.Elsewhere(), sandbox.Data() / "escape");
    fs::create_symlink(sandbox.Elsewhere() / "victim.txt", sandbox.Release() / "victim-link.txt");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    RemoveInstallationFiles(root);
    RemoveInstallationFolders(root);

    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "victim.txt"), "keep me");
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "sub/victim.txt"), "keep me too");
    EXPECT_FALSE(fs::exists(sandbox.Root())); // the links went as files do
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
    fs::create_directory_symlink(sandbox.Elsewhere() / "Fonts", sandbox.Root() / "Fonts");
    const std::string root = *CheckInstallationRoot(sandbox.Root().string() + "/");

    RemoveInstallationFiles(root);
    RemoveInstallationFolders(root);

    for (const auto& [file, text] : own) {
        EXPECT_EQ(ReadWholeFile(sandbox.Root() / file), text) << file;
    }
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "Fonts/mine.ttf"), "mine");
    EXPECT_FALSE(fs::exists(sandbox.Release()));
    EXPECT_FALSE(fs::exists(sandbox.Data()));
}

TEST(InstallationRemoval, RemovingTheKnownFoldersNeverFollowsALink)
{
    MaintenanceSandbox sandbox;
    WriteWholeFile(sandbox.Release() / "Parl.exe", "x");
    // Empty look-alikes outside, reached through links named like known folders.
    for (const char* folder : {"Data/sounds/zel_5", "Data/context", "Fonts"}) {
        fs::create_directories(sandbox.Elsewhere() / folder);
    }
    fs::remove_all(sandbox.Data());
    fs::create_directory_symlink(sandbox.Elsewhere() / "Data", sandbox.Data());
    fs::create_directory_symlink(sandbox.Elsewhere() / "Fonts", sandbox.Root() / "Fonts");

    RemoveInstallationFolders(fs::canonical(sandbox.Root()).string());

    for (const char* folder : {"Data/sounds/zel_5", "Data/context", "Fonts"}) {
        EXPECT_TRUE(fs::is_directory(sandbox.Elsewhere() / folder)) << folder;
    }
}

TEST(InstallationRemoval, TheWalkPassesOverDotNamesAndStaysFlatWhenAsked)
{
    MaintenanceSandbox sandbox;
    FillInstallation(sandbox);
    WriteWholeFile(sandbox.Release() / ".hidden", "x");

    Walked.clear();
    EXPECT_EQ(WalkFolderFiles(sandbox.Release().string() + "/", RecordPath, false), 1);
    std::sort(Walked.begin(), Walked.end());
    const std::string release = sandbox.Release().string();
    EXPECT_EQ(Walked, (std::vector<std::string>{release + "/Parl.exe", release + "/Uninstall.exe",
                                                release + "/libVoxrelay.so"}));

    Walked.clear();
    WalkFolderFiles(sandbox.Data().string(), RecordPath, true);
    EXPECT_EQ(Walked.size(), 7u);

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
