#include "data/ProgressStore.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/Paths.h"

namespace {

constexpr const char* kProgressPath = "../data/persist.dat";
ProgressStore* g_progressStore = nullptr;

} // namespace

void FillProgressDefaults(std::int32_t* values)
{
    std::memset(values, 0, sizeof(std::int32_t) * progress::kValueCount);
    for (int lesson = 1; lesson <= progress::kLessonCount; ++lesson) {
        values[progress::kLastMode + lesson - 1] = progress::kDefaultLastMode;
    }
    values[progress::kCurrentLesson] = progress::kDefaultCurrentLesson;
    values[progress::kKeySentenceShowChinese] = 1;
    values[progress::kTrainingShowChinese] = 1;
    values[progress::kTrainingDialogNo] = 1;
    values[progress::kTestDialogNo] = 1;
    values[progress::kFreeDialogHint] = 1;
}

bool CreateDefaultProgressFile()
{
    std::int32_t values[progress::kValueCount];
    FillProgressDefaults(values);
    // The values are stored little-endian, which is this machine's order.
    const std::string path = platform::MapPath(kProgressPath);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(values, sizeof values, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

void ProgressStore::Open()
{
    if (platform::FileSize(kProgressPath) != progress::kFileSize) {
        if (platform::FileExists(kProgressPath)) {
            std::fprintf(stderr, "%s has the wrong size; its values are reset to the defaults\n", kProgressPath);
        }
        CreateDefaultProgressFile();
    }
    if (m_file.Open(kProgressPath, platform::MapAccess::ReadWrite, platform::MapSharing::Exclusive) ==
            platform::MapError::None &&
        m_file.Size() == static_cast<std::size_t>(progress::kFileSize)) {
        values = reinterpret_cast<std::int32_t*>(m_file.Data());
        return;
    }
    m_file.Close();
    std::fprintf(stderr, "%s cannot be used; progress is kept for this run only\n", kProgressPath);
    FillProgressDefaults(m_fallback);
    values = m_fallback;
}

void ProgressStore::Flush()
{
    m_file.Flush();
}

int ProgressStore::CurrentLesson() const
{
    const int lesson = values[progress::kCurrentLesson];
    return lesson >= 1 && lesson <= progress::kLessonCount ? lesson : progress::kDefaultCurrentLesson;
}

int ProgressStore::LastMode(int lesson) const
{
    if (lesson < 1 || lesson > progress::kLessonCount) {
        return progress::kDefaultLastMode;
    }
    const int mode = values[progress::kLastMode + lesson - 1];
    return mode >= 3 && mode <= 7 ? mode : progress::kDefaultLastMode;
}

ProgressStore* GetProgressStore()
{
    if (g_progressStore == nullptr) {
        g_progressStore = new (std::nothrow) ProgressStore;
        if (g_progressStore != nullptr) {
            g_progressStore->Open();
        }
    }
    return g_progressStore;
}

void ReleaseProgressStore()
{
    if (g_progressStore != nullptr) {
        // Nothing writes progress after shut-down has deleted the controllers,
        // so the mapping can go with the object once it is on disk.
        g_progressStore->Flush();
        delete g_progressStore;
        g_progressStore = nullptr;
    }
}
