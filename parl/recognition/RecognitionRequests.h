#pragma once

#include <cstdint>

#include "Voxrelay.h" // the recognition status codes

// Starting and stopping recognitions, and reading their results as scored
// candidates. GUI thread.

struct AsrCandidate {
    std::int32_t score = 0;
    char text[1024] = {};
};

inline constexpr int kMaxAsrCandidates = 5;


// Starts one recognition against "../data/context/<contextName>.fcf". Without
// a created front and a microphone, the ten-second substitute stands in and
// ends as UM_ASR_TIMEOUT.
void StartRecognition(const char* contextName);

// Stops a running recognition or a pending substitute, and drops their queued
// messages, so nothing of the stopped step reaches the next one. Safe to call
// with or without a microphone.
void StopRecognition();

// Fills up to five candidates, highest score first, from the front's last
// result. Returns 0 when the result text was parsed (count may be 0), else a
// status code; an empty text reads as AsrStatusTimeout.
int GetAsrCandidates(AsrCandidate* out, int* count);

int CompareCandidateScores(const AsrCandidate& a, const AsrCandidate& b);

// Records whether a microphone is there and tells the learner when not.
void CheckMicrophone();

// The microphone probe.
bool IsMicrophoneAvailable();
