#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Export.h"
#include "platform/Types.h"

namespace platform {
class Event;
}

// The recognition front: one process-wide object with a worker thread that
// runs one recognition at a time through the recognition provider and posts
// its end and its microphone events to the window given at creation.
//
// Every method is called on the caller's (GUI) thread; the worker loop and
// the microphone callback run on the worker thread. Every method works on a
// front that was never created: StartupAsr is then dropped, StopAsr and
// Close return at once and GetAsrResult lends the zeroed record.

// Status of the last recognition (tagAsrResult::status).
inline constexpr std::int32_t AsrStatusDone = 0;               // ended; the text may be empty
inline constexpr std::int32_t AsrStatusMaxDurationTimeout = 1; // time-out at or after the maximum duration
inline constexpr std::int32_t AsrStatusEngineError = 2;        // engine error, or the engine was torn down
inline constexpr std::int32_t AsrStatusStopped = 3;            // a stop was requested
inline constexpr std::int32_t AsrStatusTimeout = 4;            // time-out before the maximum duration

// wParam of the microphone-event message.
enum EnumMicrophoneEvent {
    MicBeginOfSpeech = 1,
    MicEndOfSpeech = 2,
    MicResultReady = 3,
    MicTimeout = 4,
};

// The result record that the front lends from its result message until the
// next recognition starts.
struct tagAsrResult {
    std::int32_t status;
    // One line "%d\t%s\n" (score, tab, words) per hypothesis, in the
    // engine's order; zero-terminated, at most 2047 characters.
    char text[2048];
    // Context pieces counted at the provider's last context setting.
    std::int32_t contextCount;
};

// A trouble with one of the learner's files that the speech side keeps
// (the speaker profile, the recordings), for the program to tell the learner.
enum EnumFileNoticeKind {
    FileNoticeProfileDamaged = 1,      // renamed aside to `path`; the engine started without a profile
    FileNoticeProfileLeftDamaged = 2,  // damaged, but could not be renamed aside (`error`); not written over
    FileNoticeProfileUnreadable = 3,   // `path` cannot be read (`error`); not written over
    FileNoticeProfileNotSaved = 4,     // `path` could not be written (`error`); the earlier profile stays
    FileNoticeRecordingNotSaved = 5,   // `path` could not be written (`error`); an earlier recording stays
};

struct tagFileNotice {
    std::int32_t kind;
    std::int32_t error; // an errno value, 0 when none
    char path[1024];    // as the program writes it, NUL-terminated
};

namespace platform {
class Thread;
}
class CMyMutex;

class QUORVELLAN_EXPORT CVoxrelay {
public:
    // Returns the front, creating it on the first call.
    static CVoxrelay& Instance();
    // Destroys the front, if there is one.
    static void Destroy();

    virtual ~CVoxrelay();

    // Starts the worker, then creates the provider (engine and capture
    // device) on the calling thread. 0, or -1 when the worker cannot be
    // started (the provider is then not created). Opening the capture device
    // can end the process.
    int Create(HWND hWnd, unsigned int uResultMsg, unsigned int uMicEventMsg);
    // Replaces the provider's contexts by the list (paths separated by "\n",
    // at most 259 characters are used). 0, or -1 when the provider refuses.
    // Only while no recognition runs: stop first.
    int SetContext(const char* contextList);
    // The file (at most 259 characters) that the next microphone
    // recognition writes the captured speech to; it serves one recognition.
    void set_wav_file_name(const char* path);
    // Requests one recognition of the file (NULL: the microphone). Dropped
    // while a recognition runs or when there is no worker.
    void StartupAsr(const char* fileToRecognize);
    // Stops the running recognition, if any, and returns when the worker is
    // idle; the stopped recognition's result message is queued by then.
    void StopAsr();
    tagAsrResult* GetAsrResult();
    // Sets the record's status to 0.
    void ClearAsrResult();
    // StopAsr, closes the provider and ends the worker.
    void Close();
    // Takes the oldest file notice of the provider not taken yet: 1, or 0
    // when there is none. Any thread; works without a front.
    static int TakeFileNotice(tagFileNotice* notice);

    static unsigned long s_ThreadProc(void* front);
    static void s_RecognitionMicrophoneCallback(unsigned long userValue, EnumMicrophoneEvent event);

private:
    CVoxrelay();
    CVoxrelay(const CVoxrelay&) = delete;
    CVoxrelay& operator=(const CVoxrelay&) = delete;

    void ThreadProc();
    void EndWorker();

    tagAsrResult* m_pAsrResult;
    int m_bBusy;
    platform::Thread* m_hThread;
    CMyMutex* m_pMutex;
    HWND m_hWnd;
    unsigned int m_uResultMsg;
    unsigned int m_uMicEventMsg;
    char m_szWavFileName[260];
    char m_szFileToRecognize[260];
    // Asks the worker to end when it is next idle.
    std::atomic<bool> m_bEndWorker;
    // Set when a recognition is asked for or the worker must end; the idle
    // worker sleeps on it instead of polling.
    platform::Event* m_pWorkArrived;

    static CVoxrelay* m_pInstance;
};
