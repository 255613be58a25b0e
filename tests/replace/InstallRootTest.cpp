#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "InstallRoot.h"
#include "MaintenanceSandbox.h"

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
    };
    for (const Case& item : cases) {
        sandbox.SetProductValue("INSTALLROOT", item.value);
        std::string root;
        EXPECT_EQ(ReadInstallRoot(root), item.read) << item.value;
        EXPECT_EQ(root, item.root) << item.value;
    }
}
