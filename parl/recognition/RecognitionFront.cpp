#include "recognition/RecognitionFront.h"

#include "Tapedeck.h"

bool RecognitionFrontCreated = false;

namespace {

// A front that was never created: the probe answers, the record never
// changes, and every request takes the no-microphone path.
class AbsentRecognitionFront final : public RecognitionFront {
public:
    bool IsMicrophoneAvailable() override { return _IsMicAvailability() != 0; }
    bool Create(HWND) override { return false; }
    void SetWavFileName(const char*) override {}
    void StopAsr() override {}
    int SetContext(const char*) override { return kRecognitionDown; }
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
