// Fuzz target of the usage statistics: the input is "../Data/statistic.bin"
// as the run start finds it. A record taken as it is, is what gets mapped,
// and its report is built whole; any other file is kept aside byte for byte
// and a new record begins. Whatever the file held, the record stays in range
// after the counters of every lesson were raised as a long run raises them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "KeptCopies.h"
#include "data/LearnerFileNotices.h"
#include "usage/UsageRecord.h"
#include "usage/UsageRecordRange.h"
#include "usage/UsageReport.h"
#include "usage/UsageStore.h"

namespace {

constexpr const char* kDataFolder = "../Data";
constexpr const char* kKeptPrefix = "statistic.bin.damaged-";

// What the report page receives: the record's text, whole.
void RequireWholeReport(const UsageRecord& record)
{
    UsageReport report;
    report.BuildUsageReport();
    const std::string text = FormatUsageReport(record);
    fuzz::Require(text.size() < UsageReport::kReportSize && text == report.Text());
}

// A run in which every lesson was chosen and studied since the epoch.
void StudyEveryLesson()
{
    RecordMicrophoneState(1);
    for (int lesson = 1; lesson <= kUsageLessonCount; ++lesson) {
        RecordLessonSelected(lesson);
        AddStudySecondsSince(lesson, 1);
    }
    RecordRunEnd();
}

// Records as the program writes them: new; after a run that studied two
// lessons and could not deliver its report; and one an older version left
// without a user id.
void WriteSeeds()
{
    fuzz::Require(fuzz::MakeFolder(kDataFolder) && CreateUsageFile(GetUsageStore()) == 0);
    fuzz::KeepSeed(kUsageFilePath, "new");
    fuzz::Require(OpenUsageFile(GetUsageStore()));
    UsageRecord& record = *MappedUsageRecord();
    record.micState = 1;
    record.begin = 1700000000;
    record.end = 1700003599;
    record.timesSelected[0] = 3;
    record.timesSelected[59] = 2147483647;
    record.secondsStudied[0] = 3540;
    record.reportPending = 1;
    CloseUsageStore();
    fuzz::KeepSeed(kUsageFilePath, "studied_report_pending");
    fuzz::Require(CreateUsageFile(GetUsageStore(), "") == 0 && OpenUsageFile(GetUsageStore()));
    std::memset(MappedUsageRecord()->userId, 0, kUserIdSize);
    CloseUsageStore();
    fuzz::KeepSeed(kUsageFilePath, "without_user_id");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool folder = fuzz::MakeFolder(kDataFolder);
    fuzz::Require(folder);
    fuzz::WriteInputFile(kUsageFilePath, data, size);
    ResetLearnerFileNotices();
    UsageRecord* record = OpenUsageStatistics();
    fuzz::Require(record != nullptr && record == MappedUsageRecord());
    fuzz::Require(IsUsageRecordInRange(*record));
    const bool taken = TakeLearnerFileNotices().empty();
    if (taken) {
        fuzz::Reached();
        fuzz::Require(size == sizeof(UsageRecord));
        // Only an id that an older version left empty is written.
        fuzz::Require(std::memcmp(reinterpret_cast<const char*>(record) + kUserIdSize, data + kUserIdSize,
                                  sizeof(UsageRecord) - kUserIdSize) == 0);
        fuzz::Require(data[0] == 0 || std::memcmp(record, data, kUserIdSize) == 0);
    }
    fuzz::Require(fuzz::CheckAndRemoveKeptCopies(kDataFolder, kKeptPrefix, data, size) == (taken ? 0 : 1));
    RequireWholeReport(*record);
    StudyEveryLesson();
    fuzz::Require(IsUsageRecordInRange(*record));
    RequireWholeReport(*record);
    ReleaseUsageStore();
    return 0;
}
