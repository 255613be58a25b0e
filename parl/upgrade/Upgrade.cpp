/*
 * Runs the upgrade check on its own thread. It fetches a signed patch list for the installed
 * version from the update page, verifies it with the PatchKey public key, and keeps it as the
 * patch list. It then downloads every listed file into the upgrade folder within its signed
 * length, checks each download, and makes the target folders. Only after all of that does it set
 * MayIReplace to 1. The HTTP session is created lazily under m_sessionLock, so Cancel on another
 * thread can reach it, and m_cancelled is checked between steps; failures end the run, mostly with
 * a line on stderr.
 */
#include "upgrade/Upgrade.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "Netfetch.h"
#include "app/ServiceSettings.h"
#include "platform/Ini.h"
#include "platform/Paths.h"
#include "patchtrust/InstalledVersion.h"
#include "upgrade/DirectoryChain.h"
#include "upgrade/NewFile.h"
#include "upgrade/PatchListIni.h"
#include "upgrade/UpgradeHandOver.h"

namespace {

// The fetched list lands under its own name and replaces the kept list only after every check has
// passed.
constexpr const char* kFetchedListPath = "..\\UpgradePatch\\patch.ini.new";

// The longest patch list taken: far above any real list (a few hundred bytes
// per file), far below what would fill the disk.
constexpr std::int32_t kPatchListLimit = 1 << 20;

// Empty until InstallUpgradeCheckMaker sets it; then CreateUpgradeCheck uses it instead of a plain
// CUpgrade.
std::function<std::shared_ptr<CUpgrade>()>& Maker()
{
    static std::function<std::shared_ptr<CUpgrade>()> maker;
    return maker;
}

void Diagnose(const std::string& message)
{
    std::fprintf(stderr, "upgrade check: %s\n", message.c_str());
}

void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(platform::MapPath(path), ignored);
}

bool MoveDownloadFile(const char* downloadName, const std::string& path)
{
    const bool copied = CopyToNewFile(downloadName, path);
    // The library's download file is removed whether or not the copy succeeded.
    std::remove(downloadName);
    return copied;
}

} // namespace

std::string InstalledVersion()
{
    return patchtrust::InstalledVersionOf(platform::ReadProfileString(
        patchtrust::kInstalledVersionSection, patchtrust::kInstalledVersionKey, "", patchtrust::kInstalledVersionFile));
}

std::string UpdatePageUrl()
{
    return UpdatePageUrlFor(InstalledVersion());
}

std::string UpdatePageUrlFor(const std::string& installedVersion)
{
    // For an installed version "2.1" this gives ServiceAddress() followed by "/Update.aspx?v=2.1".
    return ServiceAddress() + "/Update.aspx?v=" + installedVersion;
}

CUpgrade::~CUpgrade()
{
    // The session is made only on demand by Session, so it may never exist.
    if (m_handle != nullptr) {
        _httpc_Close(m_handle);
    }
}

void CUpgrade::Cancel()
{
    // The flag is set before the lock, so a Session that takes the lock afterwards makes no
    // session, and one already made is cancelled here.
    m_cancelled = true;
    std::lock_guard lock(m_sessionLock);
    if (m_handle != nullptr) {
        _httpc_Cancel(m_handle);
    }
}

httpc_Session* CUpgrade::Session()
{
    std::lock_guard lock(m_sessionLock);
    // After a cancel, no new session is made; a null result makes Transfer fail with
    // kOtherFailure.
    if (m_handle == nullptr && !m_cancelled.load()) {
        m_handle = _httpc_Create();
    }
    return m_handle;
}

int CUpgrade::Run()
{
    // A download file a run ended mid-transfer left in the working folder;
    // this check is the only one that makes it.
    std::remove(HTTPC_DOWNLOAD_FILE_NAME);
    // Read here, on the upgrade thread, not while the main window is created.
    m_hasKey = ReadPatchPublicKey(m_key);
    if (!m_hasKey) {
        Diagnose("service.ini has no PatchKey; no upgrade is looked for");
        return 0;
    }
    // Made before any download, which lands under kUpgradeFolder; the result is not checked.
    platform::CreateDirectory(kUpgradeFolder);
    const std::string installed = InstalledVersion();
    // An empty optional (a failed fetch) and any verdict other than Upgrades both end the run
    // here.
    if (FetchPatchList(installed) != patchtrust::UpgradeVerdict::Upgrades) {
        return 0;
    }
    // The version is read from the list that FetchPatchList just kept.
    const std::string version = platform::ReadProfileString("Parl", "Version", "", kPatchListPath);
    if (UpgradeHeldBack(version)) {
        Diagnose(version + " was not installed lately; it is fetched again once its wait has passed");
        return 0;
    }
    // The order matters: every download must match first, and a patch count of 0 or less leaves
    // MayIReplace at the 0 that DownloadPatches wrote.
    if (!Cancelled() && DownloadPatches(kPatchListPath) == 1 && CreateClientPaths() > 0) {
        WriteMayIReplace(kPatchListPath, 1);
    }
    return 0;
}

std::optional<patchtrust::UpgradeVerdict> CUpgrade::FetchPatchList(const std::string& installedVersion)
{
    // The list body is limited to 1 << 20, which is 1048576 bytes.
    const int result = Download(kFetchedListPath, UpdatePageUrlFor(installedVersion).c_str(), kPatchListLimit);
    if (result != kDownloaded) {
        RemoveFile(kFetchedListPath);
        // A cancelled run ends quietly.
        if (!Cancelled()) {
            Diagnose("the update page gave no patch list (" + std::to_string(result) + ")");
        }
        return std::nullopt;
    }
    patchtrust::PatchList list;
    if (!VerifiedList(kFetchedListPath, list)) {
        RemoveFile(kFetchedListPath);
        return std::nullopt;
    }
    // A list made for a tree of another version (a replayed or misdirected
    // one) would mix this tree; it is not even kept.
    const auto verdict = patchtrust::CheckUpgrade(list, installedVersion);
    // Any other verdict keeps the list, and it is returned to Run to decide.
    if (verdict == patchtrust::UpgradeVerdict::NoFromVersion ||
        verdict == patchtrust::UpgradeVerdict::FromOtherVersion) {
        Diagnose("the patch list " + patchtrust::DescribeVerdict(verdict, list, installedVersion) +
                 "; it is not used");
        RemoveFile(kFetchedListPath);
        return std::nullopt;
    }
    // The signature leaves MayIReplace out, so a list may arrive with it set;
    // only this check sets it, after the files have been checked.
    if (list.mayIReplace != 0 && WriteMayIReplace(kFetchedListPath, 0) != 0) {
        RemoveFile(kFetchedListPath);
        return std::nullopt;
    }
    std::error_code error;
    // The rename replaces any earlier kept list in one step.
    std::filesystem::rename(platform::MapPath(kFetchedListPath), platform::MapPath(kPatchListPath), error);
    if (error) {
        Diagnose("the patch list cannot be kept: " + error.message());
        RemoveFile(kFetchedListPath);
        return std::nullopt;
    }
    return verdict;
}

bool CUpgrade::VerifiedList(const char* iniPath, patchtrust::PatchList& list) const
{
    // Checked against m_key, which Run read before any fetch.
    const auto verdict = patchtrust::VerifyPatchListFile(platform::MapPath(iniPath), m_key, list);
    if (verdict != patchtrust::ListVerdict::Verified) {
        Diagnose(std::string("the patch list ") + patchtrust::DescribeVerdict(verdict) + "; it is not used");
        return false;
    }
    return true;
}

int CUpgrade::Download(const char* destPath, const char* url, std::int64_t maxLength)
{
    const int result = Transfer(destPath, url, maxLength);
    if (result != kDownloaded) {
        // A body refused half-way may have left the library's download file.
        std::remove(HTTPC_DOWNLOAD_FILE_NAME);
    }
    return result;
}

int CUpgrade::Transfer(const char* destPath, const char* url, std::int64_t maxLength)
{
    // A negative limit is refused before any session is made.
    if (destPath == nullptr || url == nullptr || maxLength < 0) {
        return kOtherFailure;
    }
    httpc_Session* session = Session();
    if (session == nullptr) {
        return kOtherFailure;
    }
    // The library takes a 32-bit limit; a signed length of 3 GiB becomes INT32_MAX.
    _httpc_SetBodyLimit(session, static_cast<std::int32_t>(std::min<std::int64_t>(maxLength, INT32_MAX)));
    // The library's results become this class's codes: timeout, transfer failure, or anything
    // else.
    switch (_httpc_IssueHttpRequest(session, url, 0, nullptr, 0)) {
    case HTTPC_OK:
        break;
    case HTTPC_TIMEOUT:
        return kTimedOut;
    case HTTPC_FAILED:
        return kTransferFailed;
    default:
        return kOtherFailure;
    }
    // The code starts at 200, so it stays 200 unless the library writes another.
    std::int32_t code = 200;
    char reason[HTTPC_TEXT_BUFFER_SIZE] = "";
    switch (_httpc_GetHttpStatus(session, &code, reason)) {
    case 0:
        break;
    case -2:
        return kTimedOut;
    case -1:
        return kTransferFailed;
    default:
        return kOtherFailure;
    }
    // Only 200 is accepted; any other status, a redirect included, is kWrongStatus.
    if (code != 200) {
        return kWrongStatus;
    }
    std::int32_t kind = HTTPC_BODY_IN_MEMORY;
    std::int32_t length = 0;
    const char* body = _httpc_GetResponseBody(session, &kind, &length);
    if (body == nullptr || length < 0) {
        return kOtherFailure;
    }
    const std::string path = platform::MapPath(destPath);
    // In memory, the body is the bytes themselves; in a file, it is the name of the library's
    // download file, which is copied into place and removed.
    if (kind == HTTPC_BODY_IN_MEMORY) {
        return WriteNewFile(path, body, static_cast<std::size_t>(length)) ? kDownloaded : kOtherFailure;
    }
    if (kind == HTTPC_BODY_IN_FILE) {
        return MoveDownloadFile(body, path) ? kDownloaded : kOtherFailure;
    }
    return kOtherFailure;
}

int CUpgrade::DownloadPatches(const char* iniPath)
{
    if (iniPath == nullptr) {
        return 0;
    }
    // Cleared first, so any failure below leaves the flag at 0.
    WriteMayIReplace(iniPath, 0);
    patchtrust::PatchList list;
    // Verified again because the kept list is read back from disk.
    if (!VerifiedList(iniPath, list)) {
        return 0;
    }
    const std::string installed = InstalledVersion();
    if (const auto verdict = patchtrust::CheckUpgrade(list, installed);
        verdict != patchtrust::UpgradeVerdict::Upgrades) {
        Diagnose("the patch list " + patchtrust::DescribeVerdict(verdict, list, installed) +
                 "; nothing is downloaded");
        return 0;
    }
    // Every file waits under its bare name in one folder: two of one name
    // would leave one target without its file.
    std::set<std::string> names;
    // Duplicates are checked before any download, so such a list fetches nothing.
    for (const patchtrust::PatchEntry& entry : list.entries) {
        if (!names.insert(entry.fileName).second) {
            Diagnose("the patch list names " + entry.fileName + " twice; it is not installed");
            return 0;
        }
    }
    for (const patchtrust::PatchEntry& entry : list.entries) {
        // A cancel stops between files; files already downloaded stay in the upgrade folder.
        if (Cancelled()) {
            return 0;
        }
        const std::string destination = std::string(kUpgradeFolder) + entry.fileName;
        // No more than the list signed for: a longer body is refused as it comes.
        const int result = Download(destination.c_str(), entry.url.c_str(), entry.length);
        if (result != kDownloaded) {
            // Removes whatever part of this entry reached the disk.
            RemoveFile(destination);
            if (!Cancelled()) {
                Diagnose(entry.url + " was not downloaded (" + std::to_string(result) + ")");
            }
            return 0;
        }
    }
    // The downloads are checked only once every file has arrived.
    return DownloadsMatch(list) ? 1 : 0;
}

bool CUpgrade::DownloadsMatch(const patchtrust::PatchList& list) const
{
    for (const patchtrust::PatchEntry& entry : list.entries) {
        const std::string path = platform::MapPath(std::string(kUpgradeFolder) + entry.fileName);
        // The first file that does not match is removed, and the rest are left as they are.
        const auto verdict = patchtrust::CheckDownloadedFile(path, entry);
        if (verdict != patchtrust::FileVerdict::Matches) {
            Diagnose("the download of " + entry.fileName + " " + patchtrust::DescribeVerdict(verdict) +
                     "; the upgrade is not installed");
            RemoveFile(std::string(kUpgradeFolder) + entry.fileName);
            return false;
        }
    }
    return true;
}

int CUpgrade::CreateClientPaths()
{
    int count = 0;
    // A missing Count reads as 0, which returns 0 and so keeps MayIReplace unset.
    ReadIniInt("Patch", "Count", kPatchListPath, &count);
    for (int index = 0; index < count; ++index) {
        // The sections are Patch0 through Patch(count-1).
        const std::string section = "Patch" + std::to_string(index);
        const std::string clientPath = platform::ReadProfileString(section, "ClientPath", "", kPatchListPath);
        // An empty ClientPath makes nothing and passes.
        if (!CreateDirectoryChain(clientPath.c_str())) {
            Diagnose("the target folder " + clientPath + " passes through a link or cannot be made; the upgrade is "
                     "not installed");
            return 0;
        }
    }
    // A negative count runs no loop and is returned as it is, which fails Run's "> 0" test.
    return count;
}

int UpgradeThreadProc(std::shared_ptr<CUpgrade> upgrade)
{
    // A check cancelled before its thread starts never runs; the thread always returns 0.
    if (upgrade != nullptr && !upgrade->Cancelled()) {
        upgrade->Run();
    }
    return 0;
}

std::shared_ptr<CUpgrade> CreateUpgradeCheck()
{
    // The installed maker's result is returned as it is, even a null pointer, which
    // UpgradeThreadProc skips.
    if (Maker()) {
        return Maker()();
    }
    return std::make_shared<CUpgrade>();
}

void InstallUpgradeCheckMaker(std::function<std::shared_ptr<CUpgrade>()> maker)
{
    // Installing an empty function restores the plain CUpgrade.
    Maker() = std::move(maker);
}
