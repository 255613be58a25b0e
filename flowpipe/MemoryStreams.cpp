/*
 * Provides reader and writer streams over a caller's buffer, each held in a block allocated
 * through the given heap interface. position, capacity and highest drive everything: reads and
 * writes move position, highest remembers the furthest point, and a writer's close reports highest
 * through the caller's size pointer. Errors are sticky: once error is set, reads and writes return
 * 0 and seeks return the error until the stream is closed. A writer with a null buffer only
 * counts, so closing it reports how many bytes a real write would need.
 */
#include <cstring>

#include "Flowpipe.h"

namespace {

// The block of a memory reader or writer, allocated through the heap
// interface it was created with.
struct st_MemStream {
    HeapInterface heapInterface;
    void* heap;
    unsigned char* buffer; // null for a counting writer
    long position;
    long capacity;
    long highest;    // highest position reached; a reader starts at its size
    int* sizeOutput; // a writer's; null for a reader
    int error;
};

st_MemStream* Block(void* handle)
{
    return static_cast<st_MemStream*>(handle);
}

std::size_t MemoryRead(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    st_MemStream* stream = Block(handle);
    if (stream->error != 0 || itemSize == 0) {
        return 0;
    }
    // Reads stop at capacity, a reader's size, and take whole items only: with capacity 10,
    // position 4 and itemSize 4, six bytes remain, count drops to 1 and four bytes are copied.
    const std::size_t available =
        stream->position < stream->capacity ? static_cast<std::size_t>(stream->capacity - stream->position) : 0;
    if (count > available / itemSize) {
        count = available / itemSize;
    }
    const std::size_t bytes = itemSize * count;
    if (bytes > 0) {
        std::memcpy(buffer, stream->buffer + stream->position, bytes);
    }
    stream->position += static_cast<long>(bytes);
    if (stream->position > stream->highest) {
        stream->highest = stream->position;
    }
    return count;
}

std::size_t MemoryWrite(void* data, std::size_t itemSize, std::size_t count, void* handle)
{
    st_MemStream* stream = Block(handle);
    if (stream->error != 0) {
        return 0;
    }
    const std::size_t bytes = itemSize * count;
    // A counting writer skips the room check and the copy, so only position and highest move.
    if (stream->buffer != nullptr) {
        const std::size_t room =
            stream->position < stream->capacity ? static_cast<std::size_t>(stream->capacity - stream->position) : 0;
        // A write that does not fit copies nothing and sets the error, so the stream takes no
        // further writes.
        if (bytes > room) {
            stream->error = ST_STREAM_OVERFLOW;
            return 0;
        }
        if (bytes > 0) {
            std::memcpy(stream->buffer + stream->position, data, bytes);
        }
    }
    stream->position += static_cast<long>(bytes);
    if (stream->position > stream->highest) {
        stream->highest = stream->position;
    }
    return count;
}

int MemorySeek(void* handle, long offset, int whence)
{
    st_MemStream* stream = Block(handle);
    if (stream->error != 0) {
        return stream->error;
    }
    switch (whence) {
    case 0:
        if (offset < 0) {
            stream->error = ST_STREAM_OUT_OF_RANGE;
        } else {
            stream->position = offset;
        }
        break;
    case 1:
        if (stream->position + offset < 0) {
            stream->error = ST_STREAM_OUT_OF_RANGE;
        } else {
            stream->position += offset;
        }
        break;
    case 2:
        // End-relative seeks count from highest, which is the reader's size or the writer's
        // furthest byte; on underflow position is set to highest.
        if (stream->highest + offset < 0) {
            stream->error = ST_STREAM_OUT_OF_RANGE;
            stream->position = stream->highest;
        } else {
            stream->position = stream->highest + offset;
        }
        break;
    default:
        stream->error = ST_STREAM_BAD_WHENCE;
        break;
    }
    // Seeking past capacity on a buffered stream is an overflow and position is reset to 0; a
    // counting writer may seek to any non-negative position.
    if (stream->buffer != nullptr && stream->position > stream->capacity) {
        stream->error = ST_STREAM_OVERFLOW;
        stream->position = 0;
    }
    // A forward seek raises highest too: a writer of capacity 100 that writes 10 bytes and seeks
    // to 50 reports 50 bytes on close.
    if (stream->position > stream->highest) {
        stream->highest = stream->position;
    }
    return stream->error;
}

int MemoryError(void* handle)
{
    return Block(handle)->error;
}

int MemoryClose(void* handle, int discard)
{
    st_MemStream* stream = Block(handle);
    // Only writers have a size output; a reader's close just frees the block.
    if (stream->sizeOutput != nullptr) {
        if (discard != 0) {
            // Discarding zeroes every byte up to highest and reports a size of 0.
            if (stream->buffer != nullptr && stream->highest > 0) {
                std::memset(stream->buffer, 0, static_cast<std::size_t>(stream->highest));
            }
            *stream->sizeOutput = 0;
        } else {
            *stream->sizeOutput = static_cast<int>(stream->highest);
        }
    }
    // Copied out because it lives in the block being released.
    const HeapInterface heapInterface = stream->heapInterface;
    heapInterface.release(stream->heap, stream);
    return 0;
}

st_MemStream* AllocateBlock(const HeapInterface* heapInterface, void* heap)
{
    void* memory = heapInterface->allocate(heap, sizeof(st_MemStream));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* stream = static_cast<st_MemStream*>(memory);
    *stream = st_MemStream{*heapInterface, heap, nullptr, 0, 0, 0, nullptr, 0};
    return stream;
}

} // namespace

extern "C" {

int st_CreateStreamReaderFromMemory(const HeapInterface* heapInterface, void* heap, const void* buffer, int size,
                                    StreamInterface* streamInterface, void** handle)
{
    if (streamInterface == nullptr || handle == nullptr || buffer == nullptr ||
        !IsCompleteHeapInterface(heapInterface) || size < 0) {
        return ST_ERROR_ARGUMENT;
    }
    st_MemStream* stream = AllocateBlock(heapInterface, heap);
    if (stream == nullptr) {
        return ST_ERROR_OPEN_OR_ALLOCATE;
    }
    // The reader never writes through the pointer.
    stream->buffer = static_cast<unsigned char*>(const_cast<void*>(buffer));
    stream->capacity = size;
    // A reader starts with highest at its size so end-relative seeks land on the end of the data.
    stream->highest = size;
    *streamInterface = StreamInterface{MemoryRead, MemorySeek, MemoryError, MemoryClose};
    *handle = stream;
    return ST_OK;
}

int st_CreateStreamWriterToMemory(const HeapInterface* heapInterface, void* heap, void* buffer, int* size,
                                  StreamInterface* streamInterface, void** handle)
{
    if (streamInterface == nullptr || handle == nullptr || size == nullptr || !IsCompleteHeapInterface(heapInterface) ||
        *size < 0) {
        return ST_ERROR_ARGUMENT;
    }
    st_MemStream* stream = AllocateBlock(heapInterface, heap);
    if (stream == nullptr) {
        return ST_ERROR_OPEN_OR_ALLOCATE;
    }
    stream->buffer = static_cast<unsigned char*>(buffer);
    // The size pointer serves twice: read now as the capacity, written back on close with the byte
    // count.
    stream->capacity = *size;
    stream->sizeOutput = size;
    *streamInterface = StreamInterface{MemoryWrite, MemorySeek, MemoryError, MemoryClose};
    *handle = stream;
    return ST_OK;
}

} // extern "C"
