// Fuzz target of the progress file: the input is "../Data/persist.dat" as the
// progress store finds it at the start. Whatever it holds, every value the
// program then uses is in range, also after the counts of every lesson were
// raised as a start of each mode raises them; a file taken as it is, is what
// the store maps; any other is kept aside byte for byte, never written over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "KeptCopies.h"
#include "data/LearnerFileNotices.h"
#include "data/ProgressStore.h"
#include "platform/Saturating.h"

namespace {

constexpr const char* kDataFolder = "../Data";
constexpr const char* kKeptPrefix = "persist.dat.damaged-";

void RequireValuesInRange(const ProgressStore& store)
{
    for (int index = 0; index < progress::kValueCount; ++index) {
        fuzz::Require(progress::IsValueInRange(index, store.values[index]));
    }
    fuzz::Require(store.CurrentLesson() >= 1 && store.CurrentLesson() <= progress::kLessonCount);
}

// What the navigation and the five modes do to the counts of a lesson.
void StartEveryMode(ProgressStore& store)
{
    for (int lesson = 1; lesson <= progress::kLessonCount; ++lesson) {
        for (const int base : {progress::kOpenCount, progress::kKeySentenceStarts, progress::kTrainingStarts,
                               progress::kFreeDialogStarts, progress::kKeySentenceTestStarts,
                               progress::kDialogTestStarts}) {
            platform::SaturatingIncrement(store.PerLesson(base, lesson));
        }
        store.LastMode(lesson);
    }
}

// Progress files as the program writes them: new, and after some study.
void WriteSeeds()
{
    fuzz::Require(fuzz::MakeFolder(kDataFolder) && CreateDefaultProgressFile() == 0);
    fuzz::KeepSeed("../Data/persist.dat", "new");
    {
        ProgressStore store;
        store.Open();
        fuzz::Require(store.IsPersistent());
        store.PerLesson(progress::kOpenCount, 1) = 37;
        store.PerLesson(progress::kKeySentenceStarts, 1) = 55;
        store.PerLesson(progress::kLastMode, 3) = 6;
        store.PerLesson(progress::kDialogTestStarts, 60) = 2147483647;
        store.values[progress::kCurrentLesson] = 3;
        store.values[progress::kTrainingDialogNo] = 5;
        store.values[progress::kTestRole] = 1;
        store.Flush();
    }
    fuzz::KeepSeed("../Data/persist.dat", "studied");
    // Cut short, as a full disk may leave it: its first values are intact.
    std::error_code error;
    std::filesystem::resize_file("../Data/persist.dat", 1000, error);
    fuzz::Require(!error);
    fuzz::KeepSeed("../Data/persist.dat", "studied_cut_short");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool folder = fuzz::MakeFolder(kDataFolder);
    fuzz::Require(folder);
    fuzz::WriteInputFile("../Data/persist.dat", data, size);
    ResetLearnerFileNotices();
    {
        ProgressStore store;
        store.Open();
        fuzz::Require(store.values != nullptr && store.IsPersistent());
        RequireValuesInRange(store);
        const bool taken = TakeLearnerFileNotices().empty();
        if (taken) {
            fuzz::Reached();
            fuzz::Require(size == progress::kFileSize && std::memcmp(store.values, data, size) == 0);
        }
        fuzz::Require(fuzz::CheckAndRemoveKeptCopies(kDataFolder, kKeptPrefix, data, size) == (taken ? 0 : 1));
        StartEveryMode(store);
        RequireValuesInRange(store);
    }
    return 0;
}
