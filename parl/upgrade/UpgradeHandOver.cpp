#include "upgrade/UpgradeHandOver.h"

#include <cstdio>

#include "handover/HandOverLock.h"
#include "handover/InstallJournal.h"
#include "platform/Ini.h"
#include "platform/Shell.h"
#include "upgrade/PatchListIni.h"
#include "upgrade/Upgrade.h"
#include "upgrade/UpgradeHandOverMessages.h"
#include "upgrade/UpgradeHandOverRestart.h"

namespace {

using handover::FailureReason;
using handover::HandOverRecord;
using handover::HandOverState;

// A hand-over under way ends within seconds (the installer copies and checks
// the downloads); a start that waits longer ends, since the chain starts the
// program itself when it is done.
constexpr int kHandOverWaitMs = 60000;

bool UpgradePending()
{
    int mayIReplace = 0;
    ReadIniInt("Parl", "MayIReplace", kPatchListPath, &mayIReplace);
    return mayIReplace != 0;
}

// Told once: the record says so afterwards.
void TellOutcome(const HandOverRecord& record)
{
    if (record.told) {
        return;
    }
    if (record.state == HandOverState::Installed) {
        TellUpgraded();
    } else if (record.state == HandOverState::Failed) {
        TellNotInstalled(record.reason, record.detail);
    } else {
        return;
    }
    handover::MarkTold(kUpgradeFolder);
}

// What the last hand-over came to, made sure of before it is told: the
// install counts only with its version recorded, and a hand-over that never
// came to an outcome failed.
HandOverRecord LastOutcome()
{
    const HandOverRecord record = handover::ReadHandOverRecord(kUpgradeFolder);
    if (record.told) {
        return record;
    }
    if (record.state == HandOverState::HandedOver) {
        handover::RecordFailure(kUpgradeFolder, record.version, FailureReason::Interrupted, {},
                                handover::SecondsNow());
    } else if (record.state == HandOverState::Installed && InstalledVersion() != record.version) {
        handover::RecordFailure(kUpgradeFolder, record.version, FailureReason::VersionNotRecorded, record.version,
                                handover::SecondsNow());
    } else {
        return record;
    }
    return handover::ReadHandOverRecord(kUpgradeFolder);
}

// Told here, whether or not the failure could go on record.
void GiveUp(const std::string& version, const HandOverProblem& problem)
{
    handover::RecordFailure(kUpgradeFolder, version, problem.reason, problem.detail, handover::SecondsNow());
    WriteMayIReplace(kPatchListPath, 0);
    TellNotInstalled(problem.reason, problem.detail);
    handover::MarkTold(kUpgradeFolder);
}

// An install that ended while this start waited for the hand-over, or after
// this program's file was read: what runs may be the old version.
bool StartedBeforeAnInstall(const handover::HandOverLock& handOver)
{
    const HandOverRecord record = handover::ReadHandOverRecord(kUpgradeFolder);
    return record.state == HandOverState::Installed && !record.told && (handOver.Waited() || ProgramFileReplaced());
}

// Hands the upgrade to Procreaper, with the hand-over; true when it runs.
bool HandOver(handover::HandOverLock& handOver, const std::string& version)
{
    if (const int error = handover::RecordHandedOver(kUpgradeFolder, version, handover::SecondsNow()); error != 0) {
        GiveUp(version, {handover::ReasonOfWriteError(error), RealPathOf(kUpgradeFolder)});
        return false;
    }
    handOver.PassOn();
    if (platform::StartProgram("", "Procreaper.exe", platform::SW_HIDE)) {
        return true;
    }
    handOver.KeepToSelf();
    GiveUp(version, {FailureReason::InstallerNotStarted, RealPathOf(".")});
    return false;
}

} // namespace

bool UpgradeHeldBack(const std::string& version)
{
    return handover::IsHeldBack(handover::ReadHandOverRecord(kUpgradeFolder), version, handover::SecondsNow());
}

bool HandOverPendingUpgrade()
{
    handover::HandOverLock handOver = handover::HandOverLock::Take(kUpgradeFolder, kHandOverWaitMs);
    if (handOver.Result() == handover::HandOverLock::Outcome::Busy) {
        std::fputs("upgrade: another start is handing the upgrade over\n", stderr);
        return true;
    }
    if (!handOver.Held()) {
        return false; // no upgrade folder (or a link in its place): nothing was downloaded into it
    }
    const std::string root = RealPathOf("..");
    const auto end = root.empty() ? handover::JournalEnd::NoJournal : handover::FinishInterruptedInstall(root + "/");
    if (end == handover::JournalEnd::RolledForward || end == handover::JournalEnd::RolledBack ||
        StartedBeforeAnInstall(handOver)) {
        RestartFromProgramFile(); // returns only when the file cannot run; this image goes on then
    }
    TellOutcome(LastOutcome());
    if (!UpgradePending()) {
        return false;
    }
    const std::string version = platform::ReadProfileString("Parl", "Version", "", kPatchListPath);
    if (UpgradeHeldBack(version)) {
        WriteMayIReplace(kPatchListPath, 0); // the learner was told when it failed
        return false;
    }
    if (const auto problem = UpgradeInstallProblem()) {
        GiveUp(version, *problem);
        return false;
    }
    return HandOver(handOver, version);
}
