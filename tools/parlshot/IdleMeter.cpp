/*
 * Measures what the program costs while it waits. It samples the clock, CPU times, context
 * switches and paint counters, pumps messages for the given time, and samples again. Each figure
 * is the difference between the two samples divided by the elapsed clock time. Memory is read
 * once, at the end. FormatIdleFigures turns the figures into one line of text.
 */
#include "IdleMeter.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <time.h>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "widgets/DoubleCushion.h"

namespace {

// Counters as they stand at one moment; only their differences mean anything.
struct Sample {
    std::uint64_t clockMs = 0;
    double processCpuMs = 0;
    double mainCpuMs = 0;
    long voluntarySwitches = 0;
    std::uint64_t paints = 0;
    std::uint64_t pixels = 0;
};

// For example, 2 s and 500000 us give 2500.0 ms.
double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

Sample Take()
{
    Sample sample;
    sample.clockMs = platform::GetTickCount64();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    sample.processCpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    // The same rusage is reused for the thread, so voluntarySwitches counts only the calling
    // thread's switches.
    getrusage(RUSAGE_THREAD, &usage);
    sample.mainCpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    sample.voluntarySwitches = usage.ru_nvcsw;
    sample.paints = CDoubleCushion::PaintsSoFar();
    sample.pixels = CDoubleCushion::PixelsSoFar();
    return sample;
}

// The prefix includes the colon, so a longer field name that merely begins with `field` never
// matches. atol skips the spaces and stops at " kB"; for example, "VmRSS:   12345 kB" gives 12345.
// A missing field or an unreadable file gives 0.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atol(line.c_str() + prefix.size());
        }
    }
    return 0;
}

} // namespace

IdleFigures MeasureIdle(std::uint64_t milliseconds)
{
    const Sample before = Take();
    const int dispatched = platform::PumpMessagesFor(milliseconds);
    const Sample after = Take();
    IdleFigures figures;
    const double elapsedMs = static_cast<double>(after.clockMs - before.clockMs);
    // If no clock time passed, default figures are returned, which also avoids dividing by zero.
    if (elapsedMs <= 0) {
        return figures;
    }
    figures.seconds = elapsedMs / 1000.0;
    // For example, 150 ms of CPU over 3000 ms is 5%. The process figure sums all threads, so it
    // can exceed 100.
    figures.processCpuPercent = 100.0 * (after.processCpuMs - before.processCpuMs) / elapsedMs;
    figures.mainCpuPercent = 100.0 * (after.mainCpuMs - before.mainCpuMs) / elapsedMs;
    figures.wakeupsPerSecond = static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / figures.seconds;
    figures.dispatchesPerSecond = static_cast<double>(dispatched) / figures.seconds;
    figures.paintsPerSecond = static_cast<double>(after.paints - before.paints) / figures.seconds;
    figures.kilopixelsPerSecond = static_cast<double>(after.pixels - before.pixels) / 1000.0 / figures.seconds;
    // These are the values at the end of the window, not differences; VmHWM is the peak so far.
    figures.residentKb = StatusKb("VmRSS");
    figures.peakResidentKb = StatusKb("VmHWM");
    return figures;
}

std::string FormatIdleFigures(const std::string& page, const IdleFigures& figures)
{
    char line[512];
    // Output longer than 512 chars is cut. Memory is shown in MB, so 204800 kB prints as 200.0.
    std::snprintf(line, sizeof line,
                  "page=%s seconds=%.1f cpu=%.2f%% gui_cpu=%.2f%% wakeups/s=%.1f dispatches/s=%.1f paints/s=%.1f kpixels/s=%.0f "
                  "rss_mb=%.1f peak_rss_mb=%.1f",
                  page.c_str(), figures.seconds, figures.processCpuPercent, figures.mainCpuPercent,
                  figures.wakeupsPerSecond, figures.dispatchesPerSecond, figures.paintsPerSecond, figures.kilopixelsPerSecond,
                  static_cast<double>(figures.residentKb) / 1024.0,
                  static_cast<double>(figures.peakResidentKb) / 1024.0);
    return line;
}
