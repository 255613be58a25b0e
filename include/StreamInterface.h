#pragma once

#include <cstddef>

// A stream of the recognition engine: four operations called with the
// stream's opaque handle.
struct StreamInterface {
    // Reads (or, for a writer, writes) `count` items of `itemSize` bytes;
    // answers the number of whole items transferred.
    std::size_t (*transfer)(void* buffer, std::size_t itemSize, std::size_t count, void* handle);
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    // Answers 0 or an error.
    int (*seek)(void* handle, long offset, int whence);
    // The stream's error, 0 when none.
    int (*error)(void* handle);
    // Closes the stream and frees its handle; answers 0. `discard` is read
    // by memory writers only: non-zero throws away what was written.
    int (*close)(void* handle, int discard);
};
