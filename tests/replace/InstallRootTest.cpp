#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "InstallRoot.h"
#include "MaintenanceSandbox.h"
#include "TempFolder.h"

using testsupport::MaintenanceSandbox;
namespace fs = std::filesystem;

// INSTALLROOT as the installer reads it: the installation's folder, never
// the file system's root however it is written, where the installer would
// take /Release and /Data for an installation's.
TEST(InstallRootTest, TakesAnInstallationFolderButNeverTheFileSystemRoot)
{
    MaintenanceSandbox sandbox;
    const fs::path linkToRoot = sandbox.Base() / "link-to-root";
    fs::create_directory_symlink("/", linkToRoot);
    const std::string installation = sandbox.Root().string() + "/";
    const fs::path values = sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini";
    fs::create_directories(values.parent_path());
    struct Case {
        std::string value;
        int read;
        std::string root;
    };
    const Case cases[] = {
        {installation, 1, installation},
        {sandbox.Root().string(), 1, installation},
        {"/", 0, ""},
        {"//", 0, ""},
        {"/./", 0, ""},
        {"/nowhere/..", 0, ""},
        {linkToRoot.string(), 0, ""},
        {installation + std::string("\0", 1) + "x/", 0, ""},
    };
    for (const Case& item : cases) {
        // Written as it lies in the key store, so that a NUL stays in it.
        testsupport::WriteWholeFile(values, "[Values]\nINSTALLROOT=" + item.value + "\n");
        std::string root;
        EXPECT_EQ(ReadInstallRoot(root), item.read) << item.value;
        EXPECT_EQ(root, item.root) << item.value;
    }
}
