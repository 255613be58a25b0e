#pragma once

#include "AudioInInterface.h"
#include "HeapInterface.h"
#include "StreamInterface.h"
#include "platform/Export.h"

// The engine streams: file, memory and paged file streams behind the
// StreamInterface table, and audio-in sources that read 768-byte frames from
// a file or a memory buffer. File names are 8-bit paths, mapped like every
// path of the program (platform/Paths.h). A stream may be used by one thread
// at a time.
//
// Creation answers 0, 1 when the file cannot be opened or a block cannot be
// allocated, 2 when a required argument is missing. Stream errors: 1
// overflow, 3 bad whence, 4 position out of range.

inline constexpr int ST_OK = 0;
inline constexpr int ST_ERROR_OPEN_OR_ALLOCATE = 1;
inline constexpr int ST_ERROR_ARGUMENT = 2;

inline constexpr int ST_STREAM_OVERFLOW = 1;
inline constexpr int ST_STREAM_BAD_WHENCE = 3;
inline constexpr int ST_STREAM_OUT_OF_RANGE = 4;

// Frame size of the audio-in sources, in bytes.
inline constexpr int ST_AUDIO_IN_FRAME_BYTES = 768;

extern "C" {

// The runtime library's buffered file, opened "rb".
QUORVELLAN_EXPORT int st_CreateStreamReaderFromFile(const char* fileName, StreamInterface* streamInterface,
                                                    void** handle);
// Created anew ("wb").
QUORVELLAN_EXPORT int st_CreateStreamWriterToFile(const char* fileName, StreamInterface* streamInterface,
                                                  void** handle);
// A writer whose close operation does nothing, so that several users can
// share it; only st_CloseSharedStreamWriterToFile closes the file.
QUORVELLAN_EXPORT int st_CreateSharedStreamWriterToFile(const char* fileName, StreamInterface* streamInterface,
                                                        void** handle);
// 2 for a null pointer, 1 when closing fails; clears the handle.
QUORVELLAN_EXPORT int st_CloseSharedStreamWriterToFile(void** handle);

// Reads the caller's buffer in place; the buffer must outlive the stream.
QUORVELLAN_EXPORT int st_CreateStreamReaderFromMemory(const HeapInterface* heapInterface, void* heap,
                                                      const void* buffer, int size,
                                                      StreamInterface* streamInterface, void** handle);
// *size gives the capacity and receives the size at close. A null buffer
// makes a counting writer that only measures.
QUORVELLAN_EXPORT int st_CreateStreamWriterToMemory(const HeapInterface* heapInterface, void* heap, void* buffer,
                                                    int* size, StreamInterface* streamInterface, void** handle);
// A file read through a cache of at most `pageLimit` pages of 4096 bytes,
// least recently used page replaced first. Preload mode 0 loads nothing, 2
// the last pages, any other the first pages. A page limit of 0 for a file
// that is not empty is refused (2).
QUORVELLAN_EXPORT int st_CreatePagePoolStreamReaderFromFile(const char* fileName, int preloadMode, int pageLimit,
                                                            StreamInterface* streamInterface, void** handle);

// Audio-in sources over a file or a memory buffer; their stop operation
// closes the source and frees the handle.
QUORVELLAN_EXPORT int st_CreateAudioInFromFile(const HeapInterface* heapInterface, void* heap,
                                               const char* fileName, AudioInInterface* audioInInterface,
                                               void** handle);
QUORVELLAN_EXPORT int st_CreateAudioInFromMemory(const HeapInterface* heapInterface, void* heap,
                                                 const void* buffer, int size,
                                                 AudioInInterface* audioInInterface, void** handle);

} // extern "C"
