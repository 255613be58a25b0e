/*
 * Keeps buffer header pointers in a fixed circular queue. Reset sizes the storage and empties it.
 * Push writes at the write index and Pop reads at the read index, each wrapping modulo the
 * capacity, and the count tells a full queue from an empty one.
 */
#include "BufferRing.h"

void BufferRing::Reset(int capacity)
{
    m_storage.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), nullptr);
    Clear();
}

void BufferRing::Clear()
{
    m_read = 0;
    m_write = 0;
    m_count = 0;
}

bool BufferRing::Push(platform::WaveHeader* header)
{
    if (m_count == Capacity()) {
        return false;
    }
    m_storage[static_cast<std::size_t>(m_write)] = header;
    m_write = (m_write + 1) % Capacity();
    ++m_count;
    return true;
}

bool BufferRing::Pop(platform::WaveHeader*& header)
{
    if (m_count == 0) {
        return false;
    }
    header = m_storage[static_cast<std::size_t>(m_read)];
    m_read = (m_read + 1) % Capacity();
    --m_count;
    return true;
}
