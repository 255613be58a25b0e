/*
 * Decodes an MP3 file into a 16-bit PCM WAV file through libmpg123 and a WavWriter. Decode checks
 * the source, makes a fresh handle limited to signed 16-bit output, and DecodeStream pulls frames
 * from it. Each new-format notice passes the format to the writer, and each frame's samples go to
 * Write. The exported functions share one process-wide mutex; _mp3d_Create must succeed before
 * _mp3d_Decoder decodes anything, and any failure removes the target path.
 */
#include <mpg123.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "Clipvoice.h"
#include "WavWriter.h"

namespace {

struct Decoder {
    std::mutex mutex;
    bool created = false;
};

Decoder& TheDecoder()
{
    static Decoder decoder;
    return decoder;
}

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

enum class StreamResult { Decoded, BadSource, NoTarget };

// Decodes the open stream frame by frame into the writer.
StreamResult DecodeStream(mpg123_handle* handle, clipvoice::WavWriter& writer)
{
    // Keeps the first format reported, so a later change can be told apart from the same format
    // being repeated.
    bool formatKnown = false;
    long knownRate = 0;
    int knownChannels = 0;
    for (;;) {
        off_t frame = 0;
        unsigned char* samples = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(handle, &frame, &samples, &bytes);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
                return StreamResult::BadSource;
            }
            // A stream whose format changes midway cannot be one WAV file.
            if (formatKnown && (rate != knownRate || channels != knownChannels)) {
                return StreamResult::BadSource;
            }
            formatKnown = true;
            knownRate = rate;
            knownChannels = channels;
            writer.SetFormat(rate, channels);
            continue;
        }
        if (result == MPG123_DONE) {
            // A stream that ends with no format or no sample bytes counts as a bad source, so no
            // empty WAV file is produced.
            return formatKnown && writer.DataBytes() > 0 ? StreamResult::Decoded : StreamResult::BadSource;
        }
        // Any other code, or samples that arrive before a format is known, ends decoding as a bad
        // source.
        if (result != MPG123_OK || !formatKnown) {
            return StreamResult::BadSource;
        }
        if (bytes > 0 && !writer.Write(samples, bytes)) {
            return StreamResult::NoTarget;
        }
    }
}

// A fresh handle for every file: after a damaged stream a handle may refuse
// the next good one.
mpg123_handle* NewHandle()
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        return nullptr;
    }
    // Always 16-bit samples, at whatever rate and channel count the file has;
    // the encoder's delay and padding are trimmed.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_format_none(handle);
    for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    return handle;
}

int Decode(const char* mp3Path, const char* wavPath)
{
    // Opening the file once first lets a missing or unreadable source answer MP3D_NO_SOURCE rather
    // than MP3D_BAD_SOURCE.
    std::FILE* source = std::fopen(mp3Path, "rb");
    if (source == nullptr) {
        return MP3D_NO_SOURCE;
    }
    std::fclose(source);
    mpg123_handle* handle = NewHandle();
    if (handle == nullptr) {
        return MP3D_NOT_CREATED;
    }
    clipvoice::WavWriter writer(wavPath);
    StreamResult result = StreamResult::BadSource;
    if (mpg123_open(handle, mp3Path) == MPG123_OK) {
        // A target that cannot be created is reported as MP3D_NO_TARGET without decoding.
        result = writer.Open() ? DecodeStream(handle, writer) : StreamResult::NoTarget;
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    switch (result) {
    case StreamResult::BadSource:
        return MP3D_BAD_SOURCE;
    case StreamResult::NoTarget:
        return MP3D_NO_TARGET;
    case StreamResult::Decoded:
        break;
    }
    // Finish writes the header and renames the partial file; after a failed decode, the writer's
    // destructor removes the partial file instead.
    return writer.Finish() ? MP3D_OK : MP3D_NO_TARGET;
}

} // namespace

extern "C" int _mp3d_Create(void)
{
    Decoder& decoder = TheDecoder();
    std::lock_guard lock(decoder.mutex);
    // A throw-away handle checks that one can be made before the decoder counts as created.
    mpg123_handle* probe = NewHandle();
    if (probe == nullptr) {
        return MP3D_NOT_CREATED;
    }
    mpg123_delete(probe);
    decoder.created = true;
    return MP3D_OK;
}

extern "C" int _mp3d_Decoder(const char* mp3Path, const char* wavPath)
{
    if (IsEmpty(mp3Path) || IsEmpty(wavPath)) {
        return MP3D_BAD_ARGUMENT;
    }
    Decoder& decoder = TheDecoder();
    std::lock_guard lock(decoder.mutex);
    const int result = decoder.created ? Decode(mp3Path, wavPath) : MP3D_NOT_CREATED;
    if (result != MP3D_OK) {
        std::remove(wavPath);
    }
    return result;
}

extern "C" int _mp3d_Close(void)
{
    Decoder& decoder = TheDecoder();
    std::lock_guard lock(decoder.mutex);
    // Only clears the flag; later decode calls answer MP3D_NOT_CREATED until _mp3d_Create succeeds
    // again.
    decoder.created = false;
    return MP3D_OK;
}
