/*
 * Implements the private heap behind HeapInterface with malloc. Each block is prefixed by a
 * BlockHeader kept in a doubly linked list whose head is PrivateHeap::first. Allocate, Reallocate
 * and Release link and unlink blocks under the heap's mutex. ph_CloseWin32PrivateHeap walks the
 * list to free every block still allocated, then deletes the heap.
 */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "Heapwell.h"

namespace {

// Every block carries a header that links it into its heap, so that closing
// the heap can free what is left.
struct BlockHeader {
    BlockHeader* previous;
    BlockHeader* next;
    // alignas makes the payload offset a multiple of max_align_t's alignment, so a pointer from
    // malloc gives a payload aligned for any type.
    alignas(std::max_align_t) unsigned char payload[1];
};

constexpr std::size_t kHeaderSize = offsetof(BlockHeader, payload);

struct PrivateHeap {
    std::mutex lock;
    BlockHeader* first = nullptr;
};

BlockHeader* HeaderOf(void* block)
{
    // Precondition: block was returned by this heap's Allocate or Reallocate.
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - kHeaderSize);
}

void Link(PrivateHeap* heap, BlockHeader* header)
{
    std::lock_guard guard(heap->lock);
    header->previous = nullptr;
    header->next = heap->first;
    if (heap->first != nullptr) {
        heap->first->previous = header;
    }
    heap->first = header;
}

void Unlink(PrivateHeap* heap, BlockHeader* header)
{
    std::lock_guard guard(heap->lock);
    if (header->previous != nullptr) {
        header->previous->next = header->next;
    } else {
        heap->first = header->next;
    }
    if (header->next != nullptr) {
        header->next->previous = header->previous;
    }
}

void* Allocate(void* heap, std::size_t size)
{
    if (heap == nullptr) {
        return nullptr;
    }
    // A zero size still takes one byte, so each call gives a distinct block.
    auto* header = static_cast<BlockHeader*>(std::malloc(kHeaderSize + (size > 0 ? size : 1)));
    if (header == nullptr) {
        return nullptr;
    }
    Link(static_cast<PrivateHeap*>(heap), header);
    return header->payload;
}

void* AllocateZeroed(void* heap, std::size_t count, std::size_t size)
{
    // Rejects counts whose product, plus the header, would overflow size_t; with size 8, any count
    // above (SIZE_MAX - kHeaderSize) / 8 answers null.
    if (size != 0 && count > (SIZE_MAX - kHeaderSize) / size) {
        return nullptr;
    }
    void* block = Allocate(heap, count * size);
    if (block != nullptr) {
        std::memset(block, 0, count * size);
    }
    return block;
}

void* Reallocate(void* heap, void* block, std::size_t size)
{
    if (block == nullptr) {
        return Allocate(heap, size);
    }
    auto* privateHeap = static_cast<PrivateHeap*>(heap);
    BlockHeader* header = HeaderOf(block);
    // The block is unlinked before realloc because a moved block would leave its neighbours
    // pointing at the old address; on failure the untouched block is linked back.
    Unlink(privateHeap, header);
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, kHeaderSize + (size > 0 ? size : 1)));
    if (moved == nullptr) {
        Link(privateHeap, header);
        return nullptr;
    }
    Link(privateHeap, moved);
    return moved->payload;
}

void Release(void* heap, void* block)
{
    if (heap == nullptr || block == nullptr) {
        return;
    }
    BlockHeader* header = HeaderOf(block);
    Unlink(static_cast<PrivateHeap*>(heap), header);
    std::free(header);
}

} // namespace

extern "C" {

int ph_CreateWin32PrivateHeap(HeapInterface* heapInterface, void** heap)
{
    if (heapInterface == nullptr || heap == nullptr) {
        return PH_ERROR_ARGUMENT;
    }
    auto* privateHeap = new (std::nothrow) PrivateHeap;
    if (privateHeap == nullptr) {
        return PH_ERROR_NO_MEMORY;
    }
    *heapInterface = HeapInterface{Allocate, AllocateZeroed, Reallocate, Release};
    *heap = privateHeap;
    return PH_OK;
}

int ph_CloseWin32PrivateHeap(void* heap)
{
    if (heap == nullptr) {
        return PH_ERROR_ARGUMENT;
    }
    auto* privateHeap = static_cast<PrivateHeap*>(heap);
    BlockHeader* block = privateHeap->first;
    while (block != nullptr) {
        // next is read before free, since the header is gone afterwards.
        BlockHeader* next = block->next;
        std::free(block);
        block = next;
    }
    delete privateHeap;
    return PH_OK;
}

} // extern "C"
