/*
 * A single front that runs speech recognition on a worker thread through the _rp_ provider calls.
 * Create stores the window and the two message ids, starts the worker if there is none, and opens
 * the provider. StartupAsr records a request by copying the file name, setting the busy flag and
 * waking the worker; an empty name means the microphone. The worker copies the request under the
 * lock, runs it, fills the shared result record, posts the result message and only then clears
 * busy. StopAsr repeats the provider stop until busy is 0; Close and the destructor stop, close
 * the provider and join the worker, in that order.
 */
#include "Voxrelay.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Audiscern.h"
#include "MyMutex.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"

namespace {

constexpr const char* kAcousticModelPath = "../data/acmod3_800_enu_gen_car_f16_v3_1_0.dat";
// These three values go to _rp_Create, in this order, after the model path.
constexpr int kNoSpeechTimeoutMs = 10000;
constexpr int kTrailingSilenceMs = 2000;
constexpr unsigned int kMaxDurationMs = 60000;
// StopAsr sleeps this long between its stop requests.
constexpr DWORD kPollMs = 10;

// Copies at most capacity - 1 characters; null copies nothing.
void CopyBounded(char* target, std::size_t capacity, const char* source)
{
    // The terminator is written first, so a null source leaves an empty string; capacity must be
    // at least 1.
    target[0] = '\0';
    if (source != nullptr) {
        // strncpy leaves no terminator when the source is capacity - 1 characters or longer, hence
        // the next line; with capacity 260 and a 300-character source, 259 characters are kept and
        // target[259] is set to 0.
        std::strncpy(target, source, capacity - 1);
        target[capacity - 1] = '\0';
    }
}

} // namespace

CVoxrelay* CVoxrelay::m_pInstance = nullptr;

CVoxrelay& CVoxrelay::Instance()
{
    // The first call creates the front; later calls return the same object until Destroy.
    if (m_pInstance == nullptr) {
        m_pInstance = new CVoxrelay;
    }
    return *m_pInstance;
}

void CVoxrelay::Destroy()
{
    delete m_pInstance;
    // Reset so that a later Instance builds a new front.
    m_pInstance = nullptr;
}

CVoxrelay::CVoxrelay()
    : m_pAsrResult(static_cast<tagAsrResult*>(std::calloc(1, sizeof(tagAsrResult)))),
      m_bBusy(0),
      m_hThread(nullptr),
      m_pMutex(new CMyMutex),
      m_hWnd(nullptr),
      m_uResultMsg(0),
      m_uMicEventMsg(0),
      m_szWavFileName{},
      m_szFileToRecognize{},
      m_bEndWorker(false),
      m_pWorkArrived(new platform::Event(false, false))
{
    // calloc zeroes the record, so status and text start empty; a failed allocation throws the way
    // new would.
    if (m_pAsrResult == nullptr) {
        throw std::bad_alloc();
    }
}

CVoxrelay::~CVoxrelay()
{
    // Stopping first leaves the worker idle, so closing the provider cannot interrupt a run, and
    // joining last lets the worker see the end flag.
    StopAsr();
    _rp_Close();
    EndWorker();
    {
        CMyMutexGuard guard(m_pMutex);
        m_bBusy = 0;
    }
    std::memset(m_pAsrResult, 0, sizeof(tagAsrResult));
    std::free(m_pAsrResult);
    delete m_pMutex;
    delete m_pWorkArrived;
}

int CVoxrelay::Create(HWND hWnd, unsigned int uResultMsg, unsigned int uMicEventMsg)
{
    m_hWnd = hWnd;
    m_uResultMsg = uResultMsg;
    m_uMicEventMsg = uMicEventMsg;
    // A second Create only replaces the window and message ids and calls _rp_Create again; the
    // running worker is kept.
    if (m_hThread == nullptr) {
        auto* thread = new platform::Thread;
        // Cleared before the start so that a worker started after EndWorker does not leave its
        // loop at once.
        m_bEndWorker.store(false);
        // When the thread cannot start, -1 is returned and _rp_Create is not called.
        if (!thread->Start([this] { s_ThreadProc(this); })) {
            delete thread;
            return -1;
        }
        m_hThread = thread;
    }
    _rp_Create(kAcousticModelPath, kNoSpeechTimeoutMs, kTrailingSilenceMs, kMaxDurationMs);
    return 0;
}

int CVoxrelay::SetContext(const char* contextList)
{
    // The provider writes into the list while it splits it.
    char copy[260];
    // A null list becomes empty, and a longer list is cut to 259 characters.
    CopyBounded(copy, sizeof copy, contextList);
    // RP_OK maps to 0, and any other provider answer maps to -1.
    return _rp_SetContext(copy) == RP_OK ? 0 : -1;
}

void CVoxrelay::set_wav_file_name(const char* path)
{
    // The lock is needed because the worker copies this name and clears it after each recognition.
    CMyMutexGuard guard(m_pMutex);
    CopyBounded(m_szWavFileName, sizeof m_szWavFileName, path);
}

void CVoxrelay::StartupAsr(const char* fileToRecognize)
{
    CMyMutexGuard guard(m_pMutex);
    // The request is dropped without notice when there is no worker or a run is already queued or
    // running.
    if (m_hThread == nullptr || m_bBusy != 0) {
        return;
    }
    // A null or empty name leaves the buffer empty, and the worker then takes the microphone
    // branch.
    CopyBounded(m_szFileToRecognize, sizeof m_szFileToRecognize, fileToRecognize);
    // Busy is set before the event, so the worker woken by the event finds the request.
    m_bBusy = 1;
    m_pWorkArrived->Set();
}

void CVoxrelay::StopAsr()
{
    for (;;) {
        // The provider forgets a stop request when a run begins, so the
        // request is repeated until the worker is idle.
        _rp_StopRecognition();
        int busy = 0;
        {
            CMyMutexGuard guard(m_pMutex);
            // A worker that has not yet copied the request then finds an empty file name and runs
            // the microphone branch, which the repeated stop ends.
            m_szFileToRecognize[0] = '\0';
            busy = m_bBusy;
        }
        if (busy == 0) {
            return;
        }
        platform::Sleep(kPollMs);
    }
}

tagAsrResult* CVoxrelay::GetAsrResult()
{
    // The worker zeroes and refills this record during each run without taking the lock.
    return m_pAsrResult;
}

void CVoxrelay::ClearAsrResult()
{
    // Only the status is cleared; the text and the context count stay as they were.
    m_pAsrResult->status = 0;
}

void CVoxrelay::Close()
{
    // This is the destructor's order; afterwards Create can start a new worker.
    StopAsr();
    _rp_Close();
    EndWorker();
}

int CVoxrelay::TakeFileNotice(tagFileNotice* notice)
{
    return _rp_TakeFileNotice(notice);
}

void CVoxrelay::EndWorker()
{
    // With no worker this returns at once, so calling Close a second time does nothing here.
    if (m_hThread == nullptr) {
        return;
    }
    // The flag is set before the wake, so the worker's loop test sees it once Wait returns; Join
    // completes before the thread object is deleted.
    m_bEndWorker.store(true);
    m_pWorkArrived->Set();
    m_hThread->Join();
    delete m_hThread;
    m_hThread = nullptr;
}

unsigned long CVoxrelay::s_ThreadProc(void* front)
{
    // A null context does nothing, and the result is always 0.
    if (front != nullptr) {
        static_cast<CVoxrelay*>(front)->ThreadProc();
    }
    return 0;
}

void CVoxrelay::s_RecognitionMicrophoneCallback(unsigned long userValue, EnumMicrophoneEvent event)
{
    // userValue carries the front pointer handed over at the microphone call; 0 is ignored.
    if (userValue == 0) {
        return;
    }
    const CVoxrelay* front = reinterpret_cast<const CVoxrelay*>(userValue);
    // The microphone event goes out as the WPARAM of the microphone message, with an LPARAM of 0.
    platform::PostMessage(front->m_hWnd, front->m_uMicEventMsg, static_cast<WPARAM>(event), 0);
}

void CVoxrelay::ThreadProc()
{
    // A wake with busy still 0 just loops back to the wait; the end flag is tested on every pass.
    while (!m_bEndWorker.load()) {
        bool busy = false;
        char fileToRecognize[260];
        char wavFileName[260];
        {
            CMyMutexGuard guard(m_pMutex);
            busy = m_bBusy != 0;
            if (busy) {
                // Copies taken under the lock let recognition run without holding it, so
                // StartupAsr and set_wav_file_name are not blocked meanwhile.
                std::memcpy(fileToRecognize, m_szFileToRecognize, sizeof fileToRecognize);
                std::memcpy(wavFileName, m_szWavFileName, sizeof wavFileName);
            }
        }
        if (!busy) {
            m_pWorkArrived->Wait(platform::INFINITE_WAIT);
            continue;
        }

        // Zeroed before each run, so when _rp_GetResult fails the record reads status 0 with empty
        // text.
        std::memset(m_pAsrResult, 0, sizeof(tagAsrResult));
        if (fileToRecognize[0] != '\0') {
            _rp_RecognizeWithFile(fileToRecognize);
        } else {
            // The wav name goes to the provider only when it is non-empty; otherwise null is
            // passed.
            _rp_RecognizeWithMicrophone(reinterpret_cast<unsigned long>(this),
                                        wavFileName[0] != '\0' ? wavFileName : nullptr,
                                        s_RecognitionMicrophoneCallback);
        }
        {
            CMyMutexGuard guard(m_pMutex);
            m_szWavFileName[0] = '\0'; // a name serves one recognition
        }

        int status = 0;
        int contextCount = 0;
        const char* text = nullptr;
        // The record is filled only when the provider answers RP_OK; the text is cut to fit the
        // record.
        if (_rp_GetResult(&status, &text, &contextCount) == RP_OK) {
            m_pAsrResult->status = status;
            m_pAsrResult->contextCount = contextCount;
            CopyBounded(m_pAsrResult->text, sizeof m_pAsrResult->text, text);
        }

        CMyMutexGuard guard(m_pMutex);
        // The result is posted only when busy is still 1.
        if (m_bBusy == 1) {
            m_szFileToRecognize[0] = '\0';
            // Posted before the front turns idle: once StopAsr has returned,
            // the message is queued and the caller can discard it.
            platform::PostMessage(m_hWnd, m_uResultMsg, 0, 0);
            m_bBusy = 0;
        }
    }
}
