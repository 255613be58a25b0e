// Not a test: run it by hand (build/tests/lhengine/RecognitionBenchmark) or
// with `make recognition-benchmarks`.
//
// EndOfSpeechToVerdict: what the learner waits for, from the moment they
// stop speaking to the end of the provider's run, when the result text and
// the recording are ready and the front posts its result message. The whole
// chain runs in real time on the file microphone, which starts hearing when
// the run starts: the speech ends at the microphone's delay plus the last
// loud frame of the sound, so that the pause the engine waits for, its
// decoding and capture buffering all count. Cases: a correct sentence, two
// failures (a near miss, a sentence of another lesson), a new learner's first
// sentence (no speaker profile), and an utterance of about 20 s that is no
// sentence of the lesson, also from a new learner. The label gives the
// verdict the run came to. The counter "endPointMs" is when the engine ended the run
// (its stop-capture event), after the end of speech.
// RealTimeFactor: processor time of one thread per second of audio fed to
// the engine (the lead-in, the speech, and the silence until the engine ends
// the run), one figure per utterance over the correct sentences and near
// misses of the accuracy corpus in two voices; median and 90th percentile.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "AccuracyCorpus.h"
#include "Audiscern.h"
#include "BuiltData.h"
#include "RuntimeFolder.h"
#include "EngineSession.h"
#include "SoundFixtures.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"
#include "platform/Backend.h"
#include "platform/Ini.h"

namespace {

const testsupport::Voice kVoice{"en-us+m3", 150};
constexpr int kMicrophoneDelayMs = 400;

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

// Where the speech of the sound ends: the end of its last 10 ms frame within
// 40 dB of the loudest.
double SpeechEndSeconds(const platform::PcmSound& sound)
{
    constexpr std::size_t kFrameBytes = 320;
    std::vector<double> powers;
    for (std::size_t start = 0; start + kFrameBytes <= sound.samples.size(); start += kFrameBytes) {
        double sum = 0.0;
        for (std::size_t index = start; index < start + kFrameBytes; index += 2) {
            const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(sound.samples[index]) |
                                                          (static_cast<std::uint16_t>(sound.samples[index + 1]) << 8));
            sum += static_cast<double>(sample) * sample;
        }
        powers.push_back(sum);
    }
    const double loudest = powers.empty() ? 0.0 : *std::max_element(powers.begin(), powers.end());
    std::size_t last = powers.size();
    while (last > 0 && powers[last - 1] < loudest * 1e-4) {
        --last;
    }
    return static_cast<double>(last) * 0.01;
}

struct VerdictCase {
    const char* name;
    std::string text;
    int lesson;
    bool newLearner;
};

std::string LongUtterance()
{
    // Lesson 3's lines one after the other: about 20 s at 150 words a minute,
    // heard in lesson 1, so that no beginning of it is a sentence to pass.
    std::string error;
    std::string text;
    int words = 0;
    for (const LessonSentence& sentence : SentencesOf(QUORVELLAN_COURSE_SOURCES, 3, error)) {
        if (words >= 50) {
            break;
        }
        text += (text.empty() ? "" : " ") + sentence.english;
        words += static_cast<int>(std::count(sentence.recognition.begin(), sentence.recognition.end(), ' ')) + 1;
    }
    return text;
}

const std::vector<VerdictCase>& VerdictCases()
{
    static const std::vector<VerdictCase> cases = {
        {"pass", "I'm from China. How about you?", 1, false},
        {"failure, near miss", "Where were you from?", 1, false},
        {"failure, another lesson", "Where can I buy a ticket?", 1, false},
        {"new learner's first sentence", "Hello, my name is Anna.", 1, true},
        {"20 s utterance", LongUtterance(), 1, false},
        {"20 s utterance, new learner", LongUtterance(), 1, true},
    };
    return cases;
}

// The provider on an installation of its own, hearing the case's sound.
class ProviderRun {
public:
    explicit ProviderRun(const VerdictCase& verdictCase) : m_case(verdictCase)
    {
        const std::filesystem::path built(QUORVELLAN_BUILT_DATA_DIR);
        std::filesystem::copy_file(built / "acmod3_800_enu_gen_car_f16_v3_1_0.dat",
                                   m_tree.Data() / "acmod3_800_enu_gen_car_f16_v3_1_0.dat");
        std::filesystem::copy(built / "context", m_tree.Data() / "context");
        std::filesystem::create_directory(m_tree.Data() / "user_records");
        m_sound = testsupport::SpokenText(m_case.text, kVoice);
        testsupport::WritePcmWave(m_tree.Release() / "microphone.wav", m_sound);
        const std::string settings = platform::PlatformSettingsPath();
        platform::WriteProfileString("Audio", "Input", "file", settings);
        platform::WriteProfileString("Audio", "InputFile", "microphone.wav", settings);
        platform::WriteProfileString("Audio", "InputDelay", std::to_string(kMicrophoneDelayMs), settings);
        platform::StartBackend(platform::BackendKind::Headless);
        Open();
        if (!m_case.newLearner) {
            QuietOutput quiet;
            _rp_RecognizeWithMicrophone(1, nullptr, IgnoreMicrophoneEvent); // settles the speaker profile
        }
    }
    ~ProviderRun()
    {
        Close();
        platform::StopBackend();
    }

    // A new learner: no speaker profile from an earlier run.
    void StartOver()
    {
        Close();
        std::filesystem::remove(m_tree.Release() / "my_rec_adapt.dat");
        Open();
    }

    double SpeechEndMs() const { return kMicrophoneDelayMs + SpeechEndSeconds(m_sound) * 1000.0; }
    double SpeechSeconds() const { return SpeechEndSeconds(m_sound); }
    std::string Diagnostics() const { return (m_tree.Release() / "diagnostics.txt").string(); }

private:
    void Open()
    {
        QuietOutput quiet;
        _rp_Create("../data/acmod3_800_enu_gen_car_f16_v3_1_0.dat", 10000, 2000, 60000);
        std::string context = "../data/context/zel_" + std::to_string(m_case.lesson) + ".fcf";
        _rp_SetContext(context.data());
    }
    void Close()
    {
        QuietOutput quiet;
        _rp_Close();
    }

    const VerdictCase& m_case;
    testsupport::InstallationTree m_tree;
    platform::PcmSound m_sound;
};

void EndOfSpeechToVerdict(benchmark::State& state)
{
    const VerdictCase& verdictCase = VerdictCases().at(static_cast<std::size_t>(state.range(0)));
    ProviderRun provider(verdictCase);
    double endPointMs = 0.0;
    std::string verdict;
    for (auto _ : state) {
        if (verdictCase.newLearner) {
            state.PauseTiming();
            provider.StartOver();
            state.ResumeTiming();
        }
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
        {
            QuietOutput quiet(provider.Diagnostics().c_str());
            start = std::chrono::steady_clock::now();
            _rp_RecognizeWithMicrophone(1, "../data/user_records/attempt.wav", IgnoreMicrophoneEvent);
            end = std::chrono::steady_clock::now();
        }
        const long stopCaptureMs = StopCaptureTime(provider.Diagnostics());
        if (stopCaptureMs < 0) {
            state.SkipWithError("the run did not stop capture");
            break;
        }
        endPointMs += static_cast<double>(stopCaptureMs) - provider.SpeechEndMs();
        const double runMs = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(std::max(runMs - provider.SpeechEndMs(), 0.0) / 1000.0);
        const char* text = nullptr;
        int status = 0;
        _rp_GetResult(&status, &text, nullptr);
        verdict = text != nullptr && *text != '\0' ? text : "(no sentence)";
    }
    state.counters["endPointMs"] = benchmark::Counter(endPointMs, benchmark::Counter::kAvgIterations);
    state.counters["speechSeconds"] = provider.SpeechSeconds();
    state.SetLabel(std::string(verdictCase.name) + ": " + verdict.substr(0, verdict.find('\n')));
}
BENCHMARK(EndOfSpeechToVerdict)
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void RealTimeFactor(benchmark::State& state)
{
    std::vector<Learner> learners;
    std::string error;
    if (!AccuracyLearners(QUORVELLAN_COURSE_SOURCES, QUORVELLAN_ENGINE_DICTIONARY, learners, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> passed;
    std::vector<double> rejected;
    for (auto _ : state) {
        for (const Learner& learner : learners) {
            if (learner.noiseDb != 0 || (learner.voice.label != "espeak m1/135" && learner.voice.label != "festival ked")) {
                continue;
            }
            EngineSession session(ModelPath(), {});
            int lesson = 0;
            for (const Take& take : learner.takes) {
                if (take.kind != TakeKind::OwnSentence && take.kind != TakeKind::NearMiss) {
                    continue;
                }
                if (take.lesson != lesson) {
                    lesson = take.lesson;
                    session.SetContexts({LessonContext(lesson)});
                }
                const platform::PcmSound speech = testsupport::SpokenText(take.parts.front(), learner.voice.voice);
                const double before = ThreadSeconds();
                const EngineSession::Outcome outcome = session.Recognize(speech);
                const double processor = ThreadSeconds() - before;
                if (outcome.resultMs > 0) {
                    (outcome.Accepted(take.expected) ? passed : rejected).push_back(processor * 1000.0 / outcome.resultMs);
                }
            }
        }
    }
    std::vector<double> all = passed;
    all.insert(all.end(), rejected.begin(), rejected.end());
    state.counters["median"] = Percentile(all, 0.5);
    state.counters["p90"] = Percentile(all, 0.9);
    state.counters["passedMedian"] = Percentile(passed, 0.5);
    state.counters["rejectedMedian"] = Percentile(rejected, 0.5);
    state.counters["utterances"] = static_cast<double>(all.size());
}
BENCHMARK(RealTimeFactor)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

namespace {
const DesktopRuntimeFolder kRuntime;
} // namespace

BENCHMARK_MAIN();
