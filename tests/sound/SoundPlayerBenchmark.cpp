// How long a learner waits for a model sentence: from PlaySoundFile on a
// 3-second MP3 to the first samples the audio output takes, and how long
// the GUI thread is blocked inside PlaySoundFile (the decode). Real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "SoundFixtures.h"
#include "TempFolder.h"
#include "Clipvoice.h"
#include "events/EventRoad.h"
#include "events/IEventHandler.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "sound/SoundPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The controller given to PlaySoundFile and StopSound; it belongs to no mode.
class Listener : public IEventHandler {
public:
    void OnStart(const StartEvent&) override {}
    void Leave() override {}
    int GetModeId() const override { return 0; }
};

// Ignores every message, clip ends included; only the starts are measured.
struct NullWindow : platform::MessageHandler {
    LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

// Takes a copy so sorting leaves the caller's vector alone; an even count gives the upper middle
// ({1,2,3,4} gives index 2, so 3), and an empty one gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Fractional milliseconds, for example 1500 µs gives 1.5.
double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The program as it runs: GUI thread, main window, player, output chosen by
// the backend ("dummy" is SDL's output without a sound card).
class PlayingProgram {
public:
    explicit PlayingProgram(platform::BackendKind backend)
    {
        // Only sdl2 reads this variable; "dummy" gives SDL an output without a sound card.
        if (backend == platform::BackendKind::Sdl2) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        platform::InitializeMessageQueue();
        platform::StartBackend(backend);
        MainWindow = platform::RegisterWindowHandle(&m_window);
        SoundPlayerInit();
        // The time is stored before the event is set, so the thread woken by the event loads the
        // time of this start.
        platform::ObserveClipOutput([this](const platform::ClipOutputNotice& notice) {
            if (notice.kind == platform::ClipOutputNotice::Kind::Started) {
                m_firstSamples.store(Clock::now());
                m_started.Set();
            }
        });
    }
    ~PlayingProgram()
    {
        // The observer is removed first, so no notice can reach members that are being destroyed.
        platform::ObserveClipOutput({});
        SoundPlayerClose();
        platform::UnregisterWindowHandle(MainWindow);
        MainWindow = nullptr;
        platform::StopBackend();
        platform::ShutdownMessageQueue();
        ::unsetenv("SDL_AUDIODRIVER");
    }

    void Run(benchmark::State& state, const char* sound)
    {
        const std::string path = testsupport::TestSound(sound).string();
        // Widens one byte at a time, which keeps the text the same for ASCII paths.
        const std::u16string widePath(path.begin(), path.end());
        std::vector<double> blocked;
        std::vector<double> untilFirstSample;
        for (auto _ : state) {
            // Reset before each play so a start from the previous iteration cannot satisfy this
            // wait.
            m_started.Reset();
            const Clock::time_point begin = Clock::now();
            // The pre-increment gives every clip a new id.
            const int accepted = PlaySoundFile(widePath.c_str(), &m_listener, ++PlayCounter);
            const Clock::time_point returned = Clock::now();
            // A refused play, or no start within the 10000 wait, ends the run with an error
            // instead of recording a bogus time.
            if (accepted != 0 || m_started.Wait(10000) != platform::WaitResult::Signalled) {
                state.SkipWithError("the clip did not start");
                break;
            }
            blocked.push_back(Milliseconds(returned - begin));
            // Measured from before the call, so it includes the blocked time above.
            untilFirstSample.push_back(Milliseconds(m_firstSamples.load() - begin));
            // Under UseManualTime this becomes the iteration's time, in seconds: 42 ms is passed
            // as 0.042.
            state.SetIterationTime(untilFirstSample.back() / 1000.0);
            // Stopped so the next iteration's play is not refused for a clip still playing.
            StopSound(&m_listener);
        }
        // Medians over the iterations of one repetition; the aggregates then summarise the
        // repetitions.
        state.counters["first_sample_median_ms"] = Median(untilFirstSample);
        state.counters["gui_blocked_median_ms"] = Median(blocked);
    }

private:
    testsupport::InstallationTree m_tree;
    NullWindow m_window;
    Listener m_listener;
    platform::Event m_started{true, false};
    // Atomic because the output's observer writes it while the benchmark thread reads it.
    std::atomic<Clock::time_point> m_firstSamples{};
};

void PlaySoundFileUntilFirstSample(benchmark::State& state, platform::BackendKind backend, const char* sound)
{
    // Built outside the timed loop, so backend and player start-up are not measured.
    PlayingProgram program(backend);
    program.Run(state, sound);
}

// Times only the decoder, writing the MP3 into a WAV in a temporary folder on each iteration, with
// no playback.
void DecodeThreeSecondMp3(benchmark::State& state, const char* sound)
{
    testsupport::TempFolder folder;
    const std::string mp3 = testsupport::TestSound(sound).string();
    const std::string wav = folder.File("test1.wav");
    _mp3d_Create();
    for (auto _ : state) {
        // DoNotOptimize keeps the decoder's result, so the call is not removed.
        benchmark::DoNotOptimize(_mp3d_Decoder(mp3.c_str(), wav.c_str()));
    }
    _mp3d_Close();
}

// 50 iterations in each of 5 repetitions, reporting only the aggregates in milliseconds; the time
// is the manual wait until the first sample.
BENCHMARK_CAPTURE(PlaySoundFileUntilFirstSample, headless_16k_mono, platform::BackendKind::Headless,
                  "tone_3s_16k.mp3")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PlaySoundFileUntilFirstSample, headless_44k_stereo, platform::BackendKind::Headless,
                  "chord_3s_44k_stereo.mp3")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PlaySoundFileUntilFirstSample, sdl2_dummy_output_44k_stereo, platform::BackendKind::Sdl2,
                  "chord_3s_44k_stereo.mp3")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
// Timed automatically, as wall time per decode.
BENCHMARK_CAPTURE(DecodeThreeSecondMp3, mp3_16k_mono, "tone_3s_16k.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeThreeSecondMp3, mp3_44k_stereo, "chord_3s_44k_stereo.mp3")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
