// Not a test: run it by hand (build/tests/lhengine/RecognitionBenchmark).
//
// ResultLatency: the time from the end of the trailing silence in the audio
// to the end of the provider's run, when the result text and the recording
// are ready and the front posts its result message. The whole chain runs in
// real time on the file microphone, which starts hearing when the run
// starts: the trailing silence ends at the audio time of the engine's
// stop-capture event, so that capture buffering counts too.
// DecodingRealTimeFactor: processor time of one thread per second of audio
// for a whole recognition run (pause, speech, trailing silence).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Audiscern.h"
#include "EngineSession.h"
#include "SoundFixtures.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"
#include "platform/Backend.h"
#include "platform/Ini.h"

namespace {

const testsupport::Voice kVoice{"en-us+m3", 150};
const char* const kSentences[] = {"Nice to meet you.", "Where are you from?", "I'm from China. How about you?",
                                  "Good morning, Lily. How are you?"};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void IgnoreMicrophoneEvent(unsigned long, EnumMicrophoneEvent) {}

// Keeps the provider's diagnostic lines out of the benchmark's report, in a
// file (by default nowhere).
class QuietOutput {
public:
    explicit QuietOutput(const char* file = "/dev/null") : m_saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int target = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(target, STDOUT_FILENO);
        ::close(target);
    }
    ~QuietOutput()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved;
};

// The audio time of the run's stop-capture event, from its diagnostic line;
// -1 when there is none.
long StopCaptureTime(const std::string& diagnostics)
{
    std::ifstream file(diagnostics);
    std::string line;
    long time = -1;
    const std::string prefix = "Receiving event LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN at time ";
    while (std::getline(file, line)) {
        if (line.rfind(prefix, 0) == 0) {
            time = std::stol(line.substr(prefix.size()));
        }
    }
    return time;
}

void ResultLatency(benchmark::State& state)
{
    const std::string sentence = kSentences[state.range(0)];
    testsupport::InstallationTree tree;
    const std::filesystem::path built(QUORVELLAN_BUILT_DATA_DIR);
    std::filesystem::copy_file(built / "acmod3_800_enu_gen_car_f16_v3_1_0.dat",
                               tree.Data() / "acmod3_800_enu_gen_car_f16_v3_1_0.dat");
    std::filesystem::copy(built / "context", tree.Data() / "context");
    std::filesystem::create_directory(tree.Data() / "user_records");
    testsupport::WritePcmWave(tree.Release() / "microphone.wav", testsupport::SpokenText(sentence, kVoice));
    const std::string settings = platform::PlatformSettingsPath();
    platform::WriteProfileString("Audio", "Input", "file", settings);
    platform::WriteProfileString("Audio", "InputFile", "microphone.wav", settings);
    platform::WriteProfileString("Audio", "InputDelay", "400", settings);
    platform::StartBackend(platform::BackendKind::Headless);
    {
        QuietOutput quiet;
        _rp_Create("../data/acmod3_800_enu_gen_car_f16_v3_1_0.dat", 10000, 2000, 60000);
        char context[] = "../data/context/zel_1.fcf";
        _rp_SetContext(context);
        // The first run settles the speaker profile.
        _rp_RecognizeWithMicrophone(1, nullptr, IgnoreMicrophoneEvent);
    }
    const std::string diagnostics = (tree.Release() / "diagnostics.txt").string();
    for (auto _ : state) {
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
        {
            QuietOutput quiet(diagnostics.c_str());
            start = std::chrono::steady_clock::now();
            _rp_RecognizeWithMicrophone(1, "../data/user_records/attempt.wav", IgnoreMicrophoneEvent);
            end = std::chrono::steady_clock::now();
        }
        const long stopCaptureMs = StopCaptureTime(diagnostics);
        if (stopCaptureMs < 0) {
            state.SkipWithError("the run did not stop capture");
            break;
        }
        const double runSeconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(std::max(runSeconds - stopCaptureMs / 1000.0, 0.0));
    }
    {
        QuietOutput quiet;
        _rp_Close();
    }
    platform::StopBackend();
}
BENCHMARK(ResultLatency)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Repetitions(3);

void DecodingRealTimeFactor(benchmark::State& state)
{
    const std::string data(QUORVELLAN_BUILT_DATA_DIR);
    EngineSession session(data + "/acmod3_800_enu_gen_car_f16_v3_1_0.dat", {data + "/context/zel_1.fcf"});
    const platform::PcmSound speech = testsupport::SpokenText(kSentences[state.range(0)], kVoice);
    session.Recognize(speech); // settles the speaker profile
    double processor = 0.0;
    double audio = 0.0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        const EngineSession::Outcome outcome = session.Recognize(speech);
        processor += ThreadSeconds() - before;
        audio += outcome.resultMs / 1000.0;
    }
    state.counters["rtf"] = audio > 0.0 ? processor / audio : 0.0;
}
BENCHMARK(DecodingRealTimeFactor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
