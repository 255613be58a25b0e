#pragma once

#include <cstddef>

// The table of heap operations that the private-heap library fills for the
// recognition engine; the engine streams allocate their blocks through it.
// Every operation takes the heap handle that came with the table.
struct HeapInterface {
    void* (*allocate)(void* heap, std::size_t size);
    void* (*allocateZeroed)(void* heap, std::size_t count, std::size_t size);
    void* (*reallocate)(void* heap, void* block, std::size_t size);
    void (*release)(void* heap, void* block);
};

// True when every operation of the table is there.
inline bool IsCompleteHeapInterface(const HeapInterface* heapInterface)
{
    return heapInterface != nullptr && heapInterface->allocate != nullptr &&
           heapInterface->allocateZeroed != nullptr && heapInterface->reallocate != nullptr &&
           heapInterface->release != nullptr;
}
