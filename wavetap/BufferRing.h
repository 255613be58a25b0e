#pragma once

#include <vector>

#include "platform/WaveInput.h"

// The queue of filled buffers between the device callback and the reader:
// a fixed circular queue of buffer headers.
class BufferRing {
public:
    void Reset(int capacity);
    void Clear();
    bool Push(platform::WaveHeader* header);
    bool Pop(platform::WaveHeader*& header);
    int Count() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_storage.size()); }

private:
    std::vector<platform::WaveHeader*> m_storage;
    int m_read = 0;
    int m_write = 0;
    int m_count = 0;
};
