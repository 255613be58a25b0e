#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "lhengine.h"

// Test doubles of everything the recognition provider calls outside itself:
// the speech engine (lh_), the private heap (ph_) and the capture device
// (audioin_). Each call is noted in one log, in order, with the arguments
// that matter; a call can be made to fail; advances and results follow a
// script. The capture double keeps the captured-speech store's rule: the
// frames handed out since the start are given only after capture stopped.
namespace scripted {

struct AdvanceStep {
    std::uint32_t events = 0;
    std::uint32_t timeMs = 0;
    std::uint32_t stopReason = LH_STOPREASON_NONE;
    int needData = 0;
};

struct ScriptedHypothesis {
    std::uint32_t score = 0;
    std::string words;
    std::string startRule = "zel_1/1";
};

struct EngineScript {
    // "lh_CreateFx" fails; with a number, only that occurrence (1-based).
    std::string failingCall;
    int failingOccurrence = 0;
    // The failing call reports through the engine's error callback.
    bool failureReportsError = false;
    // What the failing call answers.
    LH_ERROR failingAnswer = LH_E_STATE;
    std::deque<AdvanceStep> advances;
    std::vector<ScriptedHypothesis> hypotheses;
    std::uint32_t sampleRate = 16000;
    std::uint32_t frameSize = 320;
    std::uint32_t abnormalCondition = LH_FX_NONE;
    std::int32_t signalLevel = -20;
    std::int32_t signalNoise = 35;
    int captureStartAnswer = 0;
    int captureCloseAnswer = 0;
    std::string archivedProfile = "profile v2";
};

void ResetDoubles(const EngineScript& script = {});
// Forgets the calls so far (and what was supplied), keeping the script and
// the state of the doubles.
void ForgetCalls();
EngineScript& Script();
// Every noted call, oldest first.
const std::vector<std::string>& Calls();
std::vector<std::string> CallsNamed(const std::string& prefix);
int CountCalls(const std::string& name);
// Bytes supplied to the engine, in order.
const std::vector<std::uint8_t>& SuppliedBytes();
int FramesHandedOut();
int FramesReturned();
bool CaptureRunning();
// The engine's error callback, as registered by the provider.
void ReportEngineError(int code, const char* message, const char* details);

} // namespace scripted
