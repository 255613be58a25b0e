/*
 * Exposes the session functions through the C entry points of Netfetch.h, each checking its handle
 * for null before use. _httpc_Create allocates and initialises a session and opens its channel,
 * and _httpc_Close resets and frees it. The other calls act on the single response kept in the
 * session by the last request.
 */
#include <new>

#include "HttpSession.h"
#include "Netfetch.h"

httpc_Session* _httpc_Create(void)
{
    // With nothrow new, a failed allocation returns null instead of throwing.
    auto* session = new (std::nothrow) httpc_Session;
    if (session == nullptr) {
        return nullptr;
    }
    httpc_InitSession(*session);
    if (httpc_ChannelOpen(session->netChannel) != 0) {
        delete session;
        return nullptr;
    }
    return session;
}

void _httpc_Close(httpc_Session* handle)
{
    if (handle == nullptr) {
        return;
    }
    httpc_ResetSession(*handle);
    delete handle;
}

void _httpc_Cancel(httpc_Session* handle)
{
    if (handle != nullptr) {
        httpc_ChannelCancel(handle->netChannel);
    }
}

int32_t _httpc_SetBodyLimit(httpc_Session* handle, int32_t maxBytes)
{
    if (handle == nullptr) {
        return -1;
    }
    // Any negative limit is stored as -1, which the body code reads as no limit.
    handle->response.bodyLimit = maxBytes < 0 ? -1 : maxBytes;
    return 0;
}

int32_t _httpc_SetValueOfField(httpc_Session* handle, const char* name, const char* value)
{
    if (handle == nullptr) {
        return -1;
    }
    return httpc_SetRequestField(*handle, name, value);
}

int32_t _httpc_IssueHttpRequest(httpc_Session* handle, const char* url, int32_t method, const char* body,
                                int32_t bodyLength)
{
    // method 0 is GET and 1 is POST; any other value fails at once.
    if (handle == nullptr || (method != 0 && method != 1)) {
        return HTTPC_FAILED;
    }
    const int32_t result = httpc_IssueRequest(*handle, url, method == 1, body, bodyLength);
    // Results other than OK and time-out, including -1, are reported as HTTPC_FAILED.
    return result == HTTPC_OK || result == HTTPC_TIMEOUT ? result : HTTPC_FAILED;
}

int32_t _httpc_GetHttpStatus(httpc_Session* handle, int32_t* code, char* reason)
{
    if (handle == nullptr) {
        return -1;
    }
    return httpc_ParseStatusLine(handle->response, code, reason);
}

int32_t _httpc_GetResponseValueOfField(httpc_Session* handle, const char* name, char* out)
{
    if (handle == nullptr) {
        return 2;
    }
    return httpc_FindResponseField(name, handle->response, out);
}

const char* _httpc_GetResponseBody(httpc_Session* handle, int32_t* kind, int32_t* length)
{
    if (handle == nullptr) {
        return nullptr;
    }
    const httpc_Response& response = handle->response;
    if (length != nullptr) {
        *length = response.contentLength;
    }
    if (response.bodyPlace == HTTPC_BODY_IN_MEMORY) {
        if (kind != nullptr) {
            *kind = HTTPC_BODY_IN_MEMORY;
        }
        return response.bodyBuffer;
    }
    if (kind != nullptr) {
        *kind = HTTPC_BODY_IN_FILE;
    }
    // For a body in the file, the file name is returned, and length still gives the body's size.
    return response.downloadName;
}
