/*
 * Drives the recognition front CVoxrelay against the scripted provider, mostly in virtual time.
 * Each test registers a MessageLog as the main window, creates the singleton front with a result
 * message and a microphone-event message, calls StartupAsr, StopAsr, Close or Destroy, then pumps
 * the queue. It checks what the window received and what the provider logged. A result reaches the
 * window as a posted message, while its text and status stay in the record that GetAsrResult
 * lends. SetUp installs virtual time, the queue and a fresh script before any front exists.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "ScriptedProvider.h"
#include "Voxrelay.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"

using namespace scripted;

namespace {

// The two message numbers handed to Create. In the shown runs a microphone message carries the
// event in wParam and a result message carries 0.
constexpr UINT kResultMessage = 4026;
constexpr UINT kMicEventMessage = 4027;

// The main window as the front sees it: a handle that notes what arrives.
class MessageLog : public platform::MessageHandler {
public:
    // Keeps only the message number and wParam, in arrival order, so a test can check that the
    // microphone events came before the result. lParam is ignored.
    LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        received.push_back({message, wParam});
        return 0;
    }
    struct Entry {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Entry> received;

    // A linear scan over everything received. For example, three microphone events and one result
    // give Count(kResultMessage) == 1.
    int Count(UINT message) const
    {
        int count = 0;
        for (const Entry& entry : received) {
            count += entry.message == message ? 1 : 0;
        }
        return count;
    }
};

class VoxrelayTest : public ::testing::Test {
protected:
    // Virtual time is switched on first, so the front's worker and the 200 ms scripted runs only
    // move on when a test pumps. ResetProvider() with no argument restores the default script: one
    // context and the five-thousand-tab result text.
    void SetUp() override
    {
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
        window = platform::RegisterWindowHandle(&log);
        ResetProvider();
    }
    // The singleton is destroyed while the window handle and queue still exist, because Destroy
    // can still queue a result, as the destroy test shows.
    void TearDown() override
    {
        CVoxrelay::Destroy();
        platform::UnregisterWindowHandle(window);
        platform::ShutdownMessageQueue();
        platform::UseVirtualTime(false);
    }

    // Uses EXPECT rather than ASSERT, so a failed Create is reported and the test still gets the
    // front reference.
    CVoxrelay& CreatedFront()
    {
        CVoxrelay& front = CVoxrelay::Instance();
        EXPECT_EQ(front.Create(window, kResultMessage, kMicEventMessage), 0);
        return front;
    }
    // Counts result messages still waiting in the queue, not yet dispatched to the log. This shows
    // that StopAsr, Close or Destroy queued the result before returning, with no pumping in
    // between.
    int QueuedResults() const { return platform::CountQueuedMessages(window, kResultMessage); }

    MessageLog log;
    HWND window = nullptr;
};

} // namespace

// Create starts the provider exactly once, with a fixed model path and the timeouts 10000, 2000
// and 60000.
TEST_F(VoxrelayTest, CreateStartsTheProviderWithTheShippedModelAndTimes)
{
    CreatedFront();
    const ProviderLog provider = Log();
    EXPECT_EQ(provider.createCalls, 1);
    EXPECT_EQ(provider.acousticModel, "../data/acmod3_800_enu_gen_car_f16_v3_1_0.dat");
    EXPECT_EQ(provider.timeoutA, 10000);
    EXPECT_EQ(provider.timeoutB, 2000);
    EXPECT_EQ(provider.maxDuration, 60000u);
}

// Without Create every call is a no-op: no run, no message. GetAsrResult still returns a readable
// record with status 0, empty text and no contexts.
TEST_F(VoxrelayTest, AFrontThatWasNeverCreatedDoesNothingAndLendsAZeroedRecord)
{
    CVoxrelay& front = CVoxrelay::Instance();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(500);
    front.StopAsr();
    front.Close();
    EXPECT_EQ(log.Count(kResultMessage), 0);
    EXPECT_TRUE(Log().runs.empty());
    const tagAsrResult* record = front.GetAsrResult();
    EXPECT_EQ(record->status, 0);
    EXPECT_STREQ(record->text, "");
    EXPECT_EQ(record->contextCount, 0);
    CVoxrelay::Destroy();
    CVoxrelay::Destroy(); // nothing left to destroy
}

// The run lasts 200 ms, so 1000 ms of pumping lets it finish. The three scripted events arrive
// first and one result follows, and the record then holds the scripted text, status and context
// count.
TEST_F(VoxrelayTest, ARecognitionPostsItsMicrophoneEventsAndOneResult)
{
    Script().microphoneEvents = {MicBeginOfSpeech, MicEndOfSpeech, MicResultReady};
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);

    ASSERT_EQ(log.received.size(), 4u);
    EXPECT_EQ(log.received[0].message, kMicEventMessage);
    EXPECT_EQ(log.received[0].wParam, static_cast<WPARAM>(MicBeginOfSpeech));
    EXPECT_EQ(log.received[1].wParam, static_cast<WPARAM>(MicEndOfSpeech));
    EXPECT_EQ(log.received[2].wParam, static_cast<WPARAM>(MicResultReady));
    EXPECT_EQ(log.received[3].message, kResultMessage);
    EXPECT_EQ(log.received[3].wParam, 0u);
    EXPECT_STREQ(front.GetAsrResult()->text, "5000\tnice to meet you\n");
    EXPECT_EQ(front.GetAsrResult()->status, 0);
    EXPECT_EQ(front.GetAsrResult()->contextCount, 1);
    ASSERT_EQ(Log().runs.size(), 1u);
    // The front hands its own address to the provider as the run's user value. The callback test
    // below shows that a user value of 0 finds no front.
    EXPECT_EQ(Log().runs[0].userValue, reinterpret_cast<unsigned long>(&front));
}

// After 50 ms the microphone run is underway. The file request made during it is dropped rather
// than kept for later, so only one run and one result exist.
TEST_F(VoxrelayTest, ARequestWhileBusyIsDropped)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(50); // the run has begun
    front.StartupAsr("../data/other.wav");
    platform::PumpMessagesFor(1000);
    EXPECT_EQ(log.Count(kResultMessage), 1);
    ASSERT_EQ(Log().runs.size(), 1u);
    EXPECT_TRUE(Log().runs[0].microphone);
}

// Even with no pumping the run has already begun when StopAsr is called. StopAsr leaves status
// AsrStatusStopped with empty text and exactly one result waiting.
TEST_F(VoxrelayTest, StopRightAfterStartupEndsThatRecognitionAsStopped)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    front.StopAsr();
    // The run began and was stopped; its result message is already queued.
    ASSERT_EQ(Log().runs.size(), 1u);
    EXPECT_EQ(QueuedResults(), 1);
    EXPECT_EQ(front.GetAsrResult()->status, AsrStatusStopped);
    EXPECT_STREQ(front.GetAsrResult()->text, "");
}

// StopAsr returns only after the result is queued. Pumping afterwards delivers that single result,
// and the run's end adds no second one.
TEST_F(VoxrelayTest, AStoppedRunningRecognitionHasQueuedItsResultWhenStopReturns)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(50);
    ASSERT_EQ(Log().runs.size(), 1u);
    front.StopAsr();
    EXPECT_EQ(QueuedResults(), 1);
    EXPECT_EQ(front.GetAsrResult()->status, AsrStatusStopped);
    platform::PumpMessagesFor(500);
    EXPECT_EQ(log.Count(kResultMessage), 1);
}

// A stop that comes before the worker has begun the file run produces a logged microphone run, not
// a file run.
TEST_F(VoxrelayTest, AFileRequestNotYetBegunBecomesAStoppedMicrophoneRun)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr("../data/speech.wav");
    front.StopAsr();
    ASSERT_EQ(Log().runs.size(), 1u);
    EXPECT_TRUE(Log().runs[0].microphone);
    EXPECT_EQ(front.GetAsrResult()->status, AsrStatusStopped);
}

// Left alone, a file request becomes a non-microphone run that carries the given path.
TEST_F(VoxrelayTest, AFileRequestRecognisesTheFile)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr("../data/speech.wav");
    platform::PumpMessagesFor(1000);
    ASSERT_EQ(Log().runs.size(), 1u);
    EXPECT_FALSE(Log().runs[0].microphone);
    EXPECT_EQ(Log().runs[0].file, "../data/speech.wav");
    EXPECT_EQ(log.Count(kResultMessage), 1);
}

// The four runs show which requests receive the wav name. Run 0 receives it. Run 1 gets a null
// path because the name was used up. Run 2 is the file request, which also used up the second
// name. Run 3 is null again.
TEST_F(VoxrelayTest, AWavNameServesOneRecognition)
{
    CVoxrelay& front = CreatedFront();
    front.set_wav_file_name("../data/user_records/1.wav");
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);

    front.set_wav_file_name("../data/user_records/2.wav");
    front.StartupAsr("../data/speech.wav"); // the file route clears the name too
    platform::PumpMessagesFor(1000);
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);

    const ProviderLog provider = Log();
    ASSERT_EQ(provider.runs.size(), 4u);
    EXPECT_EQ(provider.runs[0].wavPath, "../data/user_records/1.wav");
    EXPECT_TRUE(provider.runs[1].wavPathWasNull);
    EXPECT_FALSE(provider.runs[2].microphone);
    EXPECT_TRUE(provider.runs[3].wavPathWasNull);
}

// The path is 8 + 300 = 308 characters. The context list, the wav name and the file path each
// reach the provider cut to their first 259.
TEST_F(VoxrelayTest, LongStringsKeepTheirFirst259Characters)
{
    const std::string longPath = "../data/" + std::string(300, 'p');
    const std::string kept = longPath.substr(0, 259);
    CVoxrelay& front = CreatedFront();

    EXPECT_EQ(front.SetContext(longPath.c_str()), 0);
    front.set_wav_file_name(longPath.c_str());
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    front.StartupAsr(longPath.c_str());
    platform::PumpMessagesFor(1000);

    const ProviderLog provider = Log();
    ASSERT_EQ(provider.contextLists.size(), 1u);
    EXPECT_EQ(provider.contextLists[0], kept);
    ASSERT_EQ(provider.runs.size(), 2u);
    EXPECT_EQ(provider.runs[0].wavPath, kept);
    EXPECT_EQ(provider.runs[1].file, kept);
}

// The provider's answer 0 passes through as 0. A nonzero answer, here 3, comes back from
// SetContext as -1.
TEST_F(VoxrelayTest, SetContextAnswersMinusOneWhenTheProviderRefuses)
{
    CVoxrelay& front = CreatedFront();
    EXPECT_EQ(front.SetContext("../data/context/zel_1.fcf"), 0);
    Script().setContextAnswer = 3;
    EXPECT_EQ(front.SetContext("../data/context/missing.fcf"), -1);
}

// WatchRecordDuringRuns samples the record inside the second run, where it reads status 0 and
// empty text. So the first result is cleared when the run begins, before the new text and
// AsrStatusTimeout are written at its end.
TEST_F(VoxrelayTest, ASecondRecognitionClearsTheFirstResultWhenItBegins)
{
    CVoxrelay& front = CreatedFront();
    WatchRecordDuringRuns(front.GetAsrResult());
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    ASSERT_STREQ(front.GetAsrResult()->text, "5000\tnice to meet you\n");

    Script().resultText = "4100\twhere are you from\n";
    Script().statusAtEnd = AsrStatusTimeout;
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    EXPECT_EQ(Log().statusSeenDuringRun, 0);
    EXPECT_EQ(Log().textSeenDuringRun, "");
    EXPECT_STREQ(front.GetAsrResult()->text, "4100\twhere are you from\n");
    EXPECT_EQ(front.GetAsrResult()->status, AsrStatusTimeout);
    EXPECT_EQ(log.Count(kResultMessage), 2);
}

// With the result fetch failing (answer 2), the record keeps the clearing done at run start:
// status 0, empty text, no contexts. A result message is still posted, so two arrive in all.
TEST_F(VoxrelayTest, AFailedResultFetchLeavesTheRecordCleared)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    Script().getResultAnswer = 2;
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    EXPECT_EQ(front.GetAsrResult()->status, 0);
    EXPECT_STREQ(front.GetAsrResult()->text, "");
    EXPECT_EQ(front.GetAsrResult()->contextCount, 0);
    EXPECT_EQ(log.Count(kResultMessage), 2);
}

// Only the status returns to 0. The text of the last result stays readable.
TEST_F(VoxrelayTest, ClearAsrResultResetsOnlyTheStatus)
{
    Script().statusAtEnd = AsrStatusMaxDurationTimeout;
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(1000);
    ASSERT_EQ(front.GetAsrResult()->status, AsrStatusMaxDurationTimeout);
    front.ClearAsrResult();
    EXPECT_EQ(front.GetAsrResult()->status, 0);
    EXPECT_STREQ(front.GetAsrResult()->text, "5000\tnice to meet you\n");
}

// Close during a run stops it first. The stopped result is queued and the provider is closed once
// and marked not created. The worker is gone afterwards, so the next request yields neither a run
// nor a message.
TEST_F(VoxrelayTest, CloseStopsClosesTheProviderAndEndsTheWorker)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(50);
    front.Close();
    EXPECT_EQ(Log().closeCalls, 1);
    EXPECT_FALSE(ProviderCreated());
    EXPECT_EQ(QueuedResults(), 1);
    EXPECT_EQ(front.GetAsrResult()->status, AsrStatusStopped);

    front.StartupAsr(nullptr); // no worker any more: dropped
    platform::PumpMessagesFor(1000);
    EXPECT_EQ(Log().runs.size(), 1u);
    EXPECT_EQ(log.Count(kResultMessage), 1);
}

// Destroy goes through the same stop and close path, so the running recognition still leaves one
// queued result.
TEST_F(VoxrelayTest, DestroyWhileARecognitionRunsStopsItFirst)
{
    CVoxrelay& front = CreatedFront();
    front.StartupAsr(nullptr);
    platform::PumpMessagesFor(50);
    CVoxrelay::Destroy();
    EXPECT_EQ(Log().closeCalls, 1);
    EXPECT_EQ(QueuedResults(), 1);
}

// A callback with user value 0 and the thread procedure with a null argument both return without
// posting anything. The thread procedure answers 0.
TEST_F(VoxrelayTest, TheMicrophoneCallbackIgnoresAMissingFront)
{
    CVoxrelay::s_RecognitionMicrophoneCallback(0, MicBeginOfSpeech);
    EXPECT_EQ(CVoxrelay::s_ThreadProc(nullptr), 0u);
    platform::PumpMessagesFor(100);
    EXPECT_TRUE(log.received.empty());
}

// Voluntary context switches act as a count of wake-ups. Fewer than 10 over 500 ms of real time
// shows the idle worker blocks rather than polls.
TEST_F(VoxrelayTest, AnIdleWorkerSleepsUntilARequestComesInsteadOfPolling)
{
    // Real time: a worker that polled would wake the process every few
    // milliseconds; one that waits for a request does not wake at all.
    platform::UseVirtualTime(false);
    CVoxrelay& front = CreatedFront();
    platform::Sleep(50); // the worker reaches its wait
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    platform::Sleep(500);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 10);

    front.StartupAsr(nullptr); // and a request still wakes it at once
    // Waits in 5 ms steps, for at most 5000 ms, until the provider has logged the run.
    for (int waited = 0; waited < 5000 && Log().runs.empty(); waited += 5) {
        platform::Sleep(5);
    }
    EXPECT_EQ(Log().runs.size(), 1u);
    // In real time as well, Close queues the stopped run's result before it returns.
    front.Close();
    EXPECT_EQ(QueuedResults(), 1);
}
