#pragma once

#include <stdint.h>

#include "platform/Export.h"

// Netfetch: a small blocking HTTP/1.1 client. A caller creates a handle,
// issues one request at a time on it, reads the status, a response field or
// the body, and closes the handle. Every request opens a new TCP connection
// (IPv4) and closes it when the response is complete or has failed; every
// single send and receive is bounded by a time-out (60000 ms, or the value of
// the environment variable QUORVELLAN_NETFETCH_TIMEOUT_MS when it holds a
// positive number). The time-out is real time, also under the test's virtual
// clock: the peer is a real socket.
//
// One handle serves one caller thread at a time. The library never raises
// SIGPIPE and leaves the process's signal dispositions alone.

struct httpc_Session;

// Size of the caller's buffers for the status reason and field values,
// NUL included.
#define HTTPC_TEXT_BUFFER_SIZE 260

// Result codes of _httpc_IssueHttpRequest.
#define HTTPC_OK 0
#define HTTPC_FAILED (-1)
#define HTTPC_TIMEOUT (-2)

// Body places reported by _httpc_GetResponseBody.
#define HTTPC_BODY_IN_FILE 0
#define HTTPC_BODY_IN_MEMORY 1

// Name of the download file, in the working folder, that takes a body longer
// than 2048 bytes. It stays on disk for the caller, who copies and deletes it.
// It is always made as a new file: a link at its name is removed, not
// followed.
#define HTTPC_DOWNLOAD_FILE_NAME "morquent_brim_vale_download.bvx"

#ifdef __cplusplus
extern "C" {
#endif

// A new handle, or null when its channel cannot be set up.
QUORVELLAN_EXPORT httpc_Session* _httpc_Create(void);

// Closes the channel, closes an open download file (which stays on disk) and
// frees the handle. Null is ignored.
QUORVELLAN_EXPORT void _httpc_Close(httpc_Session* handle);

// Any thread, also while the handle's own thread is inside a call on it: the
// request in progress ends at once with -1 (a connect, send or receive that
// waits is woken), and so does every later request on this handle. Resolving
// a host name is not interrupted. The handle stays valid until its owner
// closes it. Null is ignored.
QUORVELLAN_EXPORT void _httpc_Cancel(httpc_Session* handle);

// The longest response body the handle's later requests take, in bytes; a
// longer one fails its request (-1) as soon as its Content-Length names more,
// or more arrives, without reading the rest. Negative: no limit (the
// default). 0, or -1 for a null handle.
QUORVELLAN_EXPORT int32_t _httpc_SetBodyLimit(httpc_Session* handle, int32_t maxBytes);

// Sets one request field for the next request only; setting a name again
// (in any case) replaces the earlier line. 0, or -1 for a null handle, a
// name or value with a line break or control character, a name with ':' or
// blanks, or when the field lines would no longer fit the request head.
QUORVELLAN_EXPORT int32_t _httpc_SetValueOfField(httpc_Session* handle, const char* name, const char* value);

// Sends a request and receives the whole response. method: 0 GET, 1 POST
// (with a Content-Length line). body may be null; it is sent after the head
// when given, also for GET. Returns 0 when the response is complete, -1 on
// failure (null handle, other method, a URL that is malformed or longer than
// the limits: 2048 characters, host 39, path 259, head 1024 bytes; no
// connection, a peer that closes early, a rejected response, and a time-out
// in the usual case), -2 when a time-out ended an operation that had just
// completed.
QUORVELLAN_EXPORT int32_t _httpc_IssueHttpRequest(httpc_Session* handle, const char* url, int32_t method,
                                                  const char* body, int32_t bodyLength);

// The status of the last response: 0, or -1 without an "HTTP/1.1" status
// line (also for a null handle). reason receives at most 259 characters.
QUORVELLAN_EXPORT int32_t _httpc_GetHttpStatus(httpc_Session* handle, int32_t* code, char* reason);

// The value of a response field, found by name in its own line without
// regard to case. 0 absent, 1 found (at most 259 characters in out), 2 the
// field's line is malformed, or a null handle, name or out.
QUORVELLAN_EXPORT int32_t _httpc_GetResponseValueOfField(httpc_Session* handle, const char* name, char* out);

// The body of the last response: the bytes, NUL-terminated (kind 1), or the
// name of the download file (kind 0). Null for a null handle. *length (when
// length is not null) receives the body length. Valid until the next request.
QUORVELLAN_EXPORT const char* _httpc_GetResponseBody(httpc_Session* handle, int32_t* kind, int32_t* length);

#ifdef __cplusplus
}
#endif
