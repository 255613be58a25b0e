#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "usage/ReportPost.h"
#include "usage/UsageStore.h"

// The usage report: the record as an ini-style UTF-8 text, POSTed to the
// report page at the end of every run. A report that five POSTs in a row
// could not deliver is marked in the record and sent again, built anew from
// the record, at the next start.

// The report text of a record, lines ended by "\r\n". A time that cannot be
// shown as local time shows as "0000-00-00 00:00:00".
std::string FormatUsageReport(const UsageRecord& record);

// Minutes of a run from `begin` to `end` (seconds), rounded up.
int RunMinutes(long long begin, long long end);

// The main window's part of the usage statistics: it opens the record while
// the window is created and sends the report while it is destroyed. GUI
// thread; the POSTs block it.
class UsageReport {
public:
    static constexpr std::size_t kReportSize = 2048;
    static constexpr int kMaxTries = 5;
    // The longest the send series of one run may hold the window up, at
    // start and at quit together; a report not delivered by then waits for
    // the next start.
    static constexpr std::chrono::milliseconds kRunWaitLimit{3000};

    // Run start: opens (or creates) the record; a report still pending from
    // an earlier run is built from the record as that run left it and sent
    // before this run's begin time counts. So is the report of an earlier run
    // that was ended before it could stamp its end (its end counts as its
    // begin); in both cases the counters are kept. Otherwise the begin time
    // is stamped and the counters start from zero. Until the quit stamps it,
    // the end stands one second before the begin, so that a run ended before
    // its quit is known as such at the next start whenever it began.
    void BeginRun();
    // Run end: builds this run's report and sends it.
    void EndRun();

    // Fills the report text from the mapped record; empty without one.
    void BuildUsageReport();
    // Up to five POSTs of a pending, non-empty report, all within what is
    // left of kRunWaitLimit; the record's reportPending says afterwards
    // whether it was delivered.
    void SendReport();

    const char* Text() const { return m_report; }
    bool Pending() const { return m_bReportPending; }

private:
    // True when a POST of the series was accepted.
    bool SendSeries(std::chrono::steady_clock::time_point deadline);

    CNetfetch m_netfetch;
    std::chrono::steady_clock::duration m_waitLeft = kRunWaitLimit;
    bool m_bReportPending = false;
    char m_report[kReportSize] = {};
};
