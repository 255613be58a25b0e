/*
 * Installs the downloads named by a signed patch list into an installation folder.
 * InstallPatchList checks the key, the signature, the version text and the upgrade relation;
 * Install then plans every target, refusing any that leaves the tree or is a folder. Next it
 * writes a Staging journal, copies and checks each download beside its target, hard-links old
 * targets aside, writes a Committing journal and puts the files in place through the commit step.
 * A failure before commit rolls back with the Staging journal, a failed commit rolls back with the
 * Committing one, and success rolls the journal forward. Refusals made before anything changed are
 * recorded in the upgrade folder.
 */
#include "PatchInstaller.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "handover/FileChecks.h"
#include "handover/InstallJournal.h"
#include "handover/StagedLeftovers.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"
#include "patchtrust/PatchSigning.h"
#include "platform/FileOperations.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace {

using handover::FailureReason;

// One file to put in place, from `source` in UpgradePatch to `target` below the root; `staged` is
// its checked copy beside the target, empty until staged.
struct PlannedFile {
    std::string name; // the list's file name, or the version record's
    std::string source;
    std::string target;
    std::int64_t length = 0;
    patchtrust::Digest sha256{};
    bool targetExisted = false;
    bool alreadyInPlace = false; // an earlier, interrupted run put it there
    bool versionRecord = false;  // written here, not downloaded
    std::string staged;
};

std::string FolderOf(const std::string& path)
{
    // Everything before the last "/"; a path with no "/" comes back whole.
    return path.substr(0, path.find_last_of('/'));
}

std::string UpgradeFolder(const std::string& root)
{
    // `root` ends with "/"; the result has no trailing "/".
    return root + "UpgradePatch";
}

bool IsListedFile(const std::string& path, const PlannedFile& file)
{
    // True only for a file at `path` with exactly the listed length and SHA-256 digest.
    return handover::IsFileWithDigest(path, file.length, file.sha256);
}

InstallReport Refusal(InstallOutcome outcome, FailureReason reason, const std::string& detail,
                      const std::string& problem)
{
    InstallReport report;
    report.outcome = outcome;
    report.reason = reason;
    report.detail = detail;
    report.problem = problem;
    return report;
}

// Refused before anything was changed: on record, and nothing to undo.
InstallReport Refuse(const std::string& root, InstallReport report)
{
    handover::RecordFailure(UpgradeFolder(root), report.version, report.reason, report.detail,
                            handover::SecondsNow());
    return report;
}

std::string InstalledVersion(const std::string& root)
{
    // Read from the INI file in Release, with an empty default when the key is missing.
    return patchtrust::InstalledVersionOf(platform::ReadProfileString(
        patchtrust::kInstalledVersionSection, patchtrust::kInstalledVersionKey, "",
        root + "Release/" + patchtrust::kInstalledVersionFile));
}

bool ReadPatchKey(const std::string& root, patchtrust::PublicKey& key)
{
    // False when Release/service.ini has no Service/PatchKey or the text does not parse as a key.
    const std::string text = platform::ReadProfileString("Service", "PatchKey", "", root + "Release/service.ini");
    return patchtrust::ParsePublicKey(text, key);
}

// The target folder of a client path ("..\Data\sounds\"), relative to the
// Release folder, made level by level below the installation folder. Nothing
// when a level is a link or not a folder, so that no write can be led out of
// the installation.
std::optional<std::string> PrepareTargetFolder(const std::string& root, const std::string& clientPath)
{
    // The root without its trailing "/", so each level appends "/part".
    std::string folder = root.substr(0, root.size() - 1);
    // Skips the first component, the ".." leading from Release up to the root. For
    // "..\Data\sounds\", the walk makes root/Data and root/Data/sounds and returns
    // "root/Data/sounds/".
    std::size_t start = clientPath.find('\\') + 1; // after ".."
    while (start < clientPath.size()) {
        const std::size_t end = clientPath.find('\\', start);
        const std::string part = clientPath.substr(start, end - start);
        // Empty components (a doubled backslash) and dot components are refused, so the path
        // cannot climb.
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        folder += "/" + part;
        struct stat info {};
        // lstat does not follow links, so a link at any level fails S_ISDIR and is refused.
        if (::lstat(folder.c_str(), &info) != 0) {
            if (!platform::CreateFolderChain(folder) || ::lstat(folder.c_str(), &info) != 0) {
                return std::nullopt;
            }
        }
        if (!S_ISDIR(info.st_mode)) {
            return std::nullopt;
        }
        start = end == std::string::npos ? clientPath.size() : end + 1;
    }
    return folder + "/";
}

bool EndsWithExe(const std::string& fileName)
{
    if (fileName.size() < 4) {
        return false;
    }
    std::string ending = fileName.substr(fileName.size() - 4);
    for (char& character : ending) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return ending == ".exe";
}

// Fills `planned` in list order, then appends the version record. Returns the refusal for the
// first bad entry, leaving `planned` partly filled for the caller to drop.
std::optional<InstallReport> PlanFiles(const std::string& root, const patchtrust::PatchList& list,
                                       std::vector<PlannedFile>& planned)
{
    const std::string versionSource = root + handover::kVersionRecordSource;
    for (const patchtrust::PatchEntry& entry : list.entries) {
        const auto folder = PrepareTargetFolder(root, entry.clientPath);
        if (!folder) {
            return Refusal(InstallOutcome::TargetRefused, FailureReason::TargetOutside, entry.clientPath,
                           "the target folder " + entry.clientPath + " leaves the installation or cannot be made");
        }
        PlannedFile file;
        file.name = entry.fileName;
        file.source = UpgradeFolder(root) + "/" + entry.fileName;
        file.target = *folder + entry.fileName;
        file.length = entry.length;
        file.sha256 = entry.sha256;
        // A list entry whose source or target is the version record's is refused.
        if (file.source == versionSource || file.target == root + handover::kVersionRecordTarget) {
            return Refusal(InstallOutcome::ListRefused, FailureReason::ListRefused, {},
                           "the patch list names the version record, which the installer writes itself");
        }
        struct stat info {};
        // lstat, so a link at the target counts as existing without being followed.
        file.targetExisted = ::lstat(file.target.c_str(), &info) == 0;
        if (file.targetExisted && S_ISDIR(info.st_mode)) {
            return Refusal(InstallOutcome::TargetRefused, FailureReason::TargetIsFolder, file.target,
                           "the target " + entry.clientPath + entry.fileName + " is a folder");
        }
        // In place only when the source is gone and the target already matches the listed length
        // and digest, as after an earlier, interrupted run; such files are skipped by staging, the
        // journal and commit.
        file.alreadyInPlace = !handover::SomethingAt(file.source) && IsListedFile(file.target, file);
        planned.push_back(std::move(file));
    }
    // Put in place last: the upgrade is installed exactly when it is.
    PlannedFile record;
    record.name = patchtrust::kInstalledVersionFile;
    record.source = versionSource;
    record.target = root + handover::kVersionRecordTarget;
    record.targetExisted = handover::SomethingAt(record.target);
    record.versionRecord = true;
    // An existing version record must be a regular file.
    if (record.targetExisted && !handover::IsRegularFile(record.target)) {
        return Refusal(InstallOutcome::TargetRefused, FailureReason::VersionNotRecorded, record.target,
                       "the version record " + record.target + " is not a file");
    }
    planned.push_back(std::move(record));
    return std::nullopt;
}

// Copies and old files that a run ended half-way left beside the targets.
void RemoveLeftovers(const std::vector<PlannedFile>& planned)
{
    for (const PlannedFile& file : planned) {
        // The second argument is the target's bare file name.
        handover::RemoveStagedLeftovers(FolderOf(file.target), file.target.substr(file.target.rfind('/') + 1));
    }
}

handover::JournalEntry JournalEntryOf(const std::string& root, const PlannedFile& file)
{
    handover::JournalEntry entry;
    // Journal paths are made relative to the root by cutting off its prefix; `unique` is set only
    // once the file is staged.
    entry.target = file.target.substr(root.size());
    entry.source = file.source.substr(root.size());
    entry.targetExisted = file.targetExisted;
    entry.length = file.length;
    entry.sha256 = file.sha256;
    if (!file.staged.empty()) {
        entry.unique = handover::UniqueOfStaged(file.staged);
    }
    return entry;
}

handover::InstallJournal JournalOf(const std::string& root, const std::string& version,
                                   const std::vector<PlannedFile>& planned, handover::JournalPhase phase)
{
    // Files already in place get no entry; the Staging journal is built before staging, so only
    // the Committing one carries the staged copies' unique ids.
    handover::InstallJournal journal;
    journal.phase = phase;
    journal.version = version;
    for (const PlannedFile& file : planned) {
        if (!file.alreadyInPlace) {
            journal.entries.push_back(JournalEntryOf(root, file));
        }
    }
    return journal;
}

void MakeRunnable(const std::string& path)
{
    std::error_code ignored;
    // Adds execute permission for owner, group and others; any failure is ignored.
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
}

// The version record, written beside the downloads, so that it is staged
// and put in place like them.
std::optional<InstallReport> WriteVersionRecord(const std::string& version, PlannedFile& file)
{
    // A one-key INI section; its digest and length are then taken, so the record is staged and
    // checked exactly like a download.
    const std::string text = std::string("[") + patchtrust::kInstalledVersionSection + "]\n" +
                             patchtrust::kInstalledVersionKey + "=" + version + "\n";
    int error = platform::WriteFileReplacing(file.source, text.data(), text.size());
    if (error == 0 && !patchtrust::DigestOfFile(file.source, file.sha256, file.length)) {
        error = EIO;
    }
    if (error != 0) {
        return Refusal(InstallOutcome::NotStaged, handover::ReasonOfWriteError(error), FolderOf(file.source),
                       "the version record cannot be written: " + std::string(std::strerror(error)));
    }
    return std::nullopt;
}

// Copies one download beside its target and checks the copy: what is checked
// is exactly what will be put in place.
std::optional<InstallReport> Stage(PlannedFile& file)
{
    file.staged = platform::StageFileCopy(file.source, file.target, platform::StagedMode::FromTargetWhenPresent);
    if (file.staged.empty()) {
        // errno is saved at once, before FileSize can change it.
        const int error = errno;
        // A missing source is reported as a damaged download, not as a write error.
        if (platform::FileSize(file.source) < 0) {
            return Refusal(InstallOutcome::FileRefused, FailureReason::DownloadDamaged, file.name,
                           "the download " + file.name + " is missing");
        }
        return Refusal(InstallOutcome::NotStaged, handover::ReasonOfWriteError(error), FolderOf(file.target),
                       "the download " + file.name + " cannot be copied beside its target: " + std::strerror(error));
    }
    patchtrust::PatchEntry listed;
    listed.length = file.length;
    listed.sha256 = file.sha256;
    const auto verdict = patchtrust::CheckDownloadedFile(file.staged, listed);
    if (verdict != patchtrust::FileVerdict::Matches) {
        return Refusal(InstallOutcome::FileRefused, FailureReason::DownloadDamaged, file.name,
                       "the download " + file.name + " " + patchtrust::DescribeVerdict(verdict));
    }
    // Only a new .exe target gets execute bits here.
    if (!file.targetExisted && EndsWithExe(file.name)) {
        MakeRunnable(file.staged);
    }
    return std::nullopt;
}

std::optional<InstallReport> StageAll(std::vector<PlannedFile>& planned, const std::string& version)
{
    // The version record comes last in `planned`, so it is written and staged only after every
    // download passed its check.
    for (PlannedFile& file : planned) {
        if (file.alreadyInPlace) {
            continue;
        }
        if (file.versionRecord) {
            if (auto refusal = WriteVersionRecord(version, file)) {
                return refusal;
            }
        }
        if (auto refusal = Stage(file)) {
            return refusal;
        }
    }
    return std::nullopt;
}

// Keeps every old target under its staged copy's name with ".old-": a second
// link to the same file, so that the target itself never goes missing.
std::optional<InstallReport> KeepOldTargets(const std::vector<PlannedFile>& planned)
{
    for (const PlannedFile& file : planned) {
        if (file.alreadyInPlace || !file.targetExisted) {
            continue;
        }
        const std::string keptOld = handover::KeptOldBesideStaged(file.staged);
        // A hard link shares the target's file, so the old content survives the commit while the
        // target name never goes missing.
        if (::link(file.target.c_str(), keptOld.c_str()) != 0) {
            const int error = errno;
            return Refusal(InstallOutcome::NotStaged, handover::ReasonOfWriteError(error), FolderOf(file.target),
                           "the old " + file.name + " cannot be kept beside it: " + std::strerror(error));
        }
    }
    return std::nullopt;
}

InstallReport Undo(const std::string& root, const handover::InstallJournal& journal, InstallReport report)
{
    // Rolls back with the given journal; an Unfinished end turns the outcome into PartlyInstalled,
    // otherwise the refusal stays as it is.
    const auto end = handover::RollBack(root, journal, report.reason, report.detail);
    if (end == handover::JournalEnd::Unfinished) {
        report.outcome = InstallOutcome::PartlyInstalled;
        report.problem += "; some old files could not be put back yet";
    }
    return report;
}

InstallReport CommitAll(const std::string& root, std::vector<PlannedFile>& planned,
                        const handover::InstallJournal& journal, const CommitStep& commit)
{
    // Commits in planned order, version record last; the first failing step rolls back every file
    // using the Committing journal.
    for (PlannedFile& file : planned) {
        if (file.alreadyInPlace) {
            continue;
        }
        if (!commit(file.staged, file.target)) {
            return Undo(root, journal,
                        Refusal(InstallOutcome::RolledBack, FailureReason::NotReplaced, file.target,
                                "cannot put in place: " + file.target + "; the old files are back"));
        }
    }
    InstallReport report;
    handover::RollForward(root, journal);
    for (const PlannedFile& file : planned) {
        // Counts every planned file except the version record, including those already in place.
        report.filesInstalled += file.versionRecord ? 0 : 1;
    }
    return report;
}

InstallReport Install(const std::string& root, const patchtrust::PatchList& list, const CommitStep& commit)
{
    std::vector<PlannedFile> planned;
    if (auto refusal = PlanFiles(root, list, planned)) {
        refusal->version = list.version;
        return Refuse(root, *refusal);
    }
    // Leftovers of a run ended half-way are removed before the new journal is written.
    RemoveLeftovers(planned);
    const auto staging = JournalOf(root, list.version, planned, handover::JournalPhase::Staging);
    if (const int error = handover::WriteInstallJournal(root, staging); error != 0) {
        InstallReport refusal = Refusal(InstallOutcome::NotStaged, handover::ReasonOfWriteError(error),
                                        UpgradeFolder(root),
                                        "the install journal cannot be written: " + std::string(std::strerror(error)));
        refusal.version = list.version;
        return Refuse(root, refusal);
    }
    auto refusal = StageAll(planned, list.version);
    if (!refusal) {
        refusal = KeepOldTargets(planned);
    }
    // Built even after a refusal, but written only when nothing was refused.
    const auto committing = JournalOf(root, list.version, planned, handover::JournalPhase::Committing);
    if (!refusal) {
        if (const int error = handover::WriteInstallJournal(root, committing); error != 0) {
            refusal = Refusal(InstallOutcome::NotStaged, handover::ReasonOfWriteError(error), UpgradeFolder(root),
                              "the install journal cannot be written: " + std::string(std::strerror(error)));
        }
    }
    if (refusal) {
        // The journal on disk still says Staging: nothing is in place yet.
        return Undo(root, staging, *refusal);
    }
    return CommitAll(root, planned, committing, commit);
}

} // namespace

InstallReport InstallPatchList(const std::string& root, const CommitStep& commit)
{
    patchtrust::PublicKey key{};
    if (!ReadPatchKey(root, key)) {
        return Refuse(root, Refusal(InstallOutcome::NoPublicKey, FailureReason::NoPublicKey, {},
                                    "the installation has no valid PatchKey in Release/service.ini"));
    }
    patchtrust::PatchList list;
    const auto verdict = patchtrust::VerifyPatchListFile(root + "UpgradePatch/patch.ini", key, list);
    if (verdict != patchtrust::ListVerdict::Verified) {
        return Refuse(root, Refusal(InstallOutcome::ListRefused, FailureReason::ListRefused, {},
                                    std::string("the patch list ") + patchtrust::DescribeVerdict(verdict)));
    }
    InstallReport report;
    // Checked before installing, since the version text is written into the version record.
    if (!patchtrust::IsVersionText(list.version)) {
        report = Refusal(InstallOutcome::ListRefused, FailureReason::VersionNotRecorded, list.version,
                         "the version " + list.version + " cannot be recorded");
        report.version = list.version;
        return Refuse(root, report);
    }
    // Only a list of the installed version's own files (a run ended after
    // recording it) or one made for a tree of the installed version; any
    // other would leave a mixed tree recorded as new.
    const std::string installed = InstalledVersion(root);
    const auto upgrade = patchtrust::CheckUpgrade(list, installed);
    if (upgrade != patchtrust::UpgradeVerdict::Upgrades && upgrade != patchtrust::UpgradeVerdict::AlreadyInstalled) {
        report = Refusal(InstallOutcome::ListRefused, FailureReason::ListRefused, {},
                         "the patch list " + patchtrust::DescribeVerdict(upgrade, list, installed));
        report.version = list.version;
        return Refuse(root, report);
    }
    report = Install(root, list, commit ? commit : CommitStep(platform::CommitStagedFile));
    // The list's version is set on every result, success or refusal.
    report.version = list.version;
    return report;
}
