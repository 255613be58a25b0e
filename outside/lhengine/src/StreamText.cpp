/*
 * Reads a whole stream into a string up to a byte limit, or writes a string out, through a
 * StreamInterface's functions.
 */
#include "StreamText.h"

#include <algorithm>

namespace lhengine {

bool ReadWholeStream(const StreamInterface& streamInterface, void* stream, std::string& text, std::size_t limit)
{
    text.clear();
    char buffer[4096];
    for (;;) {
        // Never asks for more than one byte past the limit. With limit 10 the first read asks for
        // 11, and 11 bytes arriving mean the stream is too long.
        const std::size_t wanted = std::min(sizeof buffer, limit - text.size() + 1);
        const std::size_t got = streamInterface.transfer(buffer, 1, wanted, stream);
        text.append(buffer, got);
        if (text.size() > limit) {
            return false;
        }
        if (got < wanted) {
            break;
        }
    }
    return streamInterface.error(stream) == 0;
}

bool WriteWholeStream(const StreamInterface& streamInterface, void* stream, const std::string& text)
{
    // The copy gives transfer a writable buffer, the same kind it fills when reading.
    std::string copy = text;
    const std::size_t written = streamInterface.transfer(copy.data(), 1, copy.size(), stream);
    return written == copy.size() && streamInterface.error(stream) == 0;
}

} // namespace lhengine
