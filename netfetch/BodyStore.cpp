/*
 * Stores a response body either in the response's own buffer or in a download file at a fixed
 * name, as bodyPlace says: 1 for the buffer, 0 for the file. httpc_StartBody picks the place,
 * httpc_StoreBodyBytes appends each block and httpc_FinishBody ends the body, in that order.
 * bytesReceived counts the bytes stored so far in either place. A buffered body that outgrows the
 * buffer is copied into a new file and continues there.
 */
#include "BodyStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Netfetch.h"

namespace {

bool WriteToFile(httpc_Response& response, const char* bytes, std::int32_t count)
{
    // Bytes are counted only after fwrite has taken all of them, so bytesReceived never includes a
    // partly written block.
    if (response.downloadFile == nullptr ||
        std::fwrite(bytes, 1, static_cast<std::size_t>(count), response.downloadFile) != static_cast<std::size_t>(count)) {
        return false;
    }
    response.bytesReceived += count;
    return true;
}

bool MoveBodyToFile(httpc_Response& response)
{
    // The file is opened first and the count reset afterwards. bytesReceived is set to 0 so that
    // rewriting the kept bytes through WriteToFile counts them once.
    const std::int32_t kept = response.bytesReceived;
    if (!httpc_OpenDownloadFile(response)) {
        return false;
    }
    response.bodyPlace = 0;
    response.bytesReceived = 0;
    return WriteToFile(response, response.bodyBuffer, kept);
}

} // namespace

bool httpc_StartBody(httpc_Response& response, bool inFile)
{
    response.bodyPlace = inFile ? 0 : 1;
    return !inFile || httpc_OpenDownloadFile(response);
}

bool httpc_StoreBodyBytes(httpc_Response& response, const char* bytes, std::int32_t count)
{
    // A negative count rejects the response; an empty block succeeds and changes nothing.
    if (count <= 0) {
        return count == 0;
    }
    // The comparison uses subtraction, so the sum never overflows. A negative bodyLimit means no
    // limit.
    if (response.bodyLimit >= 0 && count > response.bodyLimit - response.bytesReceived) {
        return false;
    }
    if (response.bodyPlace == 1) {
        if (count <= kBodyBufferLimit - response.bytesReceived) {
            std::memcpy(response.bodyBuffer + response.bytesReceived, bytes, static_cast<std::size_t>(count));
            response.bytesReceived += count;
            return true;
        }
        // All of the buffer's content, then this block, go to the file.
        if (!MoveBodyToFile(response)) {
            return false;
        }
    }
    return WriteToFile(response, bytes, count);
}

void httpc_FinishBody(httpc_Response& response)
{
    if (response.bodyPlace == 1) {
        response.bodyBuffer[response.bytesReceived] = '\0';
    } else {
        // Closing flushes the stdio buffer. downloadName still names the file for readers.
        httpc_CloseDownloadFile(response);
    }
}

bool httpc_OpenDownloadFile(httpc_Response& response)
{
    std::snprintf(response.downloadName, sizeof response.downloadName, "%s", HTTPC_DOWNLOAD_FILE_NAME);
    httpc_CloseDownloadFile(response);
    // A new file of our own: whatever stands at the name (a link to a file
    // elsewhere, say) is removed, never written through.
    ::unlink(response.downloadName);
    const int descriptor =
        ::open(response.downloadName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    // If fdopen fails, the descriptor is closed here, since no FILE owns it.
    response.downloadFile = ::fdopen(descriptor, "wb");
    if (response.downloadFile == nullptr) {
        ::close(descriptor);
        return false;
    }
    return true;
}

void httpc_CloseDownloadFile(httpc_Response& response)
{
    if (response.downloadFile != nullptr) {
        std::fclose(response.downloadFile);
        response.downloadFile = nullptr;
    }
}
