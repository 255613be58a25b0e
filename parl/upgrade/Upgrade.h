#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"

struct httpc_Session;

inline constexpr const char* kBuiltInVersion = patchtrust::kBuiltInVersion;
inline constexpr const char* kUpgradeFolder = "..\\UpgradePatch\\";
inline constexpr const char* kPatchListPath = "..\\UpgradePatch\\patch.ini";

// The upgrade check, once per run on a thread of its own: it fetches the
// patch list for the installed version from the update page, keeps it as
// "..\UpgradePatch\patch.ini", and when the list names a newer version it
// downloads every listed file into "..\UpgradePatch\", creates the target
// folders and sets the list's MayIReplace to 1, which hands the files to the
// installer at the next start. Nothing here is installed or run.
//
// Only a list signed with the installation's patch key (service.ini,
// PatchKey) and made for a tree of the installed version is kept, its files
// are downloaded only when it upgrades that version to a newer one, and
// MayIReplace is set only when every downloaded file has the length and
// SHA-256 that the list gives it. A list or file that fails leaves
// MayIReplace at 0 and says why on standard error.
//
// The object is shared between the check's thread and the main window: the
// window cancels the check and waits for the thread before it lets go of the
// object, so the thread never uses a freed check.
class CUpgrade {
public:
    // Download's results.
    static constexpr int kDownloaded = 0;
    static constexpr int kTimedOut = -1;
    static constexpr int kTransferFailed = -2;
    static constexpr int kOtherFailure = -3;
    static constexpr int kWrongStatus = -4;

    CUpgrade() = default;
    virtual ~CUpgrade();
    CUpgrade(const CUpgrade&) = delete;
    CUpgrade& operator=(const CUpgrade&) = delete;

    // The whole check, on the upgrade thread. Returns 0, soon after Cancel.
    virtual int Run();
    // Any thread: ends a transfer in progress at once and stops the check
    // before its next step.
    virtual void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }

    // GETs `url` into the file `destPath`, made as a new file (a link at
    // that name is removed, a linked folder refused; an empty body makes an
    // empty file). One of the results above; the file is written only after
    // the whole body has arrived with status 200, a body longer than
    // `maxLength` is refused as soon as that shows, and a file that cannot be
    // written whole is a failure. A failure leaves no download behind.
    int Download(const char* destPath, const char* url, std::int64_t maxLength);
    // MayIReplace = 0, then downloads every file of the list (signed, and
    // upgrading the installed version to a newer one), no
    // longer than the list's length, and checks each against the list. 1
    // when all arrived and match, 0 at the first failure (the refused file is
    // removed; the files downloaded before it stay).
    int DownloadPatches(const char* iniPath);
    // Creates the target folder of every entry of the list; returns Count,
    // or 0 when a folder passes through a link or cannot be made.
    int CreateClientPaths();

private:
    // Fetches the list for the installed version into a file of its own and
    // makes it patch.ini only when it is signed and made for a tree of that
    // version; what the list does to the installation, or nothing when there
    // is no (new) list to go on with.
    std::optional<patchtrust::UpgradeVerdict> FetchPatchList(const std::string& installedVersion);
    int Transfer(const char* destPath, const char* url, std::int64_t maxLength);
    bool VerifiedList(const char* iniPath, patchtrust::PatchList& list) const;
    bool DownloadsMatch(const patchtrust::PatchList& list) const;
    httpc_Session* Session();

    patchtrust::PublicKey m_key{};
    bool m_hasKey = false;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_sessionLock; // guards m_handle between the check and Cancel
    httpc_Session* m_handle = nullptr;
};

// The thread body: runs the check it was given; 0.
int UpgradeThreadProc(std::shared_ptr<CUpgrade> upgrade);

// The check the main window creates; tests install their own maker (null
// restores the program's).
std::shared_ptr<CUpgrade> CreateUpgradeCheck();
void InstallUpgradeCheckMaker(std::function<std::shared_ptr<CUpgrade>()> maker);

// The version this installation holds: what the patch installer recorded in
// "version.ini" of the working folder, or the built-in version while nothing
// (newer) was recorded.
std::string InstalledVersion();

// The update page's address for the installed version, or for a version.
std::string UpdatePageUrl();
std::string UpdatePageUrlFor(const std::string& installedVersion);
