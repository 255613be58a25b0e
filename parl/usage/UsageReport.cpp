#include "usage/UsageReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/Clock.h"
#include "platform/Text.h"

namespace {

std::string LocalTimeText(long long seconds)
{
    std::tm local{};
    const auto time = static_cast<std::time_t>(seconds);
    if (static_cast<long long>(time) != seconds || localtime_r(&time, &local) == nullptr) {
        return "0000-00-00 00:00:00";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The user id as far as its field holds text: a file written elsewhere need
// not end it with a NUL.
std::string UserIdOf(const UsageRecord& record)
{
    return std::string(record.userId, strnlen(record.userId, sizeof record.userId));
}

// A begin in the same second as the last quit would not order after it:
// the end is moved before the begin until this run's quit stamps it.
void StampRunBegin(UsageRecord& record, std::int64_t now)
{
    record.begin = now;
    record.end = now - 1;
}

} // namespace

int RunMinutes(long long begin, long long end)
{
    const double minutes = std::ceil((static_cast<double>(end) - static_cast<double>(begin)) / 60.0);
    if (minutes >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (minutes <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(minutes);
}

std::string FormatUsageReport(const UsageRecord& record)
{
    const std::string userId = UserIdOf(record);
    std::string text;
    auto line = [&text](const std::string& content) { text.append(content).append("\r\n"); };
    line("[UserInfo]");
    line("UserId=" + userId);
    for (const char* constant : {"MacAddr=0", "HarddiskNumber=0", "MemorySize=0", "CpuKernelCnt=0",
                                 "CpuWorkFrequency=0.000000", "CurrentVersion=", "DownloadCurriculaCnt=0"}) {
        line(constant);
    }
    line("");
    line("[SoftUseCase]");
    line("UserID=" + userId);
    line("EngineType=EmbeddedAsr");
    line("ProcessesNum=" + std::to_string(record.micState));
    line("ParlTime=" + std::to_string(RunMinutes(record.begin, record.end)));
    line("ListenTime=0");
    line("BeginTime=" + LocalTimeText(record.begin));
    line("EndTime=" + LocalTimeText(record.end));
    for (const char* constant :
         {"ProcessesNum=2", "UserReadHintCnt=0", "UserSaidQuestionCnt=0", "UserSaidAnswerCnt=0", "UserMaxSpeechCnt=0",
          "UserNoMatchingCnt=0", "UserNoInputCnt=0", "RecCount=0", "BnfRightCount=0", "SlmCount=0",
          "WordAverageCntInSentence=0.000000", "SentencesCount=0"}) {
        line(constant);
    }
    line("");
    line("[SystemParameter]");
    for (const char* constant :
         {"RespondTimeFastest=0.000000", "RespondTimeSlowest=0.000000", "RespondTimeAverage=0.000000",
          "SentenceConfidenceHighest=0.000000", "SentenceConfidenceLowest=0.000000",
          "SentenceConfidenceAverage=0.000000", "SentencesCnt0k_1k=0", "SentencesCnt1k_2k=0", "SentencesCnt2k_3k=0",
          "SentencesCnt3k_4k=0", "SentencesCnt4k_5k=0", "SentencesCnt5k_6k=0", "SentencesCnt6k_7k=0",
          "SentencesCnt7k_8k=0", "SentencesCnt8k_9k=0", "SentencesCnt9k_10k=0", "Distance=0",
          "SelectResultCountMax=0", "SelectResultCountMin=0", "SelectResultCountAve=0"}) {
        line(constant);
    }
    return text;
}

void UsageReport::BuildUsageReport()
{
    std::memset(m_report, 0, sizeof m_report);
    if (const UsageRecord* record = MappedUsageRecord(); record != nullptr) {
        // The longest user id leaves the text far below the buffer; the copy
        // still never writes past it.
        platform::CopyUtf8(m_report, sizeof m_report, FormatUsageReport(*record));
    }
}

bool UsageReport::SendSeries(std::chrono::steady_clock::time_point deadline)
{
    m_netfetch.SetDeadline(deadline);
    for (int tries = 0; tries < kMaxTries && std::chrono::steady_clock::now() < deadline; ++tries) {
        if (m_netfetch.PostData(m_report) == CNetfetch::kAccepted) {
            return true;
        }
    }
    return false;
}

void UsageReport::SendReport()
{
    if (m_report[0] == '\0' || !m_bReportPending) {
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool delivered = SendSeries(started + m_waitLeft);
    m_waitLeft -= std::min<std::chrono::steady_clock::duration>(m_waitLeft, std::chrono::steady_clock::now() - started);
    m_bReportPending = !delivered;
    if (UsageRecord* record = MappedUsageRecord(); record != nullptr) {
        record->reportPending = delivered ? 0 : 1;
    }
}

void UsageReport::BeginRun()
{
    UsageRecord* record = OpenUsageStatistics();
    if (record == nullptr) {
        return;
    }
    const std::int64_t now = platform::CurrentTimeSeconds();
    // A run that was ended (killed, or the machine went down) never stamped
    // its end nor sent its report. When it ended is not known: it counts as
    // lasting no time, never as a negative one.
    const bool endedUnstamped = record->end < record->begin;
    if (endedUnstamped) {
        record->end = record->begin;
    }
    const bool reportWaits = record->reportPending != 0 || endedUnstamped;
    if (reportWaits) {
        m_bReportPending = true;
        BuildUsageReport();
    } else {
        std::memset(record->timesSelected, 0, sizeof record->timesSelected);
        std::memset(record->secondsStudied, 0, sizeof record->secondsStudied);
    }
    StampRunBegin(*record, now);
    SendReport();
}

void UsageReport::EndRun()
{
    m_bReportPending = true;
    BuildUsageReport();
    SendReport();
}
