#pragma once

// Clipvoice: decodes an MP3 file into a PCM WAV file. One decoder per
// process; call its functions from one thread at a time.

#ifdef __cplusplus
extern "C" {
#endif

enum {
    MP3D_OK = 0,
    MP3D_NOT_CREATED = -1, // _mp3d_Create was not called, or failed
    MP3D_BAD_ARGUMENT = -2, // a null or empty path
    MP3D_NO_SOURCE = -3,   // the MP3 file cannot be opened
    MP3D_BAD_SOURCE = -4,  // not an MP3 stream that decodes cleanly
    MP3D_NO_TARGET = -5,   // the WAV file cannot be written
};

// Prepares the decoder; calling it again changes nothing. MP3D_OK or
// MP3D_NOT_CREATED.
__attribute__((visibility("default"))) int _mp3d_Create(void);

// Decodes `mp3Path` into `wavPath` (16-bit PCM, the MP3's rate and
// channels, 44-byte header) and returns when the file is complete. On any
// failure `wavPath` is removed, so no earlier clip is left there.
__attribute__((visibility("default"))) int _mp3d_Decoder(const char* mp3Path, const char* wavPath);

// Releases the decoder. MP3D_OK.
__attribute__((visibility("default"))) int _mp3d_Close(void);

#ifdef __cplusplus
}
#endif
