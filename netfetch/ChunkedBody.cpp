/*
 * Decodes a chunked body byte by byte as a state machine whose state lives in the response, so a
 * block may end at any byte and the next call resumes. chunkPart moves from SizeLine to Data, then
 * DataEnd and back to SizeLine, or to Trailer after a size of 0. Line bytes pass through
 * TakeLineByte; data bytes go to httpc_StoreBodyBytes. On the trailer's empty line the body is
 * finished and the stored head is rewritten to carry a Content-Length field.
 */
#include "ChunkedBody.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "BodyStore.h"

namespace {

enum class LineStep { More, Ended, Bad };

// Takes one byte of a line. The text is kept in chunkLine for size lines
// only; every line is counted in chunkLineLength.
LineStep TakeLineByte(httpc_Response& response, char byte, bool keepText)
{
    // A '\r' must be followed at once by '\n'. A lone '\n' or any NUL byte is refused.
    if (response.chunkLineHasReturn) {
        response.chunkLineHasReturn = false;
        return byte == '\n' ? LineStep::Ended : LineStep::Bad;
    }
    if (byte == '\r') {
        response.chunkLineHasReturn = true;
        return LineStep::More;
    }
    if (byte == '\n' || byte == '\0') {
        return LineStep::Bad;
    }
    if (keepText) {
        if (response.chunkLineLength >= kChunkLineLimit) {
            return LineStep::Bad;
        }
        response.chunkLine[response.chunkLineLength] = byte;
        response.chunkLine[response.chunkLineLength + 1] = '\0';
    }
    // The count is capped just above kTrailerLimit, so long unkept lines cannot overflow it yet
    // are still told apart from an empty line.
    response.chunkLineLength = std::min(response.chunkLineLength + 1, kTrailerLimit + 1);
    return LineStep::More;
}

void StartLine(httpc_Response& response, ChunkPart part)
{
    response.chunkPart = part;
    response.chunkLineLength = 0;
    response.chunkLineHasReturn = false;
    response.chunkLine[0] = '\0';
}

bool BeginChunk(httpc_Response& response)
{
    // ParseHex stops at the first non-hex byte, so "1a;name=v" yields 26 and the extension is
    // ignored. A line starting without a hex digit gives -1 and rejects.
    const std::int32_t size = httpc_ParseHex(response.chunkLine);
    // This keeps bytesReceived plus the new chunk within int32 range.
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max() - response.bytesReceived) {
        return false;
    }
    if (size == 0) {
        response.lastChunkSeen = true;
        StartLine(response, ChunkPart::Trailer);
    } else {
        response.chunkRemaining = size;
        response.chunkPart = ChunkPart::Data;
    }
    return true;
}

// Replaces the head's final line end by a Content-Length line and the empty
// line, so that readers see the body's length.
void ShowLengthInHead(httpc_Response& response)
{
    const std::size_t headLength = std::strlen(response.responseHead);
    // The head ends with "\r\n\r\n", and the field is written over its last "\r\n". For example,
    // "...chunked\r\n\r\n" becomes "...chunked\r\nContent-Length: 5\r\n\r\n".
    const std::size_t at = headLength - 2;
    std::snprintf(response.responseHead + at, sizeof response.responseHead - at, "%s%s%d%s", "Content-Length", ": ",
                  response.contentLength, "\r\n\r\n");
}

std::int32_t Complete(httpc_Response& response)
{
    response.contentLength = response.bytesReceived;
    ShowLengthInHead(response);
    httpc_FinishBody(response);
    response.headState = kStateComplete;
    return kFeedComplete;
}

} // namespace

std::int32_t httpc_FeedChunkedBody(httpc_Response& response, const char* bytes, std::int32_t count)
{
    std::int32_t offset = 0;
    while (offset < count) {
        if (response.chunkPart == ChunkPart::Data) {
            // Takes at most what the chunk still owes, so the bytes after it in the block are read
            // as the chunk's line end.
            const std::int32_t taken = std::min(response.chunkRemaining, count - offset);
            if (!httpc_StoreBodyBytes(response, bytes + offset, taken)) {
                return kFeedRejected;
            }
            offset += taken;
            response.chunkRemaining -= taken;
            // contentLength tracks the bytes stored so far even before the body is complete.
            response.contentLength = response.bytesReceived;
            if (response.chunkRemaining == 0) {
                StartLine(response, ChunkPart::DataEnd);
            }
            continue;
        }
        const bool keepText = response.chunkPart == ChunkPart::SizeLine;
        if (response.chunkPart == ChunkPart::DataEnd && !response.chunkLineHasReturn && bytes[offset] != '\r') {
            return kFeedRejected; // a chunk longer than its size line said
        }
        // trailerBytes counts every trailer byte, line ends included, across all trailer lines
        // together.
        if (response.chunkPart == ChunkPart::Trailer && ++response.trailerBytes > kTrailerLimit) {
            return kFeedRejected;
        }
        const LineStep step = TakeLineByte(response, bytes[offset++], keepText);
        if (step == LineStep::Bad) {
            return kFeedRejected;
        }
        if (step == LineStep::More) {
            continue;
        }
        switch (response.chunkPart) {
        case ChunkPart::SizeLine:
            if (!BeginChunk(response)) {
                return kFeedRejected;
            }
            break;
        case ChunkPart::DataEnd:
            if (response.chunkLineLength != 0) {
                return kFeedRejected;
            }
            StartLine(response, ChunkPart::SizeLine);
            break;
        case ChunkPart::Trailer:
            // Only the empty line ends the trailer. Other trailer lines are counted but their text
            // is discarded.
            if (response.chunkLineLength == 0) {
                return Complete(response);
            }
            StartLine(response, ChunkPart::Trailer);
            break;
        case ChunkPart::Data:
            break;
        }
    }
    return kFeedMore;
}
