#include "recognition/RecognitionFront.h"

bool RecognitionFrontCreated = false;

namespace {

// No speech libraries: no microphone, and a record that never changes.
class AbsentRecognitionFront final : public RecognitionFront {
public:
    bool IsMicrophoneAvailable() override { return false; }
    bool Create(HWND) override { return false; }
    void SetWavFileName(const char*) override {}
    void StopAsr() override {}
    int SetContext(const char*) override { return -1; }
    void StartupAsr() override {}
    AsrResultView GetAsrResult() override { return {}; }
    void Close() override {}
    void Destroy() override {}
};

std::unique_ptr<RecognitionFront>& InstalledFront()
{
    static std::unique_ptr<RecognitionFront> front = std::make_unique<AbsentRecognitionFront>();
    return front;
}

} // namespace

RecognitionFront& TheRecognitionFront()
{
    return *InstalledFront();
}

void InstallRecognitionFront(std::unique_ptr<RecognitionFront> front)
{
    InstalledFront() = front != nullptr ? std::move(front) : std::make_unique<AbsentRecognitionFront>();
}
