#pragma once

#include <cstdint>

#include "ResponseParser.h"

// Where the body goes: the handle's buffer for at most 2048 bytes, else the
// download file. Each returns false when the body cannot be stored, which
// rejects the response.

// Chooses the place before the first body byte; opens the download file for
// the file place.
bool httpc_StartBody(httpc_Response& response, bool inFile);

// Appends bytes at bytesReceived. A body in memory that would outgrow the
// buffer (a chunked body, whose length is not known before) moves to the
// download file first.
bool httpc_StoreBodyBytes(httpc_Response& response, const char* bytes, std::int32_t count);

// The body is complete: NUL-terminates it in memory, or closes the file.
void httpc_FinishBody(httpc_Response& response);
