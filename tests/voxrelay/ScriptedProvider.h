#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Voxrelay.h"

// A recognition provider that follows a script instead of driving an
// engine, for tests of the recognition front. Its stop request behaves as
// the provider's does: it sets status 3 once per run and is forgotten when a
// microphone run begins. Runs wait in virtual time.
namespace scripted {

struct ProviderRun {
    bool microphone = true;
    bool wavPathWasNull = true;
    std::string wavPath;
    std::string file;
    unsigned long userValue = 0;
};

struct ProviderScript {
    int runLengthMs = 200; // virtual time a run lasts unless it is stopped
    std::vector<EnumMicrophoneEvent> microphoneEvents;
    int statusAtEnd = 0;
    std::string resultText = "5000\tnice to meet you\n";
    int getResultAnswer = 0;
    int setContextAnswer = 0;
    int contextCount = 1;
};

struct ProviderLog {
    int createCalls = 0;
    int closeCalls = 0;
    std::string acousticModel;
    int timeoutA = 0;
    int timeoutB = 0;
    unsigned int maxDuration = 0;
    std::vector<std::string> contextLists;
    std::vector<ProviderRun> runs;
    // What the front's record held while the last run was in progress.
    int statusSeenDuringRun = -1;
    std::string textSeenDuringRun;
};

void ResetProvider(const ProviderScript& script = {});
ProviderScript& Script();
ProviderLog Log();
bool ProviderCreated();
// Lets the test look at the front's record from inside a run.
void WatchRecordDuringRuns(const tagAsrResult* record);

} // namespace scripted
