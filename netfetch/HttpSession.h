#pragma once

#include <cstdint>

#include "ResponseParser.h"
#include "SocketChannel.h"

// The handle record behind the opaque httpc_Session of Netfetch.h.

inline constexpr int kUrlLimit = 2048;
inline constexpr int kHostLimit = 39;
inline constexpr int kPathLimit = 259;
inline constexpr int kRequestHeadLimit = 1024;
inline constexpr std::int32_t kReceiveSize = 1024;

struct httpc_Session {
    httpc_Channel netChannel;
    char urlScratch[kUrlLimit + 1] = {};
    char recvBuffer[kUrlLimit + 1] = {};
    char requestBlock[kRequestHeadLimit + 1] = {}; // field lines for the next request, then its head
    httpc_Response response;
};

struct ParsedUrl {
    char host[kHostLimit + 1] = {};
    char ipText[16] = {};
    int port = 80;
    char path[kPathLimit + 1] = {};
};

// Reads QUORVELLAN_NETFETCH_TIMEOUT_MS when it holds a positive number, else
// the default of 60000 ms.
std::int32_t httpc_ConfiguredTimeoutMs();
// Tests shorten the time-out of one handle with this.
void httpc_SetTimeout(httpc_Session& session, std::int32_t milliseconds);

void httpc_InitSession(httpc_Session& session);
void httpc_ResetSession(httpc_Session& session);
std::int32_t httpc_SetRequestField(httpc_Session& session, const char* name, const char* value);
// Dotted IPv4 text of the first address of the name; empty when none.
void httpc_ResolveHost(const char* name, char (&ipText)[16]);
std::int32_t httpc_ParseUrl(httpc_Session& session, const char* url, ParsedUrl& parsed);
std::int32_t httpc_BuildRequestHead(httpc_Session& session, const char* path, bool post, std::int32_t bodyLength);
std::int32_t httpc_IssueRequest(httpc_Session& session, const char* url, bool post, const char* body,
                                std::int32_t bodyLength);
