#pragma once

#include <string>

#include "StreamInterface.h"

namespace lhengine {

// Reads a stream to its end; false when it reports an error or holds more
// than `limit` bytes, of which at most one more is read to tell.
bool ReadWholeStream(const StreamInterface& streamInterface, void* stream, std::string& text,
                     std::size_t limit = 64u << 20);
// Writes all of the text; false when the stream takes less or reports an
// error.
bool WriteWholeStream(const StreamInterface& streamInterface, void* stream, const std::string& text);

} // namespace lhengine
