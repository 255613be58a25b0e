#pragma once

#include <cstdint>

#include "ResponseParser.h"

// Decodes a chunked body: chunk-size lines (hexadecimal, an extension after
// ';' ignored), each chunk's data and its line end, the last chunk of size 0
// and the trailer lines up to the empty line. Lines end with "\r\n"; every
// piece may be split across blocks at any byte. When the empty line after
// the last chunk arrives, the body is complete, contentLength holds its
// whole length and the head shows it as a Content-Length field.
std::int32_t httpc_FeedChunkedBody(httpc_Response& response, const char* bytes, std::int32_t count);
