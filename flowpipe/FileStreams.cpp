/*
 * Gives stdio files the StreamInterface shape. Each constructor opens the mapped path through
 * OpenFileStream and, on success, fills in callbacks that pass straight to fread, fwrite, fseek,
 * ferror and fclose. The shared writer differs only in a close that does nothing, so the file
 * outlives the stream's close and is ended by st_CloseSharedStreamWriterToFile.
 */
#include <cstdio>

#include "Flowpipe.h"
#include "platform/Paths.h"

namespace {

std::size_t FileRead(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    return std::fread(buffer, itemSize, count, static_cast<std::FILE*>(handle));
}

std::size_t FileWrite(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    return std::fwrite(buffer, itemSize, count, static_cast<std::FILE*>(handle));
}

int FileSeek(void* handle, long offset, int whence)
{
    // Whence 0, 1 and 2 map to SEEK_SET, SEEK_CUR and SEEK_END; any other value fails with -1
    // without touching the file.
    switch (whence) {
    case 0:
        return std::fseek(static_cast<std::FILE*>(handle), offset, SEEK_SET);
    case 1:
        return std::fseek(static_cast<std::FILE*>(handle), offset, SEEK_CUR);
    case 2:
        return std::fseek(static_cast<std::FILE*>(handle), offset, SEEK_END);
    default:
        return -1;
    }
}

int FileError(void* handle)
{
    return std::ferror(static_cast<std::FILE*>(handle));
}

int FileClose(void* handle, int)
{
    return std::fclose(static_cast<std::FILE*>(handle));
}

// Leaves the file open; it is closed only by st_CloseSharedStreamWriterToFile.
int SharedFileClose(void*, int)
{
    return 0;
}

int OpenFileStream(const char* fileName, const char* mode, StreamInterface* streamInterface, void** handle)
{
    if (fileName == nullptr || streamInterface == nullptr || handle == nullptr) {
        return ST_ERROR_ARGUMENT;
    }
    // The name goes through platform::MapPath before fopen; the interface is not filled here, and
    // each caller sets it only after success.
    std::FILE* file = std::fopen(platform::MapPath(fileName).c_str(), mode);
    if (file == nullptr) {
        return ST_ERROR_OPEN_OR_ALLOCATE;
    }
    *handle = file;
    return ST_OK;
}

} // namespace

extern "C" {

int st_CreateStreamReaderFromFile(const char* fileName, StreamInterface* streamInterface, void** handle)
{
    const int result = OpenFileStream(fileName, "rb", streamInterface, handle);
    if (result == ST_OK) {
        *streamInterface = StreamInterface{FileRead, FileSeek, FileError, FileClose};
    }
    return result;
}

int st_CreateStreamWriterToFile(const char* fileName, StreamInterface* streamInterface, void** handle)
{
    const int result = OpenFileStream(fileName, "wb", streamInterface, handle);
    if (result == ST_OK) {
        *streamInterface = StreamInterface{FileWrite, FileSeek, FileError, FileClose};
    }
    return result;
}

int st_CreateSharedStreamWriterToFile(const char* fileName, StreamInterface* streamInterface, void** handle)
{
    const int result = OpenFileStream(fileName, "wb", streamInterface, handle);
    if (result == ST_OK) {
        *streamInterface = StreamInterface{FileWrite, FileSeek, FileError, SharedFileClose};
    }
    return result;
}

int st_CloseSharedStreamWriterToFile(void** handle)
{
    if (handle == nullptr || *handle == nullptr) {
        return ST_ERROR_ARGUMENT;
    }
    std::FILE* file = static_cast<std::FILE*>(*handle);
    *handle = nullptr;
    return std::fclose(file) == 0 ? ST_OK : ST_ERROR_OPEN_OR_ALLOCATE;
}

} // extern "C"
