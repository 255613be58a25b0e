#pragma once

#include <cstdint>
#include <cstdio>

// The response side of a session: the parser's state and the body store.
// Everything here runs on the thread that issued the request.

inline constexpr int kHeadLimit = 1024;         // head bytes up to and including the empty line
inline constexpr int kBodyBufferLimit = 2048;   // longer bodies go to the download file
inline constexpr int kChunkLineLimit = 39;      // characters of a chunk-size line, line end excluded
inline constexpr int kTrailerLimit = 1024;      // bytes of trailer lines after the last chunk
inline constexpr int kFieldValueLimit = 259;    // characters a reader copies out

// httpc_FeedResponse results.
inline constexpr std::int32_t kFeedMore = 0;
inline constexpr std::int32_t kFeedRejected = 1;
inline constexpr std::int32_t kFeedComplete = 2;

// headState values once the head is complete.
inline constexpr std::int32_t kStateLengthBody = -1;  // body counted by Content-Length
inline constexpr std::int32_t kStateChunkedBody = -2; // chunked body, see chunkPart
inline constexpr std::int32_t kStateComplete = -3;

enum class ChunkPart : std::int32_t {
    SizeLine, // collecting a chunk-size line in chunkLine
    Data,     // chunkRemaining bytes of data to come
    DataEnd,  // the line end after a chunk's data
    Trailer,  // trailer lines after the last chunk, up to the empty line
};

struct httpc_Response {
    std::FILE* downloadFile = nullptr;
    char responseHead[kHeadLimit + 51] = {}; // room for the Content-Length line a chunked body adds
    std::int32_t headState = 0;              // >= 0: head bytes collected
    char bodyBuffer[kBodyBufferLimit + 1] = {};
    std::int32_t contentLength = 0;
    std::int32_t bytesReceived = 0;
    std::int32_t bodyPlace = 1;              // 1 memory, 0 download file
    char chunkLine[kChunkLineLimit + 1] = {};
    char downloadName[260] = {};
    // Chunked decoding.
    ChunkPart chunkPart = ChunkPart::SizeLine;
    std::int32_t chunkLineLength = 0;
    bool chunkLineHasReturn = false;         // its "\r" came, the "\n" must follow
    std::int32_t chunkRemaining = 0;
    std::int32_t trailerBytes = 0;
    bool lastChunkSeen = false;
    std::int32_t bodyLimit = -1;             // longest body taken; negative: no limit. Kept for later responses
};

// Clears the state for a new response. An open download file stays open: it
// is closed at the next long body or at close. The body limit stays.
void httpc_ClearResponse(httpc_Response& response);

// Feeds one received block. Returns kFeedMore, kFeedRejected or
// kFeedComplete; after a non-zero result nothing more is taken.
std::int32_t httpc_FeedResponse(std::int32_t count, const char* bytes, httpc_Response& response);

// 0 with the code (and at most 259 characters of reason, when reason is not
// null), or -1 when the head does not begin with an "HTTP/1.1" status line.
std::int32_t httpc_ParseStatusLine(const httpc_Response& response, std::int32_t* code, char* reason);

// 0 absent, 1 found (value in out, at most 259 characters), 2 malformed.
std::int32_t httpc_FindResponseField(const char* name, const httpc_Response& response, char* out);

// The value of the hexadecimal digits at the start of the text; the first
// other character ends the number. -1 when there is no digit or the value
// does not fit in 31 bits.
std::int32_t httpc_ParseHex(const char* text);

bool httpc_OpenDownloadFile(httpc_Response& response);
void httpc_CloseDownloadFile(httpc_Response& response);
