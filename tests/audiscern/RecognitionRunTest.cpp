/*
 * Runs recognitions through the provider against scripted advances of the audio chain and checks
 * several things: what each run prints, what it tells the front through the microphone callback,
 * the status and result text it leaves, and what it writes to disk. Each AdvanceStep gives an
 * event mask, a time in milliseconds that the printed lines repeat, a stop reason and a fourth
 * field. RecognitionRunTest creates the provider before every test, so each run starts with an
 * empty call log. NoteMicrophoneEvent records every callback, and file runs and notices are
 * checked through the fixture's helpers.
 */
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "ByteFields.h"
#include "ChildProcess.h"
#include "ProviderFixture.h"
#include "ProviderState.h"
#include "WavRecording.h"

using namespace scripted;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// Filled by NoteMicrophoneEvent. SetUp clears the event list and the stop flag for each test.
// g_lastUserValue is not cleared, and is only checked after a run that passes 42.
std::vector<int> g_microphoneEvents;
unsigned long g_lastUserValue = 0;
bool g_stopAtBeginOfSpeech = false;

// The callback given to every microphone run. It records the user value and the event, and on
// request it asks for a stop from inside the callback at the start of speech.
void NoteMicrophoneEvent(unsigned long userValue, EnumMicrophoneEvent microphoneEvent)
{
    g_lastUserValue = userValue;
    g_microphoneEvents.push_back(microphoneEvent);
    if (microphoneEvent == MicBeginOfSpeech && g_stopAtBeginOfSpeech) {
        _rp_StopRecognition();
    }
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        // rfind with position 0 matches only when the line begins with prefix.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

class RecognitionRunTest : public ProviderFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must come first, because it resets the doubles and writes the model file
        // that CreateQuietly loads.
        ProviderFixture::SetUp();
        g_microphoneEvents.clear();
        g_stopAtBeginOfSpeech = false;
        CreateQuietly();
    }

    // A microphone run over the scripted advances; its standard output.
    std::string Run(std::deque<AdvanceStep> steps, const char* wavPath = nullptr, int* answer = nullptr)
    {
        Script().advances = std::move(steps);
        // Output is captured only around the run, so the lines printed by the provider and by
        // callbacks during it are all included.
        testing::internal::CaptureStdout();
        const int result = _rp_RecognizeWithMicrophone(42, wavPath, NoteMicrophoneEvent);
        if (answer != nullptr) {
            *answer = result;
        }
        return testing::internal::GetCapturedStdout();
    }
    std::string ResultText()
    {
        const char* text = nullptr;
        // ResultText and Status both expect RP_OK, so they are only meaningful while the provider
        // is still created.
        EXPECT_EQ(_rp_GetResult(nullptr, &text, nullptr), RP_OK);
        return text != nullptr ? text : "";
    }
    int Status()
    {
        int status = -1;
        EXPECT_EQ(_rp_GetResult(&status, nullptr, nullptr), RP_OK);
        return status;
    }
};

// events is the mask of a single advance. lines holds the expected Receiving, Abnormal and Signal
// lines, grouped in that order. microphoneEvents holds the callbacks expected, in order.
struct DispatchCase {
    std::uint32_t events;
    std::vector<std::string> lines;
    std::vector<int> microphoneEvents;
};

class DispatchTest : public RecognitionRunTest, public ::testing::WithParamInterface<DispatchCase> {};

} // namespace

TEST_P(DispatchTest, PrintsEachEventAndTellsTheFront)
{
    const DispatchCase& param = GetParam();
    // A single advance at 120 ms, ending the utterance, carries the case's mask.
    const std::string output = Run({{param.events, 120, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    // Lines are gathered by prefix group, so the expected list gives every Receiving line first,
    // then Abnormal, then Signal, whatever their interleaving in the output.
    std::vector<std::string> lines = LinesStartingWith(output, "Receiving");
    for (const std::string& extra : LinesStartingWith(output, "Abnormal")) {
        lines.push_back(extra);
    }
    for (const std::string& extra : LinesStartingWith(output, "Signal")) {
        lines.push_back(extra);
    }
    EXPECT_EQ(lines, param.lines);
    EXPECT_EQ(g_microphoneEvents, param.microphoneEvents);
}

// 0x800 prints nothing and reaches no callback. Unhandled bits are printed together in
// hexadecimal, as 0x80000 shows. TS_FX and TS_REC both tell the front MicEndOfSpeech. With several
// bits set, BOS, TS_FX and STOP_AUDIOIN print in that fixed order.
INSTANTIATE_TEST_SUITE_P(
    Events, DispatchTest,
    ::testing::Values(
        DispatchCase{0x1, {"Receiving event LH_AUDIOCHAIN_EVENT_BOS at time 120 ms."}, {MicBeginOfSpeech}},
        DispatchCase{0x800, {}, {}},
        DispatchCase{0x80000, {"Receiving unhandled event(s) 0x80000 at time 120 ms."}, {}},
        DispatchCase{0x1000, {"Receiving event LH_AUDIOCHAIN_EVENT_NO_SPEECH at time 120 ms."}, {}},
        DispatchCase{0x2, {"Receiving event LH_AUDIOCHAIN_EVENT_TS_FX at time 120 ms."}, {MicEndOfSpeech}},
        DispatchCase{0x4, {"Receiving event LH_AUDIOCHAIN_EVENT_TS_REC at time 120 ms."}, {MicEndOfSpeech}},
        DispatchCase{0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x4000,
                     {"Receiving event LH_AUDIOCHAIN_EVENT_FRAME_AVAILABLE at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_INTERNAL at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_FRAMEAVAILABLE at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_WASEMPTY at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_ISFULL at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_END_OF_PASS at time 120 ms."},
                     {}},
        // In the order of handling, whatever the bits' order.
        DispatchCase{0x8000 | 0x2 | 0x1 | 0x40000,
                     {"Receiving event LH_AUDIOCHAIN_EVENT_BOS at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_TS_FX at time 120 ms.",
                      "Receiving event LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN at time 120 ms.",
                      "Receiving unhandled event(s) 0x40000 at time 120 ms."},
                     {MicBeginOfSpeech, MicEndOfSpeech}},
        DispatchCase{0x2000,
                     {"Receiving event LH_AUDIOCHAIN_EVENT_FX_TIMER at time 120 ms.",
                      "Signal level: -20dB, SNR: 35dB at time 480ms."},
                     {}}));

TEST_F(RecognitionRunTest, AGainRequestSetsTheRequestedGain)
{
    // A gain request at 40 ms leads to exactly one lh_FxSetGain call.
    const std::string output = Run({{0x10, 40, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_EQ(LinesStartingWith(output, "Receiving"),
              std::vector<std::string>{"Receiving event LH_AUDIOCHAIN_EVENT_FX_GAINREQUEST at time 40 ms."});
    EXPECT_EQ(CallsNamed("lh_FxSetGain"), std::vector<std::string>{"lh_FxSetGain 0x00004000"});
}

TEST_F(RecognitionRunTest, AbnormalConditionsPrintTheirLine)
{
    // Conditions 1 to 6 each print their own line, and 9 prints none. The condition is set before
    // each run, and the 0x20 advance makes the provider report it.
    const std::vector<std::pair<std::uint32_t, std::string>> conditions = {
        {1, "Abnormal condition: LH_FX_BADSNR."},       {2, "Abnormal condition: LH_FX_OVERLOAD."},
        {3, "Abnormal condition: LH_FX_TOOQUIET."},     {4, "Abnormal condition: LH_FX_NOSIGNAL."},
        {5, "Abnormal condition: LH_FX_POORMIC."},      {6, "Abnormal condition: LH_FX_NOLEADINGSILENCE."},
        {9, ""}};
    for (const auto& [condition, line] : conditions) {
        Script().abnormalCondition = condition;
        const std::string output = Run({{0x20, 40, LH_STOPREASON_END_OF_UTTERANCE, 0}});
        const std::vector<std::string> printed = LinesStartingWith(output, "Abnormal");
        EXPECT_EQ(printed, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line}) << condition;
    }
}

TEST_F(RecognitionRunTest, ATimeOutSetsTheStatusByItsTime)
{
    // The status depends on the advance time, with boundaries matching the 10000 and 60000 the
    // fixture's Create passes. 60000 and 61000 give AsrStatusMaxDurationTimeout, 12000 and 10001
    // give AsrStatusTimeout, and 10000 or 8000 leave 0. Every case tells the front MicTimeout and
    // prints the stop line.
    const std::vector<std::pair<std::uint32_t, int>> cases = {
        {60000, AsrStatusMaxDurationTimeout}, {61000, AsrStatusMaxDurationTimeout}, {12000, AsrStatusTimeout},
        {10001, AsrStatusTimeout},            {10000, 0},                          {8000, 0}};
    for (const auto& [time, status] : cases) {
        // The events are cleared per case, since SetUp clears them only once for the whole loop.
        g_microphoneEvents.clear();
        const std::string output = Run({{LH_AUDIOCHAIN_EVENT_TIMEOUT, time, LH_STOPREASON_TIMEOUT, 0}});
        EXPECT_EQ(Status(), status) << time;
        EXPECT_EQ(g_microphoneEvents, std::vector<int>{MicTimeout}) << time;
        EXPECT_NE(output.find("Recognition stopped because timeout occurred.\n"), std::string::npos);
    }
}

TEST_F(RecognitionRunTest, ResultLinesFollowTheEnginesOrder)
{
    // Each hypothesis becomes "score TAB text LF" in the engine's order, and the printed table
    // numbers them from 0.
    Script().hypotheses = {{5000, "good morning"}, {4200, "good evening", "zel_1/2"}, {300, "good night", "zel_1/3"}};
    const std::string output = Run({{LH_AUDIOCHAIN_EVENT_RESULT, 1500, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_EQ(ResultText(), "5000\tgood morning\n4200\tgood evening\n300\tgood night\n");
    EXPECT_EQ(g_microphoneEvents, std::vector<int>{MicResultReady});
    EXPECT_NE(output.find(" __________RESULT_____________________________\n"
                          "|        |        |\n"
                          "| result | confi- | result string [start rule]\n"
                          "| number | dence  |\n"
                          "|________|________|___________________________\n"
                          "|        |        |\n"
                          "|      0 |   5000 | 'good morning' [zel_1/1]\n"
                          "|      1 |   4200 | 'good evening' [zel_1/2]\n"
                          "|      2 |    300 | 'good night' [zel_1/3]\n"
                          "|________|________|___________________________\n\n"),
              std::string::npos);
    // Words and hypothesis are fetched once per hypothesis, and the result object is closed
    // exactly once.
    EXPECT_EQ(CountCalls("lh_NBestResultReturnWords"), 3);
    EXPECT_EQ(CountCalls("lh_NBestResultReturnHypothesis"), 3);
    EXPECT_EQ(CountCalls("lh_ObjClose"), 1); // the result
}

TEST_F(RecognitionRunTest, AResultWithoutHypothesesLeavesTheTextEmpty)
{
    // A result with no hypothesis still prints the table's header and footer, and leaves the text
    // empty.
    const std::string output = Run({{LH_AUDIOCHAIN_EVENT_RESULT, 900, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_EQ(ResultText(), "");
    EXPECT_NE(output.find("| result | confi- |"), std::string::npos);
    EXPECT_NE(output.find("|________|________|___________________________\n\n"), std::string::npos);
}

TEST_F(RecognitionRunTest, LongLinesAndLongResultsAreCut)
{
    // Each line is cut to 1023 characters: "9000\t" takes 5, which leaves 1018 'a'. Two cut lines
    // fill indexes 0 to 2045, and the text stops at 2047 characters, so the third line contributes
    // only its first character.
    Script().hypotheses = {{9000, std::string(1500, 'a')}, {8000, std::string(1500, 'b')}, {7000, "c"}};
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 900, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    const std::string text = ResultText();
    ASSERT_EQ(text.size(), 2047u);
    EXPECT_EQ(text.substr(0, 5), "9000\t");
    EXPECT_EQ(text[1022], 'a'); // each line was cut to 1023 characters, without its line feed
    EXPECT_EQ(text.substr(1023, 5), "8000\t");
    EXPECT_EQ(text[2045], 'b');
    EXPECT_EQ(text[2046], '7'); // the third line did not fit
}

TEST_F(RecognitionRunTest, TheRecordingIsWrittenWhenTheResultComesAfterCaptureStopped)
{
    int answer = -1;
    // Frames are handed out at the BOS step, capture stops at 2060 ms, and the result comes in a
    // later advance at 2080 ms. The folder does not exist yet, but the run still answers RP_OK.
    const std::string output = Run({{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1},
                                    {LH_AUDIOCHAIN_EVENT_TS_FX | LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 2060, 0, 0},
                                    {LH_AUDIOCHAIN_EVENT_RESULT, 2080, LH_STOPREASON_END_OF_UTTERANCE, 0}},
                                   "../data/user_records/attempt.wav", &answer);
    EXPECT_EQ(answer, RP_OK);
    EXPECT_NE(output.find("Stopping AudioIn\n"), std::string::npos);
    const auto path = tree.Data() / "user_records" / "attempt.wav";
    std::filesystem::create_directories(path.parent_path());
    // The folder did not exist: nothing could be written. Again, with it.
    EXPECT_FALSE(std::filesystem::exists(path));
    ForgetCalls();
    Run({{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1},
         {LH_AUDIOCHAIN_EVENT_TS_FX | LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 2060, 0, 0},
         {LH_AUDIOCHAIN_EVENT_RESULT, 2080, LH_STOPREASON_END_OF_UTTERANCE, 0}},
        "../data/user_records/attempt.wav");
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string wav = ReadWholeFile(path);
    // Two frames of 320 samples at 2 bytes each: 1280 bytes.
    const std::uint32_t dataLength = 2 * 320 * 2; // two frames were handed out
    ASSERT_EQ(wav.size(), kWavRecordingHeaderBytes + dataLength);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size is the file size less 8. The header is 46 bytes, since data begins after the
    // data length at offset 42, so 46 + 1280 - 8 = 1318 = dataLength + 38.
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 4, 4), dataLength + 38);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // An 18-byte fmt chunk: format 1, one channel, 16000 Hz, 32000 bytes a second (16000 × 2),
    // block of 2, 16 bits, then a zero extra-size field.
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 16, 4), 18u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 20, 2), 1u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 22, 2), 1u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 24, 4), 16000u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 28, 4), 32000u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 32, 2), 2u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 34, 2), 16u);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 36, 2), 0u);
    EXPECT_EQ(wav.substr(38, 4), "data");
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 42, 4), dataLength);
    EXPECT_EQ(testsupport::LittleEndianAt(wav, 46, 2), 100u); // the first sample of the first frame
}

// A recording takes the place of the earlier one only whole: a link at its
// name is not written through, and a write that fails (a full disk) leaves
// the earlier recording and tells why; so does a file where the folder of
// recordings should be.
TEST_F(RecognitionRunTest, ARecordingIsWrittenFreshAndAFailedOneLeavesTheEarlierOne)
{
    namespace fs = std::filesystem;
    const std::deque<AdvanceStep> attempt = {{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1},
                                             {LH_AUDIOCHAIN_EVENT_TS_FX | LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 2060, 0, 0},
                                             {LH_AUDIOCHAIN_EVENT_RESULT, 2080, LH_STOPREASON_END_OF_UTTERANCE, 0}};
    const fs::path folder = tree.Data() / "user_records";
    const fs::path recording = folder / "attempt.wav";
    fs::create_directories(folder);
    TakeFileNotices();

    const fs::path outside = tree.Root() / "outside";
    WriteWholeFile(outside, "not ours");
    // A link at the recording's own name, pointing outside the tree. The run must replace the link
    // with a file and leave the outside text alone, with no notice.
    fs::create_symlink(outside, recording);
    Run(attempt, "../data/user_records/attempt.wav");
    EXPECT_EQ(ReadWholeFile(outside), "not ours");
    EXPECT_FALSE(fs::is_symlink(recording));
    EXPECT_EQ(ReadWholeFile(recording).substr(0, 4), "RIFF");
    EXPECT_TRUE(TakeFileNotices().empty());

    WriteWholeFile(recording, "the earlier attempt");
    // Under a 200-byte file size limit, the 1326-byte recording (46 + 1280) cannot be written. The
    // notice carries the path exactly as the run was given it.
    const std::string told = testsupport::RunWithFileSizeLimit(200, [this, &attempt] {
        Run(attempt, "../data/user_records/attempt.wav");
        std::string notes;
        for (const FileNotice& notice : TakeFileNotices()) {
            notes += std::to_string(notice.kind) + " " + std::to_string(notice.error) + " " + notice.path + "\n";
        }
        return notes;
    });
    EXPECT_EQ(told, std::to_string(FileNoticeRecordingNotSaved) + " " + std::to_string(EFBIG) +
                        " ../data/user_records/attempt.wav\n");
    EXPECT_EQ(ReadWholeFile(recording), "the earlier attempt");
    // The folder may hold only the earlier recording, so no partly written file stays behind.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path(), recording) << "nothing left behind";
    }

    fs::remove_all(folder);
    // A plain file now sits where the folder should be. Three runs must all leave it untouched and
    // give a single ENOTDIR notice.
    WriteWholeFile(folder, "a file in the folder's place");
    for (int again = 0; again < 3; ++again) {
        Run(attempt, "../data/user_records/attempt.wav");
    }
    const std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u) << "one trouble, not one per attempt";
    EXPECT_EQ(notices[0].kind, FileNoticeRecordingNotSaved);
    EXPECT_EQ(notices[0].error, ENOTDIR);
    EXPECT_EQ(ReadWholeFile(folder), "a file in the folder's place");
}

TEST_F(RecognitionRunTest, NoRecordingForAResultWithOrBeforeTheStopOfCapture)
{
    std::filesystem::create_directories(tree.Data() / "user_records");
    // No file is written when the result comes in the same advance as the stop of capture, when it
    // comes before the stop, or when the path is empty. The stored name is empty afterwards.
    Run({{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1},
         {LH_AUDIOCHAIN_EVENT_RESULT | LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 2060, LH_STOPREASON_END_OF_UTTERANCE, 0}},
        "../data/user_records/same.wav");
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 60, 0, 0},
         {LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 2060, LH_STOPREASON_END_OF_UTTERANCE, 0}},
        "../data/user_records/before.wav");
    Run({{LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 60, 0, 0},
         {LH_AUDIOCHAIN_EVENT_RESULT, 2060, LH_STOPREASON_END_OF_UTTERANCE, 0}},
        "");
    EXPECT_TRUE(std::filesystem::is_empty(tree.Data() / "user_records"));
    EXPECT_EQ(ProviderState().wavName[0], '\0');
}

TEST_F(RecognitionRunTest, AStopRequestBreaksTheRunAtTheNextAdvance)
{
    // The callback asks for a stop at the start of speech. The next advance breaks the audio
    // source once, and its TS_FX events are never dispatched. The run still answers RP_OK with
    // AsrStatusStopped. Every frame handed out is returned, and capture is stopped while the
    // device stays open.
    g_stopAtBeginOfSpeech = true;
    int answer = -1;
    const std::string output = Run({{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1},
                                    {LH_AUDIOCHAIN_EVENT_TS_FX, 2000, 0, 0},
                                    {LH_AUDIOCHAIN_EVENT_RESULT, 2020, LH_STOPREASON_END_OF_UTTERANCE, 0}},
                                   nullptr, &answer);
    EXPECT_EQ(answer, RP_OK);
    EXPECT_EQ(Status(), AsrStatusStopped);
    EXPECT_EQ(CountCalls("lh_AudioSourceBreak"), 1);
    EXPECT_EQ(output.find("TS_FX"), std::string::npos); // the last advance's events are not dispatched
    EXPECT_EQ(FramesHandedOut(), FramesReturned());
    EXPECT_FALSE(CaptureRunning());
    EXPECT_EQ(CountCalls("audioin_Close"), 0);
    EXPECT_EQ(g_lastUserValue, 42u);
}

TEST_F(RecognitionRunTest, AMicrophoneRunForgetsAStopRequestedBeforeIt)
{
    // A stop asked for while no run is going sets the status to stopped. The next microphone run
    // starts again at status 0 and never breaks the source.
    _rp_StopRecognition();
    EXPECT_EQ(Status(), AsrStatusStopped);
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 60, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_EQ(Status(), 0);
    EXPECT_EQ(CountCalls("lh_AudioSourceBreak"), 0);
}

TEST_F(RecognitionRunTest, ACaptureFailureClosesTheDeviceForTheEnginesLife)
{
    // When capture cannot start, the device is closed, and it stays closed. The second run fails
    // as well, with a different capture error, even though start now answers OK.
    Script().captureStartAnswer = AUDIOIN_ERROR_START;
    int answer = -1;
    std::string output = Run({}, nullptr, &answer);
    EXPECT_EQ(answer, RP_FAILURE);
    EXPECT_NE(output.find("Audioin generated the following error:\n capture error 1017\n"), std::string::npos);
    EXPECT_EQ(CountCalls("audioin_Close"), 1);

    Script().captureStartAnswer = AUDIOIN_OK;
    output = Run({}, nullptr, &answer);
    EXPECT_EQ(answer, RP_FAILURE);
    EXPECT_NE(output.find("capture error 1001"), std::string::npos);
}

TEST_F(RecognitionRunTest, AnEngineFailureDuringTheRunEndsItAndClosesCapture)
{
    // A failing advance that also reports through the error callback ends the run with RP_FAILURE
    // and AsrStatusEngineError. Capture is started, stopped and closed, and no frame stays out.
    Script().failingCall = "lh_AudioSourceAdvance";
    Script().failureReportsError = true;
    int answer = -1;
    Run({{LH_AUDIOCHAIN_EVENT_BOS, 60, 0, 1}}, nullptr, &answer);
    EXPECT_EQ(answer, RP_FAILURE);
    EXPECT_EQ(Status(), AsrStatusEngineError);
    EXPECT_EQ(CallsNamed("audioin_"), (std::vector<std::string>{"audioin_Start", "audioin_Stop", "audioin_Close"}));
    EXPECT_EQ(FramesHandedOut(), FramesReturned());
}

TEST_F(RecognitionRunTest, GetResultFillsOnlyTheOutputsAsked)
{
    Script().hypotheses = {{5000, "good morning"}};
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 60, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    // No context was ever set, so the count is 0. Each output is filled only when its pointer is
    // given.
    int count = -1;
    EXPECT_EQ(_rp_GetResult(nullptr, nullptr, &count), RP_OK);
    EXPECT_EQ(count, 0);
    const char* text = nullptr;
    EXPECT_EQ(_rp_GetResult(nullptr, &text, nullptr), RP_OK);
    EXPECT_STREQ(text, "5000\tgood morning\n");
}

TEST_F(RecognitionRunTest, AFileIsFedToTheEngineAsItStandsHeaderIncluded)
{
    std::string wav = "RIFF";
    // "RIFF" plus 1000 bytes gives a 1004-byte file. It goes to the engine whole, in 768-byte
    // chunks: two chunks make 1536 bytes, and the second is padded after the file's end.
    for (int index = 0; index < 1000; ++index) {
        wav += static_cast<char>(index % 251);
    }
    WriteWholeFile(tree.Data() / "speech.wav", wav);
    Script().advances = {{0, 20, 0, 1}, {LH_AUDIOCHAIN_EVENT_RESULT, 40, LH_STOPREASON_END_OF_UTTERANCE, 0}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(_rp_RecognizeWithFile("../data/speech.wav"), RP_OK);
    testing::internal::GetCapturedStdout();
    const std::vector<std::uint8_t>& supplied = SuppliedBytes();
    ASSERT_EQ(supplied.size(), 2u * 768u);
    EXPECT_EQ(std::string(supplied.begin(), supplied.begin() + 1004), wav);
    EXPECT_EQ(supplied[1004], 0); // the second chunk is padded with silence
    // A file run makes no capture call and sends no microphone callback.
    EXPECT_TRUE(CallsNamed("audioin_").empty());
    EXPECT_TRUE(g_microphoneEvents.empty());
}

TEST_F(RecognitionRunTest, FileRunsRefuseWhatCannotBeRead)
{
    WriteWholeFile(tree.Data() / "empty.wav", "");
    // A null path, a missing file, an empty file and a null memory block each answer RP_FAILURE.
    EXPECT_EQ(_rp_RecognizeWithFile(nullptr), RP_FAILURE);
    EXPECT_EQ(_rp_RecognizeWithFile("../data/missing.wav"), RP_FAILURE);
    EXPECT_EQ(_rp_RecognizeWithFile("../data/empty.wav"), RP_FAILURE);
    EXPECT_EQ(_rp_RecognizeWithMemory(nullptr, 0), RP_FAILURE);
}

TEST_F(RecognitionRunTest, AnAcceptedUtteranceKeepsTheSpeakerProfileAtOnce)
{
    const std::filesystem::path profile = tree.Release() / "my_rec_adapt.dat";
    // The profile is removed first, so any file found later was written by the runs below.
    std::filesystem::remove(profile);

    // A rejected attempt (no hypothesis) leaves the profile as it was.
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 900, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_FALSE(std::filesystem::exists(profile));

    // A result with a hypothesis writes the profile at once, not only at close, and no ".new" file
    // may remain.
    Script().hypotheses = {{5000, "good morning"}};
    Script().archivedProfile = "profile after an accepted utterance";
    Run({{LH_AUDIOCHAIN_EVENT_RESULT, 1500, LH_STOPREASON_END_OF_UTTERANCE, 0}});
    EXPECT_EQ(ReadWholeFile(profile), "profile after an accepted utterance");
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / "my_rec_adapt.dat.new"));
    EXPECT_EQ(ResultText(), "5000\tgood morning\n");
}
