#pragma once

// The operations an audio-in source offers (the capture device, or a file
// or memory source of the engine streams), each called with the source's
// handle. Every operation answers 0 or an error code of its library.
struct AudioInInterface {
    int (*start)(void* handle);
    int (*stop)(void* handle);
    // *hasFrame: 1 when a frame can be fetched now, else 0.
    int (*hasFrame)(void* handle, int* hasFrame);
    // Lends the next frame; a null frame and 0 bytes when there is none.
    int (*getFrame)(void* handle, void** frame, int* byteCount);
    int (*returnFrame)(void* handle, void* frame);
};
