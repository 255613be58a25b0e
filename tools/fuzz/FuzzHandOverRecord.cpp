// Fuzz target of the hand-over record ("UpgradePatch/handover.ini"): the
// input is the record as the next start finds it. What the start and the
// upgrade check do with it is defined for any values (whether a version is
// held back, at any time), and what the writers make of it reads back as
// they wrote it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "handover/HandOverRecord.h"

namespace {

constexpr const char* kUpgradeFolder = "../UpgradePatch";

bool Same(const handover::HandOverRecord& left, const handover::HandOverRecord& right)
{
    return left.state == right.state && left.version == right.version && left.reason == right.reason &&
           left.detail == right.detail && left.told == right.told && left.time == right.time &&
           left.failures == right.failures && left.retryAfter == right.retryAfter;
}

// At the clock's time, and at the times the record names (a clock set back
// or ahead).
void AskWhetherHeldBack(const handover::HandOverRecord& record)
{
    for (const std::int64_t now : {handover::SecondsNow(), record.time, record.retryAfter}) {
        handover::IsHeldBack(record, record.version, now);
        handover::IsHeldBack(record, "2.0.0.1", now);
    }
}

bool MakeUpgradeFolder()
{
    std::error_code error;
    std::filesystem::create_directories(kUpgradeFolder, error);
    return std::filesystem::is_directory(kUpgradeFolder, error);
}

// Records as the programs of the hand-over write them: handed over,
// installed and told, and failed twice with a reason the learner can act on.
void WriteSeeds()
{
    const std::string path = std::string(kUpgradeFolder) + "/" + handover::kRecordFileName;
    fuzz::Require(MakeUpgradeFolder());
    fuzz::Require(handover::RecordHandedOver(kUpgradeFolder, "2.0.0.1", 1700000000) == 0);
    fuzz::KeepSeed(path, "handed_over");
    fuzz::Require(handover::RecordInstalled(kUpgradeFolder, "2.0.0.1", 1700000060) == 0 &&
                  handover::MarkTold(kUpgradeFolder) == 0);
    fuzz::KeepSeed(path, "installed_told");
    for (const std::int64_t when : {std::int64_t{1700000000}, std::int64_t{1700090000}}) {
        fuzz::Require(handover::RecordFailure(kUpgradeFolder, "2.0.0.2", handover::FailureReason::OtherInstallation,
                                              "/home/learner/Parl 2", when) == 0);
    }
    fuzz::KeepSeed(path, "failed_twice");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool folder = MakeUpgradeFolder();
    fuzz::Require(folder);
    fuzz::WriteInputFile(std::string(kUpgradeFolder) + "/" + handover::kRecordFileName, data, size);
    const handover::HandOverRecord record = handover::ReadHandOverRecord(kUpgradeFolder);
    if (record.state == handover::HandOverState::None) {
        return 0;
    }
    fuzz::Reached();
    fuzz::Require(record.failures >= 0 && record.failures <= 1000);
    AskWhetherHeldBack(record);

    // Written as read, it reads back the same once its text is one line a
    // value without blanks at the ends (what the writer keeps of it).
    fuzz::Require(handover::WriteHandOverRecord(kUpgradeFolder, record) == 0);
    const handover::HandOverRecord again = handover::ReadHandOverRecord(kUpgradeFolder);
    fuzz::Require(handover::WriteHandOverRecord(kUpgradeFolder, again) == 0);
    fuzz::Require(Same(handover::ReadHandOverRecord(kUpgradeFolder), again));

    // What the start does next: the failure of an interrupted hand-over goes
    // on record, and the learner is told once.
    fuzz::Require(handover::RecordFailure(kUpgradeFolder, {}, handover::FailureReason::Interrupted, {},
                                          handover::SecondsNow()) == 0);
    const handover::HandOverRecord failed = handover::ReadHandOverRecord(kUpgradeFolder);
    fuzz::Require(failed.state == handover::HandOverState::Failed && failed.version == again.version &&
                  failed.failures >= 1 && failed.failures <= 1001);
    AskWhetherHeldBack(failed);
    fuzz::Require(handover::MarkTold(kUpgradeFolder) == 0 && handover::ReadHandOverRecord(kUpgradeFolder).told);
    return 0;
}
