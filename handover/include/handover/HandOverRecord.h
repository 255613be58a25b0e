#pragma once

#include <cstdint>
#include <string>

// How the last hand-over of an upgrade ended, kept in the upgrade folder
// ("handover.ini") by whichever program last acted on it: the main program
// when it hands over (or finds it cannot), Procreaper when no installer
// starts, the installer when it has installed or refused the upgrade. The
// main program tells the learner what it says, once, at its next start.
//
// A failed version is held back: the upgrade check does not download it
// again until a back-off has passed (one day after the first failure,
// doubling with every further failure of that version, at most a week), so
// that a setup that cannot install it is not sent round the chain at every
// start, while one that was mended gets it within the week; a newer version
// is not held back.
//
// Paths go through MapPath. The file is written whole (a fresh file renamed
// over it), never through a link. Any thread; callers hold the hand-over.
namespace handover {

inline constexpr const char* kRecordFileName = "handover.ini";

enum class HandOverState { None, HandedOver, Installed, Failed };

// Why an upgrade was not installed; each names in `detail` what the learner
// can act on.
enum class FailureReason {
    Interrupted,         // the chain ended before the install was done; no detail
    InstallerMissing,    // Procreaper.exe or Replace.exe cannot run; the Release folder
    InstallerNotStarted, // no copy of the installer could be started; the folder
    OtherInstallation,   // INSTALLROOT names another installation; that folder
    PathTooLong,         // the installation folder is too long to be handed over; the folder
    KeyStoreNotWritable, // INSTALLROOT cannot be recorded; the key store's folder
    FolderNotWritable,   // a folder of the installation cannot be written; the folder
    DiskFull,            // no room left beside the targets; the folder
    TargetIsFolder,      // a file to replace is a folder; its path
    TargetOutside,       // a target folder leaves the installation; the list's folder
    DownloadDamaged,     // a download is missing or not what the list says; its name
    ListRefused,         // the patch list is not signed by the installation's key, or not for its version
    NoPublicKey,         // the installation has no key to check the list with
    VersionNotRecorded,  // the list's version cannot be recorded; the version
    NotReplaced,         // a file could not be put in place; the old files are back; its path
    NotRestored,         // an old file could not be put back; tried again at the next start; its path
};

struct HandOverRecord {
    HandOverState state = HandOverState::None;
    std::string version;
    FailureReason reason = FailureReason::Interrupted;
    std::string detail;
    bool told = false;           // the learner has been told
    std::int64_t time = 0;       // when the state was written, seconds since the epoch
    int failures = 0;            // failed attempts of this version in a row
    std::int64_t retryAfter = 0; // a failed version waits until then
};

// The record in `upgradeFolder`; state None when there is none.
HandOverRecord ReadHandOverRecord(const std::string& upgradeFolder);
// 0, or the errno of the write.
int WriteHandOverRecord(const std::string& upgradeFolder, const HandOverRecord& record);

// The writers keep the count of failures while the version stays the same.
int RecordHandedOver(const std::string& upgradeFolder, const std::string& version, std::int64_t now);
int RecordInstalled(const std::string& upgradeFolder, const std::string& version, std::int64_t now);
// An empty `version` is the one handed over.
int RecordFailure(const std::string& upgradeFolder, const std::string& version, FailureReason reason,
                  const std::string& detail, std::int64_t now);
int MarkTold(const std::string& upgradeFolder);

// The wait after the `failures`-th failure of a version, in seconds.
std::int64_t BackOffSeconds(int failures);

// True while `version` failed and its back-off has not passed. A record
// written in the future (a clock set back) holds nothing back.
bool IsHeldBack(const HandOverRecord& record, const std::string& version, std::int64_t now);

// A failed write's reason: DiskFull for ENOSPC and EDQUOT, else FolderNotWritable.
FailureReason ReasonOfWriteError(int error);

const char* ReasonName(FailureReason reason);

std::int64_t SecondsNow();

} // namespace handover
