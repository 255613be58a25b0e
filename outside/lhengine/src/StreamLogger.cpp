/*
 * Registers itself with its owning component when built, and on destruction unregisters before
 * closing its stream. Each written line becomes one record: time, source, colon, text, newline.
 */
#include "StreamLogger.h"

#include <cinttypes>
#include <cstdio>

namespace lhengine {

StreamLogger::StreamLogger(Component& owner, LH_TIME_FUNCTION timeFunction, void* timeUser,
                           const StreamInterface& streamInterface, void* stream)
    : EngineObject(ObjectKind::Logger, owner),
      m_timeFunction(timeFunction),
      m_timeUser(timeUser),
      m_streamInterface(streamInterface),
      m_stream(stream)
{
    owner.AddLogger(this);
}

StreamLogger::~StreamLogger()
{
    Owner().RemoveLogger(this);
    m_streamInterface.close(m_stream, 0);
}

void StreamLogger::Write(const char* source, const std::string& line)
{
    // Without a clock function every stamp is 0.
    const std::uint64_t time = m_timeFunction != nullptr ? m_timeFunction(m_timeUser, 0) : 0;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%" PRIu64 " %s: ", time, source);
    std::string text = stamp + line + "\n";
    m_streamInterface.transfer(text.data(), 1, text.size(), m_stream);
}

} // namespace lhengine
