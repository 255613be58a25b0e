#include "sound/SoundPlayer.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Clipvoice.h"
#include "sound/ClipPlayback.h"
#include "sound/SoundEndWindow.h"
#include "platform/Paths.h"
#include "platform/Sync.h"

namespace {

constexpr std::size_t kPlayListBytes = 2600;
constexpr const char* kTemporaryClip = "./test1.wav";

using SoundEndFunction = void (*)(int playId);

// One request as the worker sees it, copied under the lock when it takes
// the request, so that nothing the GUI thread does later can change it.
struct PlayRequest {
    std::string playList;
    SoundEndFunction endCallback = nullptr;
    int playId = 0;
};

void EndWorker();

struct SoundPlayerState {
    // A process that ends without SoundPlayerClose must not wait for ever
    // for a worker that waits for work.
    ~SoundPlayerState()
    {
        if (initialised) {
            EndWorker();
        }
    }

    // GUI thread only.
    bool initialised = false;

    // Guards the fields below. Never held across a wait, the decoder, a clip
    // or the callback.
    std::mutex lock;
    bool playing = false; // from an accepted request until the worker has finished it
    bool finishing = false; // the request's clips are over; the worker is letting go of it
    bool stopped = false; // the current request was stopped; only a stop sets it
    bool quitting = false;
    std::string playList;
    SoundEndFunction endCallback = nullptr;
    int playId = 0;

    // Created by SoundPlayerInit, closed by SoundPlayerClose after the worker
    // has ended. The play event is signalled while the worker holds a
    // request; the stop event interrupts a clip; the finished event is
    // signalled each time the worker has let go of a request.
    std::unique_ptr<platform::Event> playEvent;
    std::unique_ptr<platform::Event> stopEvent;
    std::unique_ptr<platform::Event> finishedEvent;
    platform::Thread worker;
};

SoundPlayerState& Player()
{
    static SoundPlayerState state;
    return state;
}

// Stops the request in progress, ends the worker, and only then frees the
// events it waits on.
void EndWorker()
{
    auto& player = Player();
    SoundPlayerStop();
    {
        std::lock_guard guard(player.lock);
        player.quitting = true;
    }
    player.playEvent->Set();
    player.worker.Join();
    player.playEvent.reset();
    player.stopEvent.reset();
    player.finishedEvent.reset();
}

bool IsStopped()
{
    auto& player = Player();
    std::lock_guard guard(player.lock);
    return player.stopped;
}

// Plays the LF-separated items in order until the request is stopped.
void PlayList(const std::string& playList)
{
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = playList.find('\n', begin);
        if (IsStopped()) {
            return;
        }
        PlayClip(playList.substr(begin, end - begin).c_str(), *Player().stopEvent);
        if (end == std::string::npos) {
            return;
        }
        begin = end + 1;
    }
}

// The end of a request. Whether it is reported is decided under the same
// lock by which a stop is made, and `playing` stays set until the report is
// posted, so a SoundPlayerStop either prevents the report or waits for it
// (and StopSound then removes it from the queue).
void FinishPlay(const PlayRequest& request)
{
    auto& player = Player();
    bool report = false;
    {
        std::lock_guard guard(player.lock);
        report = request.endCallback != nullptr && !player.stopped;
        player.finishing = true;
    }
    if (report) {
        request.endCallback(request.playId);
    }
    {
        std::lock_guard guard(player.lock);
        player.stopped = false;
        player.playing = false;
        player.finishing = false;
    }
    player.finishedEvent->Set();
}

void SoundThreadProc()
{
    auto& player = Player();
    for (;;) {
        player.playEvent->Wait(platform::INFINITE_WAIT);
        PlayRequest request;
        {
            std::lock_guard guard(player.lock);
            if (player.quitting) {
                return;
            }
            if (!player.playing) {
                // Under the lock: a request accepted later sets the event again.
                player.playEvent->Reset();
                continue;
            }
            request = PlayRequest{player.playList, player.endCallback, player.playId};
        }
        PlayList(request.playList);
        player.playEvent->Reset();
        FinishPlay(request);
    }
}

bool IsPlaying()
{
    auto& player = Player();
    std::lock_guard guard(player.lock);
    return player.playing;
}

bool IsFinishing()
{
    auto& player = Player();
    std::lock_guard guard(player.lock);
    return player.finishing;
}

// Blocks until the worker has let go of the request in progress.
void WaitPlayerIdle()
{
    while (IsPlaying()) {
        Player().finishedEvent->Wait(platform::INFINITE_WAIT);
    }
}

// The play list of a request: the decoded clip for an MP3, the file itself
// for a WAV, nothing for anything else.
bool MakePlayList(const char* path, std::string& playList)
{
    if (std::strstr(path, ".mp3") != nullptr) {
        // A failed decode leaves no "./test1.wav": the clip then fails to
        // open and ends at once, instead of replaying the clip before.
        _mp3d_Decoder(platform::MapPath(path).c_str(), kTemporaryClip);
        playList = kTemporaryClip;
        return true;
    }
    if (std::strstr(path, ".wav") != nullptr) {
        playList.assign(path, strnlen(path, kPlayListBytes));
        return true;
    }
    return false;
}

} // namespace

int SoundPlayerInit()
{
    auto& player = Player();
    if (player.initialised) {
        return -1;
    }
    {
        std::lock_guard guard(player.lock);
        player.playList.clear();
        player.endCallback = nullptr;
        player.playId = 0;
        player.playing = false;
        player.finishing = false;
        player.stopped = false;
        player.quitting = false;
    }
    player.stopEvent = std::make_unique<platform::Event>(true, false);
    player.playEvent = std::make_unique<platform::Event>(true, false);
    player.finishedEvent = std::make_unique<platform::Event>(false, false);
    if (!player.worker.Start(SoundThreadProc)) {
        player.playEvent.reset();
        player.stopEvent.reset();
        player.finishedEvent.reset();
        return -1;
    }
    player.initialised = true;
    _mp3d_Create();
    return 0;
}

int SoundPlayerPlay(const char* path, int playId)
{
    auto& player = Player();
    if (!player.initialised || path == nullptr) {
        return -1;
    }
    // The end of the request before may already be posted, and answered by
    // this play, while the worker still lets go of it: that takes moments.
    if (IsFinishing()) {
        WaitPlayerIdle();
    }
    if (IsPlaying()) {
        return -1;
    }
    std::string playList;
    if (!MakePlayList(path, playList)) {
        return -1;
    }
    RememberSoundEndWindow();
    {
        std::lock_guard guard(player.lock);
        player.playList = std::move(playList);
        player.endCallback = SoundEndCallback;
        player.playId = playId;
        player.stopped = false;
        player.playing = true;
    }
    player.stopEvent->Reset();
    player.playEvent->Set();
    return 0;
}

void SoundPlayerStop()
{
    auto& player = Player();
    if (!player.initialised) {
        return;
    }
    {
        std::lock_guard guard(player.lock);
        if (!player.playing) {
            return;
        }
        player.stopped = true;
    }
    player.stopEvent->Set();
    WaitPlayerIdle();
}

void SoundPlayerClose()
{
    auto& player = Player();
    if (!player.initialised) {
        return;
    }
    EndWorker();
    {
        std::lock_guard guard(player.lock);
        player.playList.clear();
        player.endCallback = nullptr;
        player.playId = 0;
        player.stopped = false;
        player.quitting = false;
    }
    player.initialised = false;
    _mp3d_Close();
}
