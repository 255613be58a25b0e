// Not a test: run it by hand (build/tests/lhengine/RecognitionBenchmark).
//
// ResultLatency: the time from the end of the trailing silence (the engine's
// end-of-speech event) to the end of the provider's run, when the result
// text and the recording are ready and the front posts its result message;
// the whole chain runs in real time on the file microphone.
// DecodingRealTimeFactor: processor time of one thread per second of audio
// for a whole recognition run (pause, speech, trailing silence).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>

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

std::atomic<std::int64_t> g_endOfSpeechNs{0};

void NoteEndOfSpeech(unsigned long, EnumMicrophoneEvent microphoneEvent)
{
    if (microphoneEvent == MicEndOfSpeech) {
        g_endOfSpeechNs.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

// Keeps the provider's diagnostic lines out of the benchmark's report.
class QuietOutput {
public:
    QuietOutput() : m_saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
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
        _rp_RecognizeWithMicrophone(1, nullptr, NoteEndOfSpeech);
    }
    for (auto _ : state) {
        QuietOutput quiet;
        g_endOfSpeechNs.store(0);
        _rp_RecognizeWithMicrophone(1, "../data/user_records/attempt.wav", NoteEndOfSpeech);
        const std::int64_t end = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::int64_t endOfSpeech = g_endOfSpeechNs.load();
        state.SetIterationTime(endOfSpeech > 0 ? static_cast<double>(end - endOfSpeech) * 1e-9 : 1.0);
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
