/*
 * Maps the RecognitionFront interface onto the CVoxrelay singleton, with the microphone probe
 * taken from _IsMicAvailability. Create registers UM_ASR_RESULT and UM_ASR_MIC_EVENT, so results
 * and microphone events arrive at the main window as messages. Each adapter that
 * MakeVoxrelayRecognitionFront returns forwards to the same singleton.
 */
#include "recognition/VoxrelayRecognitionFront.h"

#include "Audiscern.h"
#include "Tapedeck.h"
#include "Voxrelay.h"
#include "events/Messages.h"

namespace {

class VoxrelayRecognitionFront final : public RecognitionFront {
public:
    bool IsMicrophoneAvailable() override { return _IsMicAvailability() != 0; }

    bool Create(HWND mainWindow) override
    {
        // True only when the library's Create returns 0.
        return CVoxrelay::Instance().Create(mainWindow, UM_ASR_RESULT, UM_ASR_MIC_EVENT) == 0;
    }

    void SetWavFileName(const char* path) override { CVoxrelay::Instance().set_wav_file_name(path); }
    void StopAsr() override { CVoxrelay::Instance().StopAsr(); }
    int SetContext(const char* path) override
    {
        // The provider answers a result only while its engine runs: a failure
        // then is the context's own.
        const bool engineRunning = _rp_GetResult(nullptr, nullptr, nullptr) == RP_OK;
        if (CVoxrelay::Instance().SetContext(path) == 0) {
            return kContextLoaded;
        }
        // A failure with the engine up blames the context file; one with it down reports
        // recognition as down, and StartRecognition words its warning to match.
        return engineRunning ? kContextRefused : kRecognitionDown;
    }
    void StartupAsr() override { CVoxrelay::Instance().StartupAsr(nullptr); }

    AsrResultView GetAsrResult() override
    {
        const tagAsrResult* result = CVoxrelay::Instance().GetAsrResult();
        return AsrResultView{result->status, result->text};
    }

    void Close() override { CVoxrelay::Instance().Close(); }
    bool TakeFileNotice(tagFileNotice& notice) override { return CVoxrelay::TakeFileNotice(&notice) != 0; }

    // At shut-down the front object goes whether or not it was ever created.
    void Destroy() override
    {
        CVoxrelay::Instance();
        CVoxrelay::Destroy();
    }
};

} // namespace

std::unique_ptr<RecognitionFront> MakeVoxrelayRecognitionFront()
{
    return std::make_unique<VoxrelayRecognitionFront>();
}
