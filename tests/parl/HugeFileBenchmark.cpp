// What a huge file costs each reader the program starts with or opens a page
// with (not a test: run it and read the times and the bytes each reading
// took). Every file is 1 GiB, all but its first bytes a hole, except the
// microphone file: thirty minutes of 44.1 kHz stereo.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "DamagedFiles.h"
#include "LessonFileWriter.h"
#include "TempFolder.h"
#include "data/CourseListFile.h"
#include "data/LessonData.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Ini.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "platform/WaveInput.h"

namespace fs = std::filesystem;

namespace {

// The installation with one huge file of each kind; the working folder is
// its Release folder while it lives.
struct HugeFiles {
    HugeFiles()
    {
        platform::InitializeMessageQueue();
        platform::StartBackend(platform::BackendKind::Headless);
        Huge(tree.Release() / "huge.ini", "[Platform]\nBackend=headless\n[Audio]\nInput=file\n");
        testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=file\nInputFile=lecture.wav\n");
        Huge(tree.Data() / "course_list.txt", std::string("\xFF\xFE" "A\0\r\0\n\0", 8));
        lessonfile::Lesson lesson;
        lesson.lessonNumber = 1;
        lesson.title1 = u"Greetings";
        lesson.keySentences = {{1, u"Hello.", u"H...", u"你好。", u"hello", u"ks_01", 60, 1}};
        Huge(tree.Data() / "zel_1.bin", lessonfile::BuildLessonImage(lesson));
        Huge(tree.Skin() / "Background.bmp", Background());
        testsupport::WriteHalfHourWave(tree.Release() / "lecture.wav");
    }

    static void Huge(const fs::path& path, const std::string& intact)
    {
        testsupport::PutDamagedFileForRow(path, intact, testsupport::Damage::HugeSparse);
    }

    // The headers of the skin's background: 1024 x 576 at 24 bits, 1.7 MB.
    static std::string Background()
    {
        std::string bytes = "BM";
        auto put = [&bytes](std::uint32_t value, int width) {
            for (int index = 0; index < width; ++index) {
                bytes.push_back(static_cast<char>(value >> (8 * index)));
            }
        };
        put(54 + 1024 * 3 * 576, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(1024, 4);
        put(576, 4);
        put(1, 2);
        put(24, 2);
        bytes.resize(54, '\0');
        return bytes;
    }

    testsupport::InstallationTree tree;
};

HugeFiles& Files()
{
    static HugeFiles* files = new HugeFiles;
    return *files;
}

template <typename Reading>
void Measure(benchmark::State& state, Reading reading)
{
    Files();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const std::uint64_t before = testsupport::BytesReadByProcess();
        reading();
        bytes += testsupport::BytesReadByProcess() - before;
    }
    state.counters["bytes_read"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void IniSettingsAtStart(benchmark::State& state)
{
    // The keys a start reads from platform.ini, from a huge one.
    Measure(state, [] {
        for (const char* key : {"Backend", "VirtualTime", "MessageBoxAnswers"}) {
            benchmark::DoNotOptimize(platform::ReadProfileString("Platform", key, "", "huge.ini"));
        }
        for (const char* key : {"Input", "InputFile", "InputDelay", "InputLostAfter"}) {
            benchmark::DoNotOptimize(platform::ReadProfileString("Audio", key, "", "huge.ini"));
        }
    });
}

void CourseListOpening(benchmark::State& state)
{
    Measure(state, [] { benchmark::DoNotOptimize(ReadCourseTitles("../data/course_list.txt", 60)); });
}

void LessonOpening(benchmark::State& state)
{
    Measure(state, [] {
        LessonData lesson;
        benchmark::DoNotOptimize(lesson.Load(1));
    });
}

void SkinBackgroundLoading(benchmark::State& state)
{
    Measure(state, [] {
        HBITMAP bitmap = platform::LoadBitmapFile("../QuorvellanUiRes/Background.bmp");
        benchmark::DoNotOptimize(bitmap);
        platform::DeleteObject(bitmap);
    });
}

void HalfHourMicrophoneOpening(benchmark::State& state)
{
    Measure(state, [] {
        platform::WaveInCapabilities capabilities;
        benchmark::DoNotOptimize(platform::WaveInGetCapabilities(platform::WAVE_DEFAULT_DEVICE, capabilities));
    });
}

} // namespace

BENCHMARK(IniSettingsAtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(CourseListOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(LessonOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinBackgroundLoading)->Unit(benchmark::kMillisecond);
BENCHMARK(HalfHourMicrophoneOpening)->Unit(benchmark::kMillisecond);
