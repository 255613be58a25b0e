#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "FaultShim.h"
#include "UpgradeRoundTripFixture.h"

using testsupport::WriteWholeFile;
using upgradetest::kHandOverBox;
using upgradetest::kNotInstalledBox;
using upgradetest::UpgradeRoundTrip;
namespace fs = std::filesystem;

namespace {

// A setup that cannot install the upgrade, and will not by itself: what is
// done to the sandbox once the upgrade is downloaded, and what the learner
// is told (after "Parl新版未能安装，本次使用当前版本。").
struct LastingFault {
    const char* name;
    std::function<std::unique_ptr<testsupport::ScopedFaults>(const testsupport::MaintenanceSandbox&)> arrange;
    std::function<std::string(const testsupport::MaintenanceSandbox&)> told;
};

void PrintTo(const LastingFault& fault, std::ostream* stream)
{
    *stream << fault.name;
}

const LastingFault kLastingFaults[] = {
    {"a target that is a folder",
     [](const testsupport::MaintenanceSandbox& s) {
         fs::create_directories(s.Data() / "sounds/zel_6/a.mp3");
         return nullptr;
     },
     [](const testsupport::MaintenanceSandbox& s) {
         return "要替换的文件所在位置是一个文件夹：" + (fs::canonical(s.Root()) / "Data/sounds/zel_6/a.mp3").string();
     }},
    {"a disk too full for the copies beside the targets",
     [](const testsupport::MaintenanceSandbox&) {
         return std::make_unique<testsupport::ScopedFaults>(
             FAULT_SHIM, std::vector<std::pair<std::string, std::string>>{{"QUORVELLAN_FAULT_PROGRAM", "Replace.exe"},
                                                                          {"QUORVELLAN_FAULT_NOSPACE", "Parl.exe.new-"}});
     },
     [](const testsupport::MaintenanceSandbox& s) {
         return "磁盘空间不足，请清理出空间后再试：" + (fs::canonical(s.Root()) / "Release").string();
     }},
    {"INSTALLROOT naming another installation",
     [](const testsupport::MaintenanceSandbox& s) {
         const fs::path other = s.Base() / "Other";
         fs::create_directories(other / "Release");
         WriteWholeFile(other / "Release/Parl.exe", "#!/bin/sh\n");
         fs::permissions(other / "Release/Parl.exe", fs::perms::owner_all);
         s.SetProductValue("INSTALLROOT", other.string() + "/");
         return nullptr;
     },
     [](const testsupport::MaintenanceSandbox& s) {
         return "注册信息中记录的安装文件夹是另一个 Parl：" + fs::canonical(s.Base() / "Other").string();
     }},
    {"a key store that cannot be written",
     [](const testsupport::MaintenanceSandbox& s) {
         fs::remove_all(s.KeyStore());
         WriteWholeFile(s.KeyStore(), "not a folder");
         return nullptr;
     },
     [](const testsupport::MaintenanceSandbox& s) { return "无法写入注册信息的文件夹：" + s.KeyStore().string(); }},
    {"a version record that is a folder",
     [](const testsupport::MaintenanceSandbox& s) {
         fs::create_directories(s.Release() / "version.ini");
         return nullptr;
     },
     [](const testsupport::MaintenanceSandbox& s) {
         return "新版本号无法记录：" + (fs::canonical(s.Root()) / "Release/version.ini").string();
     }},
};

class UpgradeFailureTest : public UpgradeRoundTrip, public ::testing::WithParamInterface<LastingFault> {};

} // namespace

// Told once, in words the learner can act on; the program runs; and the
// same version is neither fetched nor handed over again until its wait has
// passed, when it is tried once more.
TEST_P(UpgradeFailureTest, IsToldOnceAndNotTriedAgainUntilItsWaitHasPassed)
{
    DownloadTheUpgrade();
    const auto faults = GetParam().arrange(sandbox);

    // Hands over, or finds it cannot; the program then runs, and its check
    // holds the version back; so do the checks of the next starts.
    RunUntilHeldBack();
    RunUntilHeldBack();
    RunUntilHeldBack();

    const std::string told = kNotInstalledBox + "\n" + GetParam().told(sandbox) + " -> 1";
    EXPECT_EQ(testsupport::Occurrences(sandbox.Output(), told), 1u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox), 1u) << sandbox.Output();
    EXPECT_EQ(Told(kHandOverBox), 0u) << sandbox.Output();
    EXPECT_EQ(MainProgramDownloads(), 1) << "fetched again before its wait had passed";
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(sandbox.Release() / "Parl.exe"), testsupport::ReadWholeFile(PARL_EXE));
    EXPECT_FALSE(fs::is_regular_file(sandbox.Data() / "sounds/zel_6/a.mp3"));

    LetTheBackOffPass();
    StartParl();
    EXPECT_TRUE(upgradetest::WaitFor([this] { return MainProgramDownloads() == 2; }))
        << "tried again once its wait had passed";
    EndMainPrograms();
}

INSTANTIATE_TEST_SUITE_P(Lasting, UpgradeFailureTest, ::testing::ValuesIn(kLastingFaults),
                         [](const ::testing::TestParamInfo<LastingFault>& info) {
                             std::string name = info.param.name;
                             for (char& character : name) {
                                 character = std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
                             }
                             return name;
                         });
