#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "SoundFixtures.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"
#include "Voxrelay.h"
#include "platform/Backend.h"
#include "platform/Ini.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"

// The recognition chain of the demo installation as the learning program
// drives it: the front, the provider, the capture library on the headless
// backend's file microphone and the real speech engine, in virtual time. The
// installation tree holds the built acoustic-model manifest and contexts.
class RecognitionFixture : public ::testing::Test, public platform::MessageHandler {
protected:
    static constexpr UINT kResultMessage = 4026;
    static constexpr UINT kMicEventMessage = 4027;

    void SetUp() override
    {
        const std::filesystem::path built(QUORVELLAN_BUILT_DATA_DIR);
        std::filesystem::copy_file(built / "acmod3_800_enu_gen_car_f16_v3_1_0.dat",
                                   tree.Data() / "acmod3_800_enu_gen_car_f16_v3_1_0.dat");
        std::filesystem::copy(built / "context", tree.Data() / "context");
        std::filesystem::create_directory(tree.Data() / "user_records");
        testsupport::StartHeadlessProgram();
        window = platform::RegisterWindowHandle(this);
    }
    void TearDown() override
    {
        CVoxrelay::Destroy();
        platform::UnregisterWindowHandle(window);
        testsupport::StopHeadlessProgram();
    }

    LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == kResultMessage) {
            ++results;
        } else if (message == kMicEventMessage) {
            microphoneEvents.push_back(static_cast<int>(wParam));
        }
        return 0;
    }

    // The microphone hears the sound, after a short pause.
    void Hear(const platform::PcmSound& sound)
    {
        ASSERT_FALSE(sound.samples.empty());
        testsupport::WritePcmWave(tree.Release() / "microphone.wav", sound);
        Set("Input", "file");
        Set("InputFile", "microphone.wav");
        Set("InputDelay", "400");
    }
    void Set(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString("Audio", key, value, platform::PlatformSettingsPath());
    }

    // One listening step of key-sentence practice in lesson 1: name the
    // recording, stop, set the context, start, wait for the result message.
    const tagAsrResult& Listen(const std::string& context = "zel_1", const char* recording = "attempt.wav")
    {
        CVoxrelay& front = CVoxrelay::Instance();
        if (!created) {
            EXPECT_EQ(front.Create(window, kResultMessage, kMicEventMessage), 0);
            created = true;
        }
        if (recording != nullptr) {
            front.set_wav_file_name(("../data/user_records/" + std::string(recording)).c_str());
        }
        front.StopAsr();
        front.SetContext(("../data/context/" + context + ".fcf").c_str());
        const int before = results;
        front.StartupAsr(nullptr);
        for (int waited = 0; results == before && waited < 70000; waited += 100) {
            platform::PumpMessagesFor(100);
        }
        EXPECT_EQ(results, before + 1) << "no result message";
        return *front.GetAsrResult();
    }

    // The result lines as the learning program reads them: score and text.
    static std::vector<std::pair<int, std::string>> Candidates(const tagAsrResult& result)
    {
        std::vector<std::pair<int, std::string>> candidates;
        std::string text = result.text;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t tab = text.find('\t', start);
            if (tab == std::string::npos) {
                break;
            }
            std::size_t end = text.find('\n', tab);
            if (end == std::string::npos) {
                end = text.size();
            }
            candidates.emplace_back(std::atoi(text.substr(start, tab - start).c_str()),
                                    text.substr(tab + 1, end - tab - 1));
            start = end + 1;
        }
        return candidates;
    }
    // The key-sentence judgement: status 0 and a candidate equal to the text.
    static bool Passes(const tagAsrResult& result, const std::string& sentence)
    {
        if (result.status != 0) {
            return false;
        }
        for (const auto& candidate : Candidates(result)) {
            if (candidate.second == sentence) {
                return true;
            }
        }
        return false;
    }

    testsupport::InstallationTree tree;
    HWND window = nullptr;
    bool created = false;
    int results = 0;
    std::vector<int> microphoneEvents;
};
