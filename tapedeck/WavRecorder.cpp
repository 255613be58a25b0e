/*
 * Records from the default wave input device into a WAV file, one recording at a time through a
 * single shared Recorder. _StartRecord opens the file and the device, queues four 1024-byte
 * buffers, writes a header counting zero data bytes and starts input. The device then calls
 * RecorderCallback on its own thread, which appends each filled buffer under the mutex and hands
 * it back. _EndRecord takes the buffers back and closes the device before rewriting the header
 * with the byte total, so the sizes in the file match the samples kept.
 */
#include "WavRecorder.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>

#include "FileNames.h"
#include "Tapedeck.h"
#include "platform/WaveFile.h"

namespace tapedeck {

namespace {

constexpr std::size_t kBufferCount = 4;
constexpr DWORD kBufferBytes = 1024;

struct Recorder {
    // Guards the file and the byte total against the input thread.
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::uint32_t byteTotal = 0;
    // Set while the recording ends, so that returned buffers stay out of the
    // device and can be unprepared.
    std::atomic<bool> ending{false};

    // The recording's own thread only.
    bool recording = false;
    platform::HWAVEIN device = nullptr;
    platform::PcmFormat format;
    std::array<std::array<std::byte, kBufferBytes>, kBufferCount> buffers{};
    std::array<platform::WaveHeader, kBufferCount> headers{};
};

Recorder& TheRecorder()
{
    // One instance shared by the exported calls and the device callback.
    static Recorder recorder;
    return recorder;
}

void WriteSamples(Recorder& recorder, const platform::WaveHeader& header)
{
    std::lock_guard lock(recorder.mutex);
    if (recorder.file == nullptr || header.bytesRecorded == 0) {
        return;
    }
    // A WAV file counts its bytes in 32 bits; what does not fit is not kept.
    constexpr std::uint32_t kLimit = std::numeric_limits<std::uint32_t>::max() - 36;
    // Subtracting instead of adding cannot wrap, because byteTotal never exceeds kLimit; the 36
    // keeps the RIFF size, 36 plus the data bytes, within 32 bits.
    if (header.bytesRecorded > kLimit - recorder.byteTotal) {
        return;
    }
    // Bytes are counted only when the whole buffer was written.
    if (std::fwrite(header.data, 1, header.bytesRecorded, recorder.file) == header.bytesRecorded) {
        recorder.byteTotal += header.bytesRecorded;
    }
}

bool ValidArguments(const std::string& path, unsigned channels, unsigned sampleRate, unsigned bitsPerSample)
{
    // Accepts one or two channels, 1 to 48000 samples per second and 1 to 16 bits per sample.
    return !path.empty() && channels >= 1 && channels <= 2 && sampleRate >= 1 && sampleRate <= 48000 &&
           bitsPerSample >= 1 && bitsPerSample <= 16;
}

bool WriteHeader(Recorder& recorder)
{
    // At the start byteTotal is 0; at the end it is the final total, written over the first
    // header.
    const platform::WaveFileHeader header = platform::MakeWaveFileHeader(recorder.format, recorder.byteTotal);
    return std::fwrite(header.data(), 1, header.size(), recorder.file) == header.size();
}

// Hands the four buffers to the device; false when the device refuses one.
bool QueueBuffers(Recorder& recorder)
{
    for (std::size_t index = 0; index < kBufferCount; ++index) {
        platform::WaveHeader& header = recorder.headers[index];
        // Each header is cleared before it is prepared, so nothing from an earlier recording is
        // carried over.
        header = platform::WaveHeader{};
        header.data = recorder.buffers[index].data();
        header.bufferLength = kBufferBytes;
        if (platform::WaveInPrepareHeader(recorder.device, &header) != platform::WaveResult::Ok ||
            platform::WaveInAddBuffer(recorder.device, &header) != platform::WaveResult::Ok) {
            return false;
        }
    }
    return true;
}

// Takes every buffer back from the device and closes it; afterwards no
// callback touches the recording.
void ReleaseDevice(Recorder& recorder)
{
    // Set before the reset so that buffers the device hands back are written but not queued again,
    // and can be unprepared.
    recorder.ending = true;
    platform::WaveInStop(recorder.device);
    platform::WaveInReset(recorder.device);
    for (platform::WaveHeader& header : recorder.headers) {
        platform::WaveInUnprepareHeader(recorder.device, &header);
        header = platform::WaveHeader{};
    }
    platform::WaveInClose(recorder.device);
    recorder.device = nullptr;
}

} // namespace

// Runs on the input thread for each filled buffer; it writes the samples, then returns the buffer
// to the device unless the recording is ending.
void RecorderCallback(platform::HWAVEIN device, platform::WaveInMessage message, void*, platform::WaveHeader* header)
{
    if (message != platform::WaveInMessage::Data) {
        return;
    }
    Recorder& recorder = TheRecorder();
    WriteSamples(recorder, *header);
    if (!recorder.ending) {
        platform::WaveInAddBuffer(device, header);
    }
}

} // namespace tapedeck

using tapedeck::TheRecorder;

extern "C" int _StartRecord(const char16_t* fileName, unsigned channels, unsigned sampleRate, unsigned bitsPerSample)
{
    auto& recorder = TheRecorder();
    const std::string path = tapedeck::PathOf(fileName);
    // A second start while a recording runs is refused as a bad argument.
    if (!tapedeck::ValidArguments(path, channels, sampleRate, bitsPerSample) || recorder.recording) {
        return TAPEDECK_BAD_ARGUMENT;
    }
    std::FILE* file = tapedeck::CreateFileForWriting(path);
    if (file == nullptr) {
        return TAPEDECK_NO_FILE;
    }
    recorder.format = {static_cast<int>(channels), static_cast<int>(sampleRate), static_cast<int>(bitsPerSample)};
    // Cleared before the device opens so that the first returned buffers go back into the device.
    recorder.ending = false;
    if (platform::WaveInOpen(&recorder.device, platform::WAVE_DEFAULT_DEVICE, recorder.format,
                             &tapedeck::RecorderCallback, nullptr) != platform::WaveResult::Ok) {
        std::fclose(file);
        std::remove(path.c_str());
        return TAPEDECK_NO_DEVICE;
    }
    {
        std::lock_guard lock(recorder.mutex);
        recorder.file = file;
        recorder.byteTotal = 0;
    }
    // Buffers are queued and the header written before input starts, so no callback can write
    // samples ahead of the header.
    if (!tapedeck::QueueBuffers(recorder) || !tapedeck::WriteHeader(recorder) ||
        platform::WaveInStart(recorder.device) != platform::WaveResult::Ok) {
        // The device is released first so that no callback writes to the file while it is closed
        // and removed.
        tapedeck::ReleaseDevice(recorder);
        std::lock_guard lock(recorder.mutex);
        std::fclose(recorder.file);
        recorder.file = nullptr;
        std::remove(path.c_str());
        return TAPEDECK_NO_DEVICE;
    }
    recorder.recording = true;
    return TAPEDECK_RECORDING;
}

extern "C" void _EndRecord()
{
    auto& recorder = TheRecorder();
    if (!recorder.recording) {
        return;
    }
    // Releasing the device first means no callback appends samples while the header is rewritten.
    tapedeck::ReleaseDevice(recorder);
    std::lock_guard lock(recorder.mutex);
    // Rewinding puts the final header over the one written at the start.
    std::rewind(recorder.file);
    tapedeck::WriteHeader(recorder);
    std::fclose(recorder.file);
    recorder.file = nullptr;
    recorder.byteTotal = 0;
    recorder.recording = false;
}
