/*
 * Finishes or undoes an install from its journal. FinishInterruptedInstall clears the fresh files
 * left beside the upgrade folder's files, reads the journal and chooses: when, committing, every
 * entry's new file is staged or already in place, CommitRest renames each staged copy over its
 * target and then RollForward cleans up; otherwise, or when a rename fails, RollBack restores the
 * old files. Both ends pass through Conclude, which clears MayIReplace before deleting the
 * journal, so a run ended earlier finds the journal again and repeats the same steps. A RollBack
 * that cannot put an old file back keeps the journal and records the failure once.
 */
#include "handover/InstallJournal.h"

#include <cstdio>

#include "handover/FileChecks.h"
#include "handover/HandOverRecord.h"
#include "handover/StagedLeftovers.h"
#include "platform/FileOperations.h"
#include "platform/Ini.h"

namespace handover {

namespace {

std::string UpgradeFolder(const std::string& root)
{
    return root + "UpgradePatch";
}

// The file at `path` is the new file of `entry`.
bool IsNewFile(const std::string& path, const JournalEntry& entry)
{
    return IsFileWithDigest(path, entry.length, entry.sha256);
}

std::string FolderOf(const std::string& path)
{
    // root + target holds at least the root's "/", so the cut always finds one.
    return path.substr(0, path.find_last_of('/'));
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

void RemoveLeftoversBeside(const std::string& root, const InstallJournal& journal)
{
    for (const JournalEntry& entry : journal.entries) {
        const std::string target = root + entry.target;
        RemoveStagedLeftovers(FolderOf(target), FileNameOf(target));
    }
}

// The outcome is on record and the flag cleared before the journal goes, so
// that an end in between repeats these steps and nothing else.
JournalEnd Conclude(const std::string& root, JournalEnd end)
{
    const std::string patchList = UpgradeFolder(root) + "/patch.ini";
    if (SomethingAt(patchList)) {
        // The flag is written only into a patch list that exists.
        platform::WriteProfileString("Parl", "MayIReplace", "0", patchList);
    }
    platform::DeleteFile(UpgradeFolder(root) + "/" + kJournalFileName);
    return end;
}

// Told once: a failure already on record for this install is not written again.
JournalEnd StayUnfinished(const std::string& root, const InstallJournal& journal, const std::string& detail)
{
    const HandOverRecord record = ReadHandOverRecord(UpgradeFolder(root));
    // The same version, reason and detail already on record are not written again, so repeated
    // starts neither raise the failure count and back-off nor tell the learner again.
    if (record.state != HandOverState::Failed || record.version != journal.version ||
        record.reason != FailureReason::NotRestored || record.detail != detail) {
        RecordFailure(UpgradeFolder(root), journal.version, FailureReason::NotRestored, detail, SecondsNow());
    }
    return JournalEnd::Unfinished;
}

bool CanFinish(const std::string& root, const InstallJournal& journal)
{
    if (journal.phase != JournalPhase::Committing) {
        return false;
    }
    for (const JournalEntry& entry : journal.entries) {
        // A new file counts as present when its checked copy is beside the target or the target
        // itself already matches length and digest.
        if (!IsNewFile(StagedPath(root, entry), entry) && !IsNewFile(root + entry.target, entry)) {
            return false;
        }
    }
    return true;
}

} // namespace

JournalEnd RollForward(const std::string& root, const InstallJournal& journal)
{
    for (const JournalEntry& entry : journal.entries) {
        // Files go first, then the record, then Conclude, so a run ended anywhere here repeats the
        // same deletions and writes the same record.
        platform::DeleteFile(KeptOldPath(root, entry));
        platform::DeleteFile(root + entry.source);
    }
    RemoveLeftoversBeside(root, journal);
    RecordInstalled(UpgradeFolder(root), journal.version, SecondsNow());
    return Conclude(root, JournalEnd::RolledForward);
}

JournalEnd CommitRest(const std::string& root, const InstallJournal& journal, std::string& notCommitted)
{
    for (const JournalEntry& entry : journal.entries) {
        const std::string staged = StagedPath(root, entry);
        // Only copies still staged are renamed; an entry already in place has none left, so a
        // repeat skips it.
        if (SomethingAt(staged) && !platform::CommitStagedFile(staged, root + entry.target)) {
            notCommitted = root + entry.target;
            std::fprintf(stderr, "upgrade: %s cannot be put in place\n", notCommitted.c_str());
            return JournalEnd::Unfinished;
        }
    }
    return RollForward(root, journal);
}

JournalEnd RollBack(const std::string& root, const InstallJournal& journal, FailureReason reason,
                    const std::string& detail)
{
    std::string notRestored;
    // Walks the entries last to first and goes on after a failure, so every old file that can be
    // put back is; notRestored ends as the earliest entry that failed.
    for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
        const std::string target = root + entry->target;
        const std::string keptOld = KeptOldPath(root, *entry);
        bool restored = true;
        // While staging no target was touched. Committing, a kept old file is renamed back;
        // failing that, a target the installation did not have and that is the new file is
        // deleted; an existing target without a kept old file stays as it is.
        if (journal.phase == JournalPhase::Committing && SomethingAt(keptOld)) {
            restored = std::rename(keptOld.c_str(), target.c_str()) == 0;
        } else if (journal.phase == JournalPhase::Committing && !entry->targetExisted && IsNewFile(target, *entry)) {
            restored = platform::DeleteFile(target);
        }
        if (!restored) {
            notRestored = target;
        }
    }
    if (!notRestored.empty()) {
        std::fprintf(stderr, "upgrade: the old file %s cannot be put back\n", notRestored.c_str());
        return StayUnfinished(root, journal, notRestored);
    }
    RemoveLeftoversBeside(root, journal);
    // The version record the installer wrote into the upgrade folder goes; the downloads stay for
    // a later attempt.
    platform::DeleteFile(root + kVersionRecordSource);
    RecordFailure(UpgradeFolder(root), journal.version, reason, detail, SecondsNow());
    return Conclude(root, JournalEnd::RolledBack);
}

JournalEnd FinishInterruptedInstall(const std::string& root)
{
    // Files of the upgrade folder written whole through a fresh file beside
    // them: a run ended between the two steps leaves that file.
    for (const char* written : {kJournalFileName, kRecordFileName, "patch.ini", "version.ini"}) {
        // Removes the fresh files a write of the journal, the record, the patch list or the
        // version record left behind.
        RemoveStagedLeftovers(UpgradeFolder(root), written);
    }
    const std::string path = UpgradeFolder(root) + "/" + kJournalFileName;
    if (!SomethingAt(path)) {
        return JournalEnd::NoJournal;
    }
    InstallJournal journal;
    if (!ReadInstallJournal(root, journal)) {
        // Written whole by the installer, so only a hand could have spoilt
        // it; it cannot say what to do, and it must not be acted on.
        std::fputs("upgrade: the install journal cannot be read; it is removed\n", stderr);
        platform::DeleteFile(path);
        return JournalEnd::NoJournal;
    }
    // A Staging journal, or a new file neither staged nor in place, cannot be finished and is
    // undone as Interrupted.
    if (!CanFinish(root, journal)) {
        return RollBack(root, journal, FailureReason::Interrupted, {});
    }
    std::string notCommitted;
    const JournalEnd end = CommitRest(root, journal, notCommitted);
    if (end != JournalEnd::Unfinished) {
        return end;
    }
    // A rename failed part way: RollBack puts back the old files of the entries already committed
    // and records NotReplaced with the target's path.
    return RollBack(root, journal, FailureReason::NotReplaced, notCommitted);
}

} // namespace handover
