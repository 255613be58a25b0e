#pragma once

#include <cstdint>
#include <string>

// What the running program costs while it is left alone on a page: the
// message loop runs for a fixed time (virtual or real, as the platform's
// clock is) and the figures are taken around it.
struct IdleFigures {
    double seconds = 0;          // of the program's clock
    double processCpuPercent = 0; // of one core, all threads
    double mainCpuPercent = 0;   // of one core, the GUI thread
    double wakeupsPerSecond = 0; // the GUI thread's voluntary context switches
    double dispatchesPerSecond = 0; // messages, paints and timer ticks handed out
    double paintsPerSecond = 0;  // double-buffered paints
    double kilopixelsPerSecond = 0;
    long residentKb = 0;
    long peakResidentKb = 0;
};

// Runs the GUI thread's message loop for `milliseconds` and measures it.
// GUI thread.
IdleFigures MeasureIdle(std::uint64_t milliseconds);
// One line: "page=... cpu=..." for a table.
std::string FormatIdleFigures(const std::string& page, const IdleFigures& figures);
