/*
 * Stands in for the recognition provider's C entry points, driven by a ProviderScript and
 * recording calls in a ProviderLog that tests read back. ResetProvider sets the script and clears
 * all state, and _rp_Create must come next: until then every entry point but _rp_TakeFileNotice
 * refuses with RP_NOT_CREATED or does nothing. A recognize call logs the run, plays the scripted
 * microphone events through the callback, waits the scripted length and then, unless stopped, sets
 * the status and text that _rp_GetResult hands out.
 */
#include "ScriptedProvider.h"

#include "Audiscern.h"
#include "platform/Clock.h"

namespace scripted {
namespace {

std::mutex g_lock;
ProviderScript g_script;
ProviderLog g_log;
std::atomic<bool> g_created{false};
std::atomic<int> g_status{0};
std::atomic<int> g_stopRequest{0};
// A record a test asked to watch; NoteRecord copies its status and text into the log at the start
// of each run.
const tagAsrResult* g_watchedRecord = nullptr;
// _rp_GetResult hands out a pointer into this text, which each run start clears, so the pointer
// holds only until the next run or reset.
std::string g_resultText;

// Waits out the scripted run length in 10 ms steps, ending early on a stop.
void RunFor(int lengthMs)
{
    for (int elapsed = 0; elapsed < lengthMs && g_stopRequest.load() == 0; elapsed += 10) {
        platform::Sleep(10);
    }
}

// Copies the watched record's status and text into the log as they stand when a run begins, so a
// test can see what the caller's record held during the call.
void NoteRecord()
{
    std::lock_guard guard(g_lock);
    if (g_watchedRecord != nullptr) {
        g_log.statusSeenDuringRun = g_watchedRecord->status;
        g_log.textSeenDuringRun = g_watchedRecord->text;
    }
}

int Run(ProviderRun run, rp_MicrophoneCallback callback)
{
    std::vector<EnumMicrophoneEvent> events;
    int lengthMs = 0;
    {
        std::lock_guard guard(g_lock);
        g_log.runs.push_back(run);
        events = g_script.microphoneEvents;
        lengthMs = g_script.runLengthMs;
        g_resultText.clear();
    }
    NoteRecord();
    if (callback != nullptr) {
        for (EnumMicrophoneEvent event : events) {
            callback(run.userValue, event);
        }
    }
    RunFor(lengthMs);
    std::lock_guard guard(g_lock);
    // A stop during the wait keeps AsrStatusStopped and the cleared text; only a run that ends on
    // its own takes the scripted status and text.
    if (g_stopRequest.load() == 0) {
        g_status.store(g_script.statusAtEnd);
        g_resultText = g_script.resultText;
    }
    return RP_OK;
}

} // namespace

void ResetProvider(const ProviderScript& script)
{
    std::lock_guard guard(g_lock);
    g_script = script;
    g_log = ProviderLog{};
    g_created.store(false);
    g_status.store(0);
    g_stopRequest.store(0);
    g_watchedRecord = nullptr;
    g_resultText.clear();
}

// Returns the live script, so changes a test makes take effect on later calls.
ProviderScript& Script()
{
    return g_script;
}

ProviderLog Log()
{
    std::lock_guard guard(g_lock);
    return g_log;
}

bool ProviderCreated()
{
    return g_created.load();
}

void WatchRecordDuringRuns(const tagAsrResult* record)
{
    std::lock_guard guard(g_lock);
    g_watchedRecord = record;
}

} // namespace scripted

using namespace scripted;

extern "C" {

int _rp_Create(const char* acousticModelPath, int timeoutA, int timeoutB, unsigned int maxDuration)
{
    std::lock_guard guard(g_lock);
    ++g_log.createCalls;
    // Every call is counted, but a second create is refused and keeps the arguments logged by the
    // first.
    if (g_created.load()) {
        return RP_ALREADY_CREATED;
    }
    g_log.acousticModel = acousticModelPath;
    g_log.timeoutA = timeoutA;
    g_log.timeoutB = timeoutB;
    g_log.maxDuration = maxDuration;
    g_created.store(true);
    return RP_OK;
}

int _rp_SetContext(char* contextList)
{
    std::lock_guard guard(g_lock);
    if (!g_created.load()) {
        return RP_NOT_CREATED;
    }
    g_log.contextLists.push_back(contextList);
    // Split and restore, as the provider does, to show the list is writable.
    for (char* place = contextList; *place != '\0'; ++place) {
        if (*place == '\n') {
            *place = '\0';
            *place = '\n';
        }
    }
    return g_script.setContextAnswer;
}

void _rp_Close()
{
    std::lock_guard guard(g_lock);
    // exchange makes only the close of a created provider count; further closes do nothing.
    if (g_created.exchange(false)) {
        ++g_log.closeCalls;
    }
}

void _rp_StopRecognition()
{
    // Only the first stop of a run acts: it sets the status at once, and the stop request makes
    // RunFor return early and Run keep the scripted result out.
    if (g_created.load() && g_stopRequest.load() == 0) {
        g_status.store(AsrStatusStopped);
        g_stopRequest.store(1);
    }
}

int _rp_GetResult(int* status, const char** text, int* contextCount)
{
    std::lock_guard guard(g_lock);
    if (!g_created.load()) {
        return RP_NOT_CREATED;
    }
    // A scripted failure code is returned before any output is written; null out-parameters are
    // skipped.
    if (g_script.getResultAnswer != RP_OK) {
        return g_script.getResultAnswer;
    }
    if (status != nullptr) {
        *status = g_status.load();
    }
    if (text != nullptr) {
        *text = g_resultText.c_str();
    }
    if (contextCount != nullptr) {
        *contextCount = g_script.contextCount;
    }
    return RP_OK;
}

int _rp_RecognizeWithMicrophone(unsigned long userValue, const char* wavPath, rp_MicrophoneCallback callback)
{
    if (!g_created.load()) {
        return RP_NOT_CREATED;
    }
    // Status and stop request are cleared before each microphone run so a stop from the last run
    // does not end this one.
    g_status.store(0);
    g_stopRequest.store(0);
    ProviderRun run;
    run.microphone = true;
    // A null wav path is logged apart from an empty one, since both are stored as an empty string.
    run.wavPathWasNull = wavPath == nullptr;
    run.wavPath = wavPath != nullptr ? wavPath : "";
    run.userValue = userValue;
    return Run(run, callback);
}

int _rp_RecognizeWithFile(const char* path)
{
    if (!g_created.load()) {
        return RP_NOT_CREATED;
    }
    ProviderRun run;
    run.microphone = false;
    // File runs get no microphone callback, so no events are played.
    run.file = path != nullptr ? path : "";
    return Run(run, nullptr);
}

int _rp_RecognizeWithMemory(const short*, int)
{
    // Only reports whether the provider is created; no run is logged.
    return g_created.load() ? RP_OK : RP_NOT_CREATED;
}

// The scripted provider keeps no files of the learner's.
int _rp_TakeFileNotice(tagFileNotice*)
{
    return 0;
}

} // extern "C"
