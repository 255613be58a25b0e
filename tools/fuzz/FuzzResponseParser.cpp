// Fuzz target of the HTTP response parser. The first byte chooses the block
// size in which the rest is fed (as the receive loop hands blocks over); the
// same bytes fed in blocks of 1024 must give the same outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ResponseParser.h"

namespace {

// The result starts as kFeedMore, so an empty input skips feeding and reports that more is needed.
// Every field is compared between the two feedings.
struct Outcome {
    std::int32_t result = kFeedMore;
    std::string head;
    std::int32_t contentLength = 0;
    std::int32_t bytesReceived = 0;
    std::int32_t bodyPlace = 1;
    std::string memoryBody;
};

// Feeds pieces of at most `block` bytes until the input ends or the parser stops asking for more.
// For example, 10 bytes with block 4 are fed as 4, 4, 2. Bytes after a rejected or complete result
// are never fed.
Outcome FeedInBlocks(const char* bytes, std::size_t size, std::size_t block)
{
    auto response = std::make_unique<httpc_Response>();
    // The parser's state is cleared before the first feed.
    httpc_ClearResponse(*response);
    Outcome outcome;
    while (size > 0 && outcome.result == kFeedMore) {
        const std::size_t count = size < block ? size : block;
        outcome.result = httpc_FeedResponse(static_cast<std::int32_t>(count), bytes, *response);
        fuzz::Require(outcome.result == kFeedMore || outcome.result == kFeedRejected || outcome.result == kFeedComplete);
        bytes += count;
        size -= count;
    }
    // The head must stay NUL-terminated inside its own array.
    fuzz::Require(std::strlen(response->responseHead) < sizeof response->responseHead);
    fuzz::Require(response->bytesReceived >= 0 && response->contentLength >= 0);
    // Whenever bodyPlace is not 0, the bytes received must fit within kBodyBufferLimit.
    fuzz::Require(response->bodyPlace == 0 || response->bytesReceived <= kBodyBufferLimit);
    if (outcome.result == kFeedComplete) {
        fuzz::Require(response->bytesReceived == response->contentLength);
    }
    std::int32_t code = 0;
    char text[260];
    // Status and field values go into the same 260-char buffer, and none may be longer than
    // kFieldValueLimit.
    if (httpc_ParseStatusLine(*response, &code, text) == 0) {
        fuzz::Require(code >= 0 && code <= 999 && std::strlen(text) <= kFieldValueLimit);
    }
    for (const char* name : {"Content-Length", "Transfer-Encoding", "x"}) {
        if (httpc_FindResponseField(name, *response, text) == 1) {
            fuzz::Require(std::strlen(text) <= kFieldValueLimit);
        }
    }
    outcome.head = response->responseHead;
    outcome.contentLength = response->contentLength;
    outcome.bytesReceived = response->bytesReceived;
    outcome.bodyPlace = response->bodyPlace;
    // The body is copied only when it is kept in memory, and only the bytesReceived bytes of it.
    if (response->bodyPlace == 1) {
        outcome.memoryBody.assign(response->bodyBuffer, static_cast<std::size_t>(response->bytesReceived));
    }
    // Closes the download file whatever bodyPlace is.
    httpc_CloseDownloadFile(*response);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // A first byte of 0 means blocks of 1024; any other value is the block size, from 1 to 255.
    const std::size_t block = data[0] == 0 ? 1024 : data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const Outcome split = FeedInBlocks(bytes, size - 1, block);
    const Outcome whole = FeedInBlocks(bytes, size - 1, 1024);
    if (whole.result == kFeedComplete) {
        fuzz::Reached();
    }
    // Different block sizes must leave the same outcome.
    fuzz::Require(split.result == whole.result && split.head == whole.head &&
            split.contentLength == whole.contentLength && split.bytesReceived == whole.bytesReceived &&
            split.bodyPlace == whole.bodyPlace && split.memoryBody == whole.memoryBody);
    return 0;
}
