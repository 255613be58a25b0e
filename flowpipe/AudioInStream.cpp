/*
 * Turns any StreamInterface into an AudioInInterface. st_CreateAudioInFromStream allocates a block
 * holding a copy of the stream interface and a fixed frame buffer, and the five callbacks read
 * frames out of that source. AudioInStart rewinds the source, AudioInHasFrame peeks one byte,
 * AudioInGetFrame fills the shared buffer and AudioInStop closes the source and frees everything.
 * The file and memory constructors open a source first and close it themselves if wrapping fails,
 * so the audio-in owns the source only on success.
 */
#include "Flowpipe.h"

namespace {

// The block of an audio-in source over a stream, allocated through the heap
// interface it was created with.
struct st_AudioInStream {
    HeapInterface heapInterface;
    void* heap;
    unsigned char* frameBuffer;
    int frameSize;
    StreamInterface source;
    void* sourceHandle;
};

st_AudioInStream* Block(void* handle)
{
    return static_cast<st_AudioInStream*>(handle);
}

int AudioInStart(void* handle)
{
    st_AudioInStream* stream = Block(handle);
    // Whence 0 seeks from the start, so each start replays the source from its first byte.
    return stream->source.seek(stream->sourceHandle, 0, 0);
}

int AudioInStop(void* handle)
{
    st_AudioInStream* stream = Block(handle);
    // The source's close result is folded into 1 for failure and 0 for success; the buffers are
    // freed either way.
    const int answer = stream->source.close(stream->sourceHandle, 0) != 0 ? 1 : 0;
    // Copied out because the block that holds it is released two lines below.
    const HeapInterface heapInterface = stream->heapInterface;
    heapInterface.release(stream->heap, stream->frameBuffer);
    heapInterface.release(stream->heap, stream);
    return answer;
}

int AudioInHasFrame(void* handle, int* hasFrame)
{
    st_AudioInStream* stream = Block(handle);
    unsigned char probe = 0;
    // Peeks by reading one byte and stepping back one from the current position, so the byte stays
    // for AudioInGetFrame; the result of the step back is what gets returned.
    if (stream->source.transfer(&probe, 1, 1, stream->sourceHandle) == 1) {
        *hasFrame = 1;
        return stream->source.seek(stream->sourceHandle, -1, 1);
    }
    *hasFrame = 0;
    return 0;
}

int AudioInGetFrame(void* handle, void** frame, int* byteCount)
{
    st_AudioInStream* stream = Block(handle);
    // Reads up to one frame; the last frame of a source can be shorter, and at its end got is 0
    // and the frame comes back null. The buffer is reused, so a frame holds only until the next
    // call.
    const std::size_t got =
        stream->source.transfer(stream->frameBuffer, 1, static_cast<std::size_t>(stream->frameSize), stream->sourceHandle);
    *frame = got > 0 ? stream->frameBuffer : nullptr;
    *byteCount = static_cast<int>(got);
    return 0;
}

int AudioInReturnFrame(void*, void*)
{
    // Frames live in the block's own buffer, so there is nothing to give back.
    return 0;
}

} // namespace

// Not exported: the file and memory sources are built on it.
int st_CreateAudioInFromStream(const HeapInterface* heapInterface, void* heap, const StreamInterface* source,
                               void* sourceHandle, AudioInInterface* audioInInterface, void** handle)
{
    // Every stream callback is checked because the adapter's callbacks call all four of them.
    if (source == nullptr || source->transfer == nullptr || source->seek == nullptr || source->error == nullptr ||
        source->close == nullptr || !IsCompleteHeapInterface(heapInterface) || audioInInterface == nullptr ||
        handle == nullptr) {
        return ST_ERROR_ARGUMENT;
    }
    auto* stream = static_cast<st_AudioInStream*>(heapInterface->allocate(heap, sizeof(st_AudioInStream)));
    if (stream == nullptr) {
        return ST_ERROR_OPEN_OR_ALLOCATE;
    }
    auto* frameBuffer = static_cast<unsigned char*>(heapInterface->allocate(heap, ST_AUDIO_IN_FRAME_BYTES));
    if (frameBuffer == nullptr) {
        // The block is freed again so a failed second allocation leaks nothing.
        heapInterface->release(heap, stream);
        return ST_ERROR_OPEN_OR_ALLOCATE;
    }
    *stream = st_AudioInStream{*heapInterface, heap, frameBuffer, ST_AUDIO_IN_FRAME_BYTES, *source, sourceHandle};
    *audioInInterface = AudioInInterface{AudioInStart, AudioInStop, AudioInHasFrame, AudioInGetFrame, AudioInReturnFrame};
    *handle = stream;
    return ST_OK;
}

extern "C" {

int st_CreateAudioInFromFile(const HeapInterface* heapInterface, void* heap, const char* fileName,
                             AudioInInterface* audioInInterface, void** handle)
{
    StreamInterface source{};
    void* sourceHandle = nullptr;
    const int opened = st_CreateStreamReaderFromFile(fileName, &source, &sourceHandle);
    if (opened != ST_OK) {
        return opened;
    }
    const int created = st_CreateAudioInFromStream(heapInterface, heap, &source, sourceHandle, audioInInterface, handle);
    if (created != ST_OK) {
        // Wrapping failed, so the source is still this function's to close.
        source.close(sourceHandle, 0);
    }
    return created;
}

int st_CreateAudioInFromMemory(const HeapInterface* heapInterface, void* heap, const void* buffer, int size,
                               AudioInInterface* audioInInterface, void** handle)
{
    if (heapInterface == nullptr || heap == nullptr || buffer == nullptr) {
        return ST_ERROR_ARGUMENT;
    }
    StreamInterface source{};
    void* sourceHandle = nullptr;
    const int opened = st_CreateStreamReaderFromMemory(heapInterface, heap, buffer, size, &source, &sourceHandle);
    if (opened != ST_OK) {
        return opened;
    }
    const int created = st_CreateAudioInFromStream(heapInterface, heap, &source, sourceHandle, audioInInterface, handle);
    if (created != ST_OK) {
        // Same rule as for the file source: on failure the memory reader is closed here.
        source.close(sourceHandle, 0);
    }
    return created;
}

} // extern "C"
