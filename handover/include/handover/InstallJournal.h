#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handover/HandOverRecord.h"
#include "patchtrust/PatchList.h"

// The install journal ("install.journal" in the upgrade folder): what an
// install is about to change, on disk before it changes anything, so that an
// install ended at any moment is finished or undone by the next start.
//
// An install writes it twice. While it copies the downloads beside their
// targets (phase Staging) it names the targets; nothing is in place yet, so
// an install ended then is undone: the copies beside the targets go, the
// installation is as it was. Once every copy is made and checked and every
// old file is kept under a second name, it names the copies (phase
// Committing) and only then puts them in place, one rename each, the version
// record last. An install ended then is finished when every file is either
// in place or its checked copy is still there (it always is, but for a copy
// removed by hand), and otherwise undone with the old files.
//
// Paths in the journal are relative to the installation folder. Any thread;
// callers hold the hand-over (HandOverLock).
namespace handover {

inline constexpr const char* kJournalFileName = "install.journal";
// Where the installer writes the version record it puts in place.
inline constexpr const char* kVersionRecordSource = "UpgradePatch/version.ini";
inline constexpr const char* kVersionRecordTarget = "Release/version.ini";

enum class JournalPhase { Staging, Committing };

struct JournalEntry {
    std::string target;  // "Data/zel_1.bin"
    std::string source;  // "UpgradePatch/zel_1.bin", removed once installed
    std::string unique;  // the six characters after ".new-" and ".old-" beside the target; empty while staging
    bool targetExisted = false;
    std::int64_t length = 0;
    patchtrust::Digest sha256{};
};

struct InstallJournal {
    JournalPhase phase = JournalPhase::Staging;
    std::string version;
    std::vector<JournalEntry> entries;
};

// `root` is the installation folder, ended by "/". 0, or the errno of the
// write.
int WriteInstallJournal(const std::string& root, const InstallJournal& journal);
// False when there is no journal, or it cannot be read as one.
bool ReadInstallJournal(const std::string& root, InstallJournal& journal);

std::string StagedPath(const std::string& root, const JournalEntry& entry);
std::string KeptOldPath(const std::string& root, const JournalEntry& entry);

enum class JournalEnd {
    NoJournal,
    RolledForward, // the upgrade is installed, its version recorded
    RolledBack,    // the installation is as it was before
    Unfinished,    // a rename failed; the journal stays for the next start
};

// Completes an install whose every new file is in place: removes the old
// files kept beside the targets and the downloads, records the outcome
// (installed), clears MayIReplace of the patch list and removes the journal.
// Each step may run again after an end half-way.
JournalEnd RollForward(const std::string& root, const InstallJournal& journal);

// Puts in place what is still staged, then RollForward. Unfinished, with the
// target in `notCommitted`, when a copy cannot be put in place.
JournalEnd CommitRest(const std::string& root, const InstallJournal& journal, std::string& notCommitted);

// Undoes an install: puts the kept old files back, removes the new files the
// installation did not have and every copy beside the targets, records the
// failure with `reason` and `detail`, clears MayIReplace and removes the
// journal. The downloads stay. Unfinished, with the journal kept for the next
// start and the failure on record once, when an old file cannot be put back.
JournalEnd RollBack(const std::string& root, const InstallJournal& journal, FailureReason reason,
                    const std::string& detail);

// What the next start does with the journal of an install that was ended
// half-way: CommitRest when it can finish it, else RollBack as Interrupted;
// RollBack also when a copy cannot be put in place after all. First it
// removes what a run ended while writing a file of the upgrade folder left.
JournalEnd FinishInterruptedInstall(const std::string& root);

} // namespace handover
