#pragma once

#include <memory>

#include "Voxrelay.h"
#include "platform/Types.h"

// What the learning program needs of the speech side: the microphone probe
// and the recognition front. The program installs the real one at start-up;
// until then (and in a run without the speech libraries) an absent front
// answers that there is no microphone. GUI thread.
struct AsrResultView {
    int status = 0;
    const char* text = ""; // lines "%d\t%s\n"; owned by the front until the next recognition
};

class RecognitionFront {
public:
    virtual ~RecognitionFront() = default;

    // True when a capture device can be opened now.
    virtual bool IsMicrophoneAvailable() = 0;
    // Creates the front; results and microphone events are posted to
    // `mainWindow`. True on success.
    virtual bool Create(HWND mainWindow) = 0;
    virtual void SetWavFileName(const char* path) = 0;
    virtual void StopAsr() = 0;
    // Loads the context file at `path` for the next recognitions: one of the
    // answers below.
    virtual int SetContext(const char* path) = 0;
    virtual void StartupAsr() = 0;
    virtual AsrResultView GetAsrResult() = 0;
    virtual void Close() = 0;
    virtual void Destroy() = 0;
    // The oldest trouble the speech side met with the learner's files (the
    // speaker profile, the recordings) not taken yet; false when none.
    virtual bool TakeFileNotice(tagFileNotice& notice)
    {
        static_cast<void>(notice);
        return false;
    }

    // Whether the learner has been told that recognition cannot go on: once
    // a run, whichever context fails after that.
    bool recognitionProblemTold = false;
};

// What SetContext answers.
inline constexpr int kContextLoaded = 0;
// The context file is missing, unreadable or damaged; the engine was torn
// down with it and every later recognition fails at once.
inline constexpr int kContextRefused = -1;
// The engine was not running (it could not be built, or an earlier context
// brought it down): nothing was loaded.
inline constexpr int kRecognitionDown = -2;

RecognitionFront& TheRecognitionFront();
void InstallRecognitionFront(std::unique_ptr<RecognitionFront> front);

// True when the front was created at start-up; otherwise every recognition
// request takes the ten-second no-microphone substitute.
extern bool RecognitionFrontCreated;
