#include "BodyStore.h"

#include <cstdio>
#include <cstring>

#include "Netfetch.h"

namespace {

bool WriteToFile(httpc_Response& response, const char* bytes, std::int32_t count)
{
    if (response.downloadFile == nullptr ||
        std::fwrite(bytes, 1, static_cast<std::size_t>(count), response.downloadFile) != static_cast<std::size_t>(count)) {
        return false;
    }
    response.bytesReceived += count;
    return true;
}

bool MoveBodyToFile(httpc_Response& response)
{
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
    if (count <= 0) {
        return count == 0;
    }
    if (response.bodyPlace == 1) {
        if (count <= kBodyBufferLimit - response.bytesReceived) {
            std::memcpy(response.bodyBuffer + response.bytesReceived, bytes, static_cast<std::size_t>(count));
            response.bytesReceived += count;
            return true;
        }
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
        httpc_CloseDownloadFile(response);
    }
}

bool httpc_OpenDownloadFile(httpc_Response& response)
{
    std::snprintf(response.downloadName, sizeof response.downloadName, "%s", HTTPC_DOWNLOAD_FILE_NAME);
    httpc_CloseDownloadFile(response);
    response.downloadFile = std::fopen(response.downloadName, "wbe");
    return response.downloadFile != nullptr;
}

void httpc_CloseDownloadFile(httpc_Response& response)
{
    if (response.downloadFile != nullptr) {
        std::fclose(response.downloadFile);
        response.downloadFile = nullptr;
    }
}
