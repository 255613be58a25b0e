#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "SoundFixtures.h"
#include "TempFolder.h"
#include "events/EventRoad.h"
#include "events/IEventHandler.h"
#include "events/Messages.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "sound/SoundPlayer.h"

// A controller of no mode: only its soundIdle flag matters here.
class SoundUser : public IEventHandler {
public:
    void OnStart(const StartEvent&) override {}
    void Leave() override {}
    int GetModeId() const override { return 0; }
};

// The main window: records the clip ends it receives, with the clock.
struct SoundEndWindow : platform::MessageHandler {
    struct End {
        int playId;
        std::uint64_t atMs;
    };
    std::vector<End> ends;

    LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == UM_SOUND_END) {
            ends.push_back({static_cast<int>(wParam), platform::GetTickCount64()});
        }
        return 0;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const End& end : ends) {
            ids.push_back(end.playId);
        }
        return ids;
    }
};

// What the output did with the clips.
struct ClipNotices {
    ClipNotices()
    {
        platform::ObserveClipOutput([this](const platform::ClipOutputNotice& notice) {
            std::lock_guard lock(mutex);
            notices.push_back({notice, platform::GetTickCount64()});
        });
    }
    ~ClipNotices() { platform::ObserveClipOutput({}); }

    struct Entry {
        platform::ClipOutputNotice notice;
        std::uint64_t atMs;
    };
    std::vector<Entry> All()
    {
        std::lock_guard lock(mutex);
        return notices;
    }

    std::mutex mutex;
    std::vector<Entry> notices;
};

// The test thread is the GUI thread of a program in an installation tree,
// with the headless backend; `virtualTime` chooses the clock.
class SoundPlayerFixture : public ::testing::Test {
protected:
    explicit SoundPlayerFixture(bool virtualTime = true) : m_virtualTime(virtualTime) {}

    void SetUp() override
    {
        platform::UseVirtualTime(m_virtualTime);
        platform::InitializeMessageQueue();
        platform::StartBackend(platform::BackendKind::Headless);
        MainWindow = platform::RegisterWindowHandle(&window);
        ASSERT_EQ(SoundPlayerInit(), 0);
    }
    void TearDown() override
    {
        SoundPlayerStop();
        SoundPlayerClose();
        platform::UnregisterWindowHandle(MainWindow);
        MainWindow = nullptr;
        testsupport::StopHeadlessProgram();
    }

    // A 16 kHz mono clip of the given length in the Release folder.
    std::u16string MakeClip(const std::string& name, std::uint32_t milliseconds)
    {
        testsupport::WritePcmWave(tree.Release() / name,
                                  testsupport::CountingSound(16000, 16 * static_cast<std::size_t>(milliseconds)));
        return std::u16string(name.begin(), name.end());
    }
    std::u16string Mp3(const std::string& name)
    {
        const std::string path = testsupport::TestSound(name).string();
        return std::u16string(path.begin(), path.end());
    }
    int NextPlayId() { return ++PlayCounter; }

    testsupport::InstallationTree tree;
    SoundEndWindow window;
    SoundUser user;

private:
    bool m_virtualTime;
};
