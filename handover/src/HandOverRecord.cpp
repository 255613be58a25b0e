/*
 * Keeps the hand-over record as one INI section, HandOver, with a key per field, and derives each
 * new state from the one on disk. RecordHandedOver and RecordFailure read the record first, so the
 * failure count carries on while the version stays the same and restarts when it changes;
 * RecordInstalled writes a fresh record, so its count and back-off are zero. Every write builds
 * the whole text and hands it to WriteFileReplacing. IsHeldBack compares a version with a stored
 * Failed state and its RetryAfter, which BackOffSeconds sets from the count.
 */
#include "handover/HandOverRecord.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/FileOperations.h"
#include "platform/Ini.h"

namespace handover {

namespace {

constexpr const char* kSection = "HandOver";
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kFirstBackOff = kDay;
constexpr std::int64_t kLongestBackOff = 7 * kDay;

struct StateName {
    HandOverState state;
    const char* name;
};

// None has no entry: it is written as "None", and that or any unknown State reads back as None,
// i.e. no record.
constexpr StateName kStateNames[] = {
    {HandOverState::HandedOver, "HandedOver"},
    {HandOverState::Installed, "Installed"},
    {HandOverState::Failed, "Failed"},
};

struct ReasonEntry {
    FailureReason reason;
    const char* name;
};

// An unknown Reason reads as Interrupted, the same name ReasonName gives an unlisted value.
constexpr ReasonEntry kReasonNames[] = {
    {FailureReason::Interrupted, "Interrupted"},
    {FailureReason::InstallerMissing, "InstallerMissing"},
    {FailureReason::InstallerNotStarted, "InstallerNotStarted"},
    {FailureReason::OtherInstallation, "OtherInstallation"},
    {FailureReason::PathTooLong, "PathTooLong"},
    {FailureReason::KeyStoreNotWritable, "KeyStoreNotWritable"},
    {FailureReason::FolderNotWritable, "FolderNotWritable"},
    {FailureReason::DiskFull, "DiskFull"},
    {FailureReason::TargetIsFolder, "TargetIsFolder"},
    {FailureReason::TargetOutside, "TargetOutside"},
    {FailureReason::DownloadDamaged, "DownloadDamaged"},
    {FailureReason::ListRefused, "ListRefused"},
    {FailureReason::NoPublicKey, "NoPublicKey"},
    {FailureReason::VersionNotRecorded, "VersionNotRecorded"},
    {FailureReason::NotReplaced, "NotReplaced"},
    {FailureReason::NotRestored, "NotRestored"},
};

std::string RecordPath(const std::string& upgradeFolder)
{
    return upgradeFolder + "/" + kRecordFileName;
}

const char* StateNameOf(HandOverState state)
{
    for (const StateName& entry : kStateNames) {
        if (entry.state == state) {
            return entry.name;
        }
    }
    return "None";
}

HandOverState StateNamed(const std::string& name)
{
    for (const StateName& entry : kStateNames) {
        if (name == entry.name) {
            return entry.state;
        }
    }
    return HandOverState::None;
}

FailureReason ReasonNamed(const std::string& name)
{
    for (const ReasonEntry& entry : kReasonNames) {
        if (name == entry.name) {
            return entry.reason;
        }
    }
    return FailureReason::Interrupted;
}

std::int64_t NumberOf(const std::string& text)
{
    // No error check: an empty or non-numeric value reads as 0.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// One line per value: a path with a line end in it must not add a key.
std::string OneLine(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char character) { return character == '\r' || character == '\n'; },
                    ' ');
    return text;
}

} // namespace

HandOverRecord ReadHandOverRecord(const std::string& upgradeFolder)
{
    const std::string path = RecordPath(upgradeFolder);
    const auto read = [&path](const char* key) { return platform::ReadProfileString(kSection, key, "", path); };
    HandOverRecord record;
    record.state = StateNamed(read("State"));
    // With no valid State the other keys are not read and keep their defaults.
    if (record.state == HandOverState::None) {
        return record;
    }
    record.version = read("Version");
    record.reason = ReasonNamed(read("Reason"));
    record.detail = read("Detail");
    record.told = NumberOf(read("Told")) != 0;
    record.time = NumberOf(read("Time"));
    // Kept in 0..1000, so the increment in RecordFailure cannot overflow an int.
    record.failures = static_cast<int>(std::clamp<std::int64_t>(NumberOf(read("Failures")), 0, 1000));
    record.retryAfter = NumberOf(read("RetryAfter"));
    return record;
}

int WriteHandOverRecord(const std::string& upgradeFolder, const HandOverRecord& record)
{
    // Version and Detail pass through OneLine, the state and reason come from the tables, so no
    // value can start another key.
    const std::string text = std::string("[") + kSection + "]\n" + "State=" + StateNameOf(record.state) + "\n" +
                             "Version=" + OneLine(record.version) + "\n" + "Reason=" + ReasonName(record.reason) +
                             "\n" + "Detail=" + OneLine(record.detail) + "\n" + "Told=" + (record.told ? "1" : "0") +
                             "\n" + "Time=" + std::to_string(record.time) + "\n" +
                             "Failures=" + std::to_string(record.failures) + "\n" +
                             "RetryAfter=" + std::to_string(record.retryAfter) + "\n";
    return platform::WriteFileReplacing(RecordPath(upgradeFolder), text.data(), text.size());
}

int RecordHandedOver(const std::string& upgradeFolder, const std::string& version, std::int64_t now)
{
    HandOverRecord record = ReadHandOverRecord(upgradeFolder);
    // A HandedOver record keeps the old Reason and RetryAfter, but IsHeldBack looks only at Failed
    // records, so they hold nothing back.
    if (record.version != version) {
        record.failures = 0;
    }
    record.state = HandOverState::HandedOver;
    record.version = version;
    record.detail.clear();
    record.told = false;
    record.time = now;
    return WriteHandOverRecord(upgradeFolder, record);
}

int RecordInstalled(const std::string& upgradeFolder, const std::string& version, std::int64_t now)
{
    // A fresh record: failures and retryAfter 0, told false, detail empty.
    HandOverRecord record;
    record.state = HandOverState::Installed;
    record.version = version;
    record.time = now;
    return WriteHandOverRecord(upgradeFolder, record);
}

int RecordFailure(const std::string& upgradeFolder, const std::string& version, FailureReason reason,
                  const std::string& detail, std::int64_t now)
{
    HandOverRecord record = ReadHandOverRecord(upgradeFolder);
    // An empty version means the one already on record, e.g. the version last handed over.
    const std::string failed = version.empty() ? record.version : version;
    if (record.version != failed) {
        record.failures = 0;
    }
    record.state = HandOverState::Failed;
    record.version = failed;
    record.reason = reason;
    record.detail = detail;
    record.told = false;
    record.time = now;
    // Example: the third failure of one version gives failures 3 and retryAfter now + 4 days; the
    // fourth gives 8 days, capped to 7.
    record.failures += 1;
    record.retryAfter = now + BackOffSeconds(record.failures);
    return WriteHandOverRecord(upgradeFolder, record);
}

int MarkTold(const std::string& upgradeFolder)
{
    HandOverRecord record = ReadHandOverRecord(upgradeFolder);
    // Returns 0 without writing when there is no record or the learner was already told, so
    // repeated calls do not rewrite the file.
    if (record.state == HandOverState::None || record.told) {
        return 0;
    }
    record.told = true;
    return WriteHandOverRecord(upgradeFolder, record);
}

std::int64_t BackOffSeconds(int failures)
{
    std::int64_t wait = kFirstBackOff;
    // Doubles once per failure after the first: 1 or fewer failures give one day, 2 give two days,
    // 3 give four.
    for (int failure = 1; failure < failures && wait < kLongestBackOff; ++failure) {
        wait *= 2;
    }
    return std::min(wait, kLongestBackOff);
}

bool IsHeldBack(const HandOverRecord& record, const std::string& version, std::int64_t now)
{
    // now before Time means the clock went back; a RetryAfter more than a week past Time exceeds
    // any back-off this code sets, and holds nothing back either. Example: Time 1000, RetryAfter
    // 87400: held at now 50000, not at now 999.
    return record.state == HandOverState::Failed && record.version == version && now >= record.time &&
           now < record.retryAfter && record.retryAfter - record.time <= kLongestBackOff;
}

FailureReason ReasonOfWriteError(int error)
{
    return error == ENOSPC || error == EDQUOT ? FailureReason::DiskFull : FailureReason::FolderNotWritable;
}

const char* ReasonName(FailureReason reason)
{
    for (const ReasonEntry& entry : kReasonNames) {
        if (entry.reason == reason) {
            return entry.name;
        }
    }
    // Reached only for a value missing from the table.
    return "Interrupted";
}

std::int64_t SecondsNow()
{
    // Wall-clock time, so values written by one run compare with another's; that is why IsHeldBack
    // must allow for a clock set back.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace handover
