/*
 * Parses an HTTP response fed block by block. The head is collected into responseHead until its
 * empty line, then BeginBody chooses a length-delimited or chunked body, and the remaining bytes
 * of each block go to the matching reader. While headState is not negative it is the head's
 * length, so collection resumes at that index on the next call. The stored head stays in place,
 * and the status line and fields are read from it after the exchange.
 */
#include "ResponseParser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "BodyStore.h"
#include "ChunkedBody.h"
#include "HeaderFields.h"

namespace {

enum class HeadStep { More, Ended, Rejected };

// Appends bytes to the head one by one until its empty line has arrived;
// `offset` ends just after the head. A NUL byte or a head longer than the
// limit rejects the response.
HeadStep CollectHead(httpc_Response& response, const char* bytes, std::int32_t count, std::int32_t& offset)
{
    for (; offset < count; ++offset) {
        const char byte = bytes[offset];
        // A NUL would end the stored head string early, so it rejects the response.
        if (byte == '\0' || response.headState >= kHeadLimit) {
            return HeadStep::Rejected;
        }
        response.responseHead[response.headState++] = byte;
        response.responseHead[response.headState] = '\0';
        if (byte == '\n' && response.headState >= 4 &&
            std::memcmp(response.responseHead + response.headState - 4, "\r\n\r\n", 4) == 0) {
            // offset now indexes the first body byte in this block; the rest of the block belongs
            // to the body.
            ++offset;
            return HeadStep::Ended;
        }
    }
    return HeadStep::More;
}

// A Content-Length value: decimal digits only, within 31 bits.
bool ParseContentLength(std::string_view text, std::int32_t& length)
{
    if (text.empty()) {
        return false;
    }
    std::int64_t value = 0;
    for (char character : text) {
        if (character < '0' || character > '9') {
            return false;
        }
        value = value * 10 + (character - '0');
        // The check runs after each digit, so "2147483648" fails before it can overflow.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
    }
    length = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t FeedLengthBody(httpc_Response& response, const char* bytes, std::int32_t count)
{
    // Bytes past the declared length are not stored. With contentLength 10, 6 already received and
    // a block of 8, 4 are taken and the body completes.
    const std::int32_t taken = std::min(count, response.contentLength - response.bytesReceived);
    if (!httpc_StoreBodyBytes(response, bytes, taken)) {
        return kFeedRejected;
    }
    // For Content-Length 0, taken is 0, the store succeeds and the body completes at once, even
    // with no bytes after the head.
    if (response.bytesReceived < response.contentLength) {
        return kFeedMore;
    }
    httpc_FinishBody(response);
    response.headState = kStateComplete;
    return kFeedComplete;
}

// The head is complete: a Content-Length field decides the body's length and
// place; without one the body is read as chunked.
std::int32_t BeginBody(httpc_Response& response)
{
    std::string_view value;
    switch (FindHeadField(response.responseHead, "Content-Length", value)) {
    case FieldLookup::Malformed:
        return kFeedRejected;
    case FieldLookup::Found:
        // The limit is checked before any body byte arrives. A length above kBodyBufferLimit goes
        // straight to the file.
        if (!ParseContentLength(value, response.contentLength) ||
            (response.bodyLimit >= 0 && response.contentLength > response.bodyLimit) ||
            !httpc_StartBody(response, response.contentLength > kBodyBufferLimit)) {
            return kFeedRejected;
        }
        response.headState = kStateLengthBody;
        return kFeedMore;
    case FieldLookup::Absent:
        break;
    }
    if (!httpc_StartBody(response, false)) {
        return kFeedRejected;
    }
    response.headState = kStateChunkedBody;
    response.chunkPart = ChunkPart::SizeLine;
    return kFeedMore;
}

} // namespace

void httpc_ClearResponse(httpc_Response& response)
{
    // Everything is reset except the open download file and the caller's body limit, which outlive
    // one response.
    std::FILE* openFile = response.downloadFile;
    const std::int32_t bodyLimit = response.bodyLimit;
    response = httpc_Response{};
    response.downloadFile = openFile;
    response.bodyLimit = bodyLimit;
}

std::int32_t httpc_FeedResponse(std::int32_t count, const char* bytes, httpc_Response& response)
{
    // An empty block is allowed and changes nothing.
    if (count < 0 || (count > 0 && bytes == nullptr)) {
        return kFeedRejected;
    }
    std::int32_t offset = 0;
    if (response.headState >= 0) {
        switch (CollectHead(response, bytes, count, offset)) {
        case HeadStep::More:
            return kFeedMore;
        case HeadStep::Rejected:
            return kFeedRejected;
        case HeadStep::Ended:
            break;
        }
        // When BeginBody succeeds, the rest of this same block falls through to the body reader
        // below.
        if (const std::int32_t begun = BeginBody(response); begun != kFeedMore) {
            return begun;
        }
    }
    switch (response.headState) {
    case kStateLengthBody:
        return FeedLengthBody(response, bytes + offset, count - offset);
    case kStateChunkedBody:
        return httpc_FeedChunkedBody(response, bytes + offset, count - offset);
    case kStateComplete:
        return kFeedComplete;
    default:
        return kFeedRejected;
    }
}

std::int32_t httpc_ParseStatusLine(const httpc_Response& response, std::int32_t* code, char* reason)
{
    const std::string_view head(response.responseHead);
    const std::size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string_view::npos) {
        return -1;
    }
    const std::string_view line = head.substr(0, lineEnd);
    constexpr std::string_view kProtocol = "HTTP/1.1 ";
    // Needs "HTTP/1.1 " and three digits. "HTTP/1.1 404 Not Found" gives 404 and "Not Found",
    // while "HTTP/1.1 2000" fails because the reason does not start with a blank.
    if (line.size() < kProtocol.size() + 3 || line.substr(0, kProtocol.size()) != kProtocol) {
        return -1;
    }
    const std::string_view digits = line.substr(kProtocol.size(), 3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    std::string_view reasonText = line.substr(kProtocol.size() + 3);
    if (!reasonText.empty()) {
        if (reasonText.front() != ' ') {
            return -1;
        }
        reasonText.remove_prefix(1);
    }
    if (code != nullptr) {
        *code = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    }
    if (reason != nullptr) {
        // The reason is cut at kFieldValueLimit bytes, so reason must hold one more byte for the
        // NUL.
        const std::size_t copied = std::min<std::size_t>(reasonText.size(), kFieldValueLimit);
        if (copied > 0) {
            std::memcpy(reason, reasonText.data(), copied);
        }
        reason[copied] = '\0';
    }
    return 0;
}

std::int32_t httpc_FindResponseField(const char* name, const httpc_Response& response, char* out)
{
    if (name == nullptr || out == nullptr) {
        return 2;
    }
    std::string_view value;
    // Returns 0 when the field is absent, 1 when it is found, and 2 for a malformed field or null
    // arguments.
    switch (FindHeadField(response.responseHead, name, value)) {
    case FieldLookup::Absent:
        return 0;
    case FieldLookup::Malformed:
        return 2;
    case FieldLookup::Found:
        break;
    }
    const std::size_t copied = std::min<std::size_t>(value.size(), kFieldValueLimit);
    if (copied > 0) {
        std::memcpy(out, value.data(), copied);
    }
    out[copied] = '\0';
    return 1;
}

std::int32_t httpc_ParseHex(const char* text)
{
    if (text == nullptr) {
        return -1;
    }
    std::int64_t value = 0;
    int digits = 0;
    for (;; ++text, ++digits) {
        const char character = *text;
        int digit = 0;
        if (character >= '0' && character <= '9') {
            digit = character - '0';
        } else if (character >= 'a' && character <= 'f') {
            digit = character - 'a' + 10;
        } else if (character >= 'A' && character <= 'F') {
            digit = character - 'A' + 10;
        } else {
            break;
        }
        value = value * 16 + digit;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return -1;
        }
    }
    // "1A" gives 26. An empty string, a leading non-hex byte, or any value above the int32 maximum
    // gives -1.
    return digits == 0 ? -1 : static_cast<std::int32_t>(value);
}
