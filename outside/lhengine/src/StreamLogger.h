#pragma once

#include <string>

#include "Registry.h"

namespace lhengine {

// Writes the log lines of a component to a stream, each stamped with the
// logger's clock.
class StreamLogger : public EngineObject {
public:
    StreamLogger(Component& owner, LH_TIME_FUNCTION timeFunction, void* timeUser,
                 const StreamInterface& streamInterface, void* stream);
    ~StreamLogger() override;

    void Write(const char* source, const std::string& line);

private:
    LH_TIME_FUNCTION m_timeFunction;
    void* m_timeUser;
    StreamInterface m_streamInterface;
    void* m_stream;
};

} // namespace lhengine
