// Fuzz target of the key store's values: the input is the "values.ini" of
// the product key, read the way the installer (INSTALLROOT), the uninstaller
// (INSTALLROOT, UNINSTALL) and the main program's hand-over check read it.
// "$ROOT" in the input stands for the folder of a sandbox installation, so
// that seeds can name it wherever the run takes place.
//
// The sandbox: the working folder is the Release folder of an installation
// (with Procreaper.exe and Replace.exe; its Parl.exe lies in ../Release), and
// ./other is a second installation. Whatever the value, the uninstaller
// removes one of these two or nothing, and the hand-over check either finds
// this installation named (recording it when needed) or says which other one
// is.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "InstallRoot.h"
#include "InstallationRemoval.h"
#include "ProductValues.h"
#include "platform/Text.h"
#include "upgrade/UpgradeInstallProblem.h"

namespace {

constexpr const char* kValuesPath = "registry/SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini";

struct Sandbox {
    std::string root;  // the installation the working folder belongs to
    std::string other; // another installation
};

void MakeProgram(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    fuzz::WriteInputFile(path.string(), reinterpret_cast<const std::uint8_t*>("#!/bin/sh\n"), 10);
    fuzz::Require(::chmod(path.c_str(), 0755) == 0);
}

const Sandbox& MakeSandbox()
{
    static const Sandbox sandbox = [] {
        MakeProgram("Procreaper.exe");
        MakeProgram("Replace.exe");
        MakeProgram("../Release/Parl.exe");
        MakeProgram("other/Release/Parl.exe");
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(kValuesPath).parent_path(), error);
        const std::string registry = std::filesystem::absolute("registry").lexically_normal().string();
        fuzz::Require(::setenv("QUORVELLAN_REGISTRY_DIR", registry.c_str(), 1) == 0);
        return Sandbox{RealPathOf(".."), RealPathOf("other")};
    }();
    return sandbox;
}

std::string WithSandboxRoot(const std::uint8_t* data, std::size_t size, const std::string& root)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string placeholder = "$ROOT";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + root.size())) {
        text.replace(at, placeholder.size(), root);
    }
    return text;
}

void CheckInstallerRead()
{
    std::string root;
    if (ReadInstallRoot(root) == 0) {
        return;
    }
    fuzz::Reached();
    fuzz::Require(root.size() >= 2 && root.front() == '/' && root.back() == '/');
    fuzz::Require(platform::Utf8ToUtf16(root).size() <= 260);
}

void CheckUninstallerRead(const Sandbox& sandbox)
{
    std::string value;
    if (ReadProductValue("INSTALLROOT", value) != 0) {
        fuzz::Require(platform::Utf8ToUtf16(value).size() < 260);
        const auto removed = CheckInstallationRoot(value);
        fuzz::Require(!removed || *removed == sandbox.root || *removed == sandbox.other);
    }
    ReadProductValue("UNINSTALL", value);
}

void CheckHandOverCheck(const Sandbox& sandbox)
{
    const auto problem = UpgradeInstallProblem();
    if (problem) {
        fuzz::Require(problem->reason == handover::FailureReason::OtherInstallation &&
                      problem->detail == sandbox.other);
        return;
    }
    std::string root;
    fuzz::Require(ReadInstallRoot(root) == 1 && RealPathOf(root) == sandbox.root);
}

// The key store as the uninstaller and the main program write it, with the
// sandbox's folder put back as "$ROOT".
void KeepValuesAsSeed(const Sandbox& sandbox, const std::string& name)
{
    std::ifstream file(kValuesPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (std::size_t at = text.find(sandbox.root); at != std::string::npos; at = text.find(sandbox.root, at)) {
        text.replace(at, sandbox.root.size(), "$ROOT");
    }
    fuzz::WriteInputFile("seed.ini", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    fuzz::KeepSeed("seed.ini", name);
}

void WriteSeeds()
{
    const Sandbox& sandbox = MakeSandbox();
    fuzz::Require(RecordInstallRoot(sandbox.root) == 1);
    KeepValuesAsSeed(sandbox, "installed");
    fuzz::Require(MarkUninstallReady() == 1);
    KeepValuesAsSeed(sandbox, "uninstall_pending");
    fuzz::Require(RecordInstallRoot(sandbox.other) == 1);
    KeepValuesAsSeed(sandbox, "other_installation");
    fuzz::Require(RecordInstallRoot("/nowhere") == 1);
    KeepValuesAsSeed(sandbox, "no_installation");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sandbox& sandbox = MakeSandbox();
    const std::string text = WithSandboxRoot(data, size, sandbox.root);
    fuzz::WriteInputFile(kValuesPath, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    CheckInstallerRead();
    CheckUninstallerRead(sandbox);
    CheckHandOverCheck(sandbox);
    return 0;
}
