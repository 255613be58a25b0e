#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "patchtrust/PatchList.h"

// A machine in a folder for the maintenance programs: an installation tree,
// a home folder with its special folders, and the key store. While the
// sandbox lives, this process's environment points the platform layer at
// them (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, QUORVELLAN_REGISTRY_DIR,
// QUORVELLAN_LOCK_DIR, QUORVELLAN_BACKEND=headless) and carries a tag of its
// own (QUORVELLAN_PROCESS_TAG), so that every program started from here sees
// and ends only the sandbox's processes, never those of other tests.
namespace testsupport {

// A user without rights of its own, for running a program as another user.
inline constexpr unsigned kNobody = 65534;

class MaintenanceSandbox {
public:
    MaintenanceSandbox();
    ~MaintenanceSandbox(); // ends what still runs with the tag, restores the environment
    MaintenanceSandbox(const MaintenanceSandbox&) = delete;
    MaintenanceSandbox& operator=(const MaintenanceSandbox&) = delete;

    std::filesystem::path Base() const { return m_folder.Path(); }
    std::filesystem::path Root() const { return Base() / "Brimvale"; }
    std::filesystem::path Release() const { return Root() / "Release"; }
    std::filesystem::path Data() const { return Root() / "Data"; }
    std::filesystem::path Upgrade() const { return Root() / "UpgradePatch"; }
    std::filesystem::path Home() const { return Base() / "home"; }
    // Where the maintenance programs put the copies they run from.
    std::filesystem::path CopiesFolder() const { return Home() / ".local/state/quorvellan"; }
    std::filesystem::path UserTemplates() const { return Home() / "Templates"; }
    std::filesystem::path Desktop() const { return Home() / "Desktop"; }
    std::filesystem::path Programs() const { return Home() / ".local/share/applications"; }
    std::filesystem::path KeyStore() const { return Base() / "registry"; }
    std::filesystem::path Elsewhere() const { return Base() / "elsewhere"; } // a folder outside it all
    const std::string& Tag() const { return m_tag; }

    // INSTALLROOT as the installer writes it: the root and a trailing "/".
    void RecordInstallRoot() const;
    void SetProductValue(const std::string& name, const std::string& value) const;
    bool ReadProductValue(const std::string& name, std::string& value) const;

    // Copies a built program into a folder of the sandbox.
    void InstallProgram(const std::string& builtProgram, const std::filesystem::path& folder) const;

    // Runs a program in a working folder to its end; stdout and stderr of it
    // and of everything it starts go to Output(). The exit code, 128 + the
    // signal, or -1 after 30 seconds.
    int Run(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
            const std::vector<std::string>& arguments = {}) const;
    // Starts a program without waiting; the caller waits for it (WaitForChild).
    pid_t Start(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                const std::vector<std::string>& arguments = {}) const;
    // Starts a program as Start does, but as the user `userId` (with the
    // group of that number and no other), which needs root. -1 when it could
    // not be started so.
    pid_t StartAsUser(unsigned userId, const std::filesystem::path& program,
                      const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments = {}) const;
    // Gives the whole sandbox to `userId` and opens the way to it, so that a
    // program started as that user can work in it. Needs root.
    void HandOverTo(unsigned userId) const;
    // Waits until no process of the sandbox runs any more (a detached chain
    // has ended); false after the limit.
    bool WaitUntilQuiet(int limitMs = 30000) const;
    std::string Output() const;

private:
    pid_t StartProcess(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                       const std::vector<std::string>& arguments, int userId) const;

    TempFolder m_folder;
    std::string m_tag;
    std::vector<std::pair<std::string, std::string>> m_savedEnvironment;
};


// Makes this process the user `userId`, with the group of that number and no
// other; for a child between fork and exec. Needs root; false (errno set)
// when it cannot be done.
bool BecomeUser(unsigned userId);

// A program that runs until it is ended: a copy of sleep under another name.
std::filesystem::path MakeDummyProgram(const std::filesystem::path& folder, const std::string& fileName);

// A stand-in program: a script that appends "<label> <working folder>" to
// `log` and ends.
void WriteStandIn(const std::filesystem::path& path, const std::filesystem::path& log, const std::string& label);

// How often `part` occurs in `text` (a program's output, say).
std::size_t Occurrences(const std::string& text, const std::string& part);

// Lines of a stand-in's log.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

bool WaitForFile(const std::filesystem::path& path, int limitMs = 30000);

// A downloaded upgrade as the main program leaves it: the signed patch list
// in UpgradePatch with MayIReplace set, the downloads beside it, and the
// public key in the installation's service.ini.
struct UpgradeFile {
    std::string clientPath; // "..\Data\"
    std::string fileName;
    std::string bytes;
};

// The versions a list takes an installation from and to; an empty `from`
// makes a list of the older form, which does not say.
struct ListVersions {
    std::string from = "2.0.0.0";
    std::string to = "2.0.0.1";
};

class SignedUpgrade {
public:
    SignedUpgrade(); // a fresh key pair

    // Writes list, downloads and key. Returns the list's text.
    std::string Lay(const MaintenanceSandbox& sandbox, const std::vector<UpgradeFile>& files,
                    int mayIReplace = 1, const ListVersions& versions = {}) const;
    void WriteKey(const MaintenanceSandbox& sandbox) const;
    // The signed text of a list, as an update page serves it.
    std::string Sign(const patchtrust::PatchList& list) const;
    // Any text signed as the writer signs a list, also one it would refuse
    // to write.
    std::string SignText(const std::string& unsignedText) const;
    const patchtrust::PublicKey& PublicKey() const { return m_publicKey; }

private:
    patchtrust::PublicKey m_publicKey{};
    patchtrust::SecretKey m_secretKey{};
};

} // namespace testsupport
