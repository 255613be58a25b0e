/*
 * Gives wave-input tests their settings, backends and buffers, and records what an input device
 * delivers. The virtual-time fixture writes Audio keys into platform.ini so input can come from a
 * WAV file, and the sdl2 fixture names SDL's driver before that backend starts. A test gives
 * CaptureBuffers' headers to a device and passes a CaptureLog as the callback's user pointer. The
 * callback copies each delivered header's samples under the log's mutex and can hand the buffer
 * straight back, so capture keeps running.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SoundFixtures.h"
#include "TempFolder.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "platform/WaveInput.h"

// The test thread drives virtual time in a fresh installation tree, whose
// Release folder is the working folder (and holds platform.ini).
class VirtualAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Virtual time is chosen before the queue is created, and TearDown undoes these steps in
        // reverse order.
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
    }
    void TearDown() override
    {
        platform::ShutdownMessageQueue();
        platform::UseVirtualTime(false);
    }

    void SetAudio(const std::string& key, const std::string& value)
    {
        // Written to the Audio section of the settings file in the working folder.
        platform::WriteProfileString("Audio", key, value, platform::PlatformSettingsPath());
    }
    // The file source, hearing `sound`.
    void UseMicrophoneFile(const platform::PcmSound& sound)
    {
        // Written in Release, the working folder, so the relative InputFile name finds it.
        testsupport::WritePcmWave(tree.Release() / "microphone.wav", sound);
        SetAudio("Input", "file");
        SetAudio("InputFile", "microphone.wav");
    }

    testsupport::InstallationTree tree;
};

// Runs with the sdl2 backend and SDL's audio driver named (an unknown name is
// a machine without sound). Real time.
class Sdl2AudioTest : public ::testing::Test {
protected:
    void StartSdl(const char* audioDriver)
    {
        ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
        // Started after the variable is set, so SDL sees the driver name.
        platform::StartBackend(platform::BackendKind::Sdl2);
    }
    void TearDown() override
    {
        platform::StopBackend();
        // Goes back to headless so later tests find the default backend.
        platform::StartBackend(platform::BackendKind::Headless);
        ::unsetenv("SDL_AUDIODRIVER");
    }

    testsupport::InstallationTree tree;
};

// What the callbacks of one wave-input device brought, in order.
struct CaptureLog {
    struct Entry {
        platform::WaveInMessage message;
        std::uint64_t atMs;
        platform::WaveHeader* header;
        std::vector<std::int16_t> samples;
        bool onTestThread;
    };

    // May run on a device thread; onTestThread records whether it did.
    static void Callback(platform::HWAVEIN device, platform::WaveInMessage message, void* user,
                         platform::WaveHeader* header)
    {
        auto* log = static_cast<CaptureLog*>(user);
        Entry entry{message, platform::GetTickCount64(), header, {}, std::this_thread::get_id() == log->testThread};
        if (header != nullptr) {
            // Reads bytesRecorded/2 little-endian 16-bit samples, low byte first: bytes 0x34 and
            // 0x12 give 0x1234. An odd trailing byte is left out.
            for (std::size_t index = 0; index < header->bytesRecorded / 2; ++index) {
                const auto low = std::to_integer<int>(header->data[2 * index]);
                const auto high = std::to_integer<int>(header->data[2 * index + 1]);
                // The cast wraps values from 0x8000 upward to negative samples.
                entry.samples.push_back(static_cast<std::int16_t>(low | high << 8));
            }
        }
        {
            std::lock_guard lock(log->mutex);
            // Under the mutex, because Entries copies the log from the test thread.
            log->entries.push_back(std::move(entry));
        }
        // Only Data buffers go back, and only after their samples are copied, since the device may
        // fill them again.
        if (log->giveBuffersBack && message == platform::WaveInMessage::Data) {
            platform::WaveInAddBuffer(device, header);
        }
    }

    std::vector<Entry> Entries()
    {
        std::lock_guard lock(mutex);
        // Returns a copy taken under the lock, so callers can read it while callbacks keep
        // arriving.
        return entries;
    }
    std::vector<Entry> DataEntries()
    {
        std::vector<Entry> data;
        for (auto& entry : Entries()) {
            if (entry.message == platform::WaveInMessage::Data) {
                data.push_back(entry);
            }
        }
        return data;
    }
    // Every sample delivered, in order.
    std::vector<std::int16_t> AllSamples()
    {
        std::vector<std::int16_t> all;
        for (const auto& entry : DataEntries()) {
            all.insert(all.end(), entry.samples.begin(), entry.samples.end());
        }
        return all;
    }

    std::mutex mutex;
    std::vector<Entry> entries;
    // Taken when the log is built, so the log must be constructed on the test thread.
    std::thread::id testThread = std::this_thread::get_id();
    // When false, each buffer is delivered once and stays with the test.
    bool giveBuffersBack = false;
};

// Capture buffers owned by a test.
struct CaptureBuffers {
    // Each header's user field holds its index, so a callback can tell which buffer came back.
    CaptureBuffers(int count, DWORD bytes) : memory(static_cast<std::size_t>(count)), headers(static_cast<std::size_t>(count))
    {
        for (int index = 0; index < count; ++index) {
            memory[static_cast<std::size_t>(index)].resize(bytes);
            // Points into memory, which must not be resized later or these pointers would dangle.
            headers[static_cast<std::size_t>(index)].data = memory[static_cast<std::size_t>(index)].data();
            headers[static_cast<std::size_t>(index)].bufferLength = bytes;
            headers[static_cast<std::size_t>(index)].user = static_cast<std::uintptr_t>(index);
        }
    }
    void PrepareAndAdd(platform::HWAVEIN device)
    {
        for (auto& header : headers) {
            // A failed ASSERT returns only from this helper; the calling test goes on unless it
            // checks HasFatalFailure.
            ASSERT_EQ(platform::WaveInPrepareHeader(device, &header), platform::WaveResult::Ok);
            ASSERT_EQ(platform::WaveInAddBuffer(device, &header), platform::WaveResult::Ok);
        }
    }
    void Unprepare(platform::HWAVEIN device)
    {
        for (auto& header : headers) {
            // Each header is unprepared in the same order it was prepared.
            ASSERT_EQ(platform::WaveInUnprepareHeader(device, &header), platform::WaveResult::Ok);
        }
    }

    std::vector<std::vector<std::byte>> memory;
    std::vector<platform::WaveHeader> headers;
};
