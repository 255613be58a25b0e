/*
 * Reads a file through its own cache of 4096-byte pages instead of stdio buffering. pageTable maps
 * each page of the file to the slot holding it, and the slots form a doubly linked list from
 * mostRecent to leastRecent. Every read moves the slot it uses to the front, and a page not in the
 * cache is loaded into the slot at the back, evicting whatever page it held. SetUpPool sizes the
 * cache to the smaller of pageLimit and the file's page count and can fill it in advance; seeks
 * only move position, and pages are fetched by the next read.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Flowpipe.h"
#include "platform/Paths.h"

namespace {

constexpr int kPageShift = 12;
constexpr long kPageSize = 1L << kPageShift;
constexpr int kNone = -1;

// One cache slot; validBytes is how much of its page the file supplied, less than 4096 only for
// the file's last page or after a failed read.
struct PageSlot {
    long validBytes;
    int previous; // towards the most recently used end
    int next;     // towards the least recently used end
    long page;    // kNone when the slot holds no page
};

// The block of a paged file reader, from the runtime library's heap.
struct st_PagePool {
    std::FILE* file;
    long fileSize;
    int pageShift;
    long pageCount;
    int* pageTable; // for each page the slot that holds it, or kNone
    int slotCount;
    unsigned char* pageMemory; // slot i owns bytes [i * 4096, (i + 1) * 4096)
    PageSlot* slots;
    int mostRecent;
    int leastRecent;
    long position;
    int error;
};

st_PagePool* Pool(void* handle)
{
    return static_cast<st_PagePool*>(handle);
}

// Removes the slot from the recency list, moving mostRecent or leastRecent past it when it sat at
// an end.
void Unlink(st_PagePool* pool, int slot)
{
    PageSlot& entry = pool->slots[slot];
    if (entry.previous != kNone) {
        pool->slots[entry.previous].next = entry.next;
    } else {
        pool->mostRecent = entry.next;
    }
    if (entry.next != kNone) {
        pool->slots[entry.next].previous = entry.previous;
    } else {
        pool->leastRecent = entry.previous;
    }
    entry.previous = kNone;
    entry.next = kNone;
}

// Puts an unlinked slot at the front; an empty list gets it as its back too.
void MakeMostRecent(st_PagePool* pool, int slot)
{
    PageSlot& entry = pool->slots[slot];
    entry.previous = kNone;
    entry.next = pool->mostRecent;
    if (pool->mostRecent != kNone) {
        pool->slots[pool->mostRecent].previous = slot;
    }
    pool->mostRecent = slot;
    if (pool->leastRecent == kNone) {
        pool->leastRecent = slot;
    }
}

// Chains the slots in order: slot 0 most recently used, the last slot least.
void ChainInOrder(st_PagePool* pool)
{
    for (int slot = 0; slot < pool->slotCount; ++slot) {
        pool->slots[slot].previous = slot == 0 ? kNone : slot - 1;
        pool->slots[slot].next = slot + 1 == pool->slotCount ? kNone : slot + 1;
    }
    pool->mostRecent = pool->slotCount > 0 ? 0 : kNone;
    pool->leastRecent = pool->slotCount > 0 ? pool->slotCount - 1 : kNone;
}

unsigned char* SlotMemory(st_PagePool* pool, int slot)
{
    return pool->pageMemory + static_cast<long>(slot) * kPageSize;
}

void ReleasePool(st_PagePool* pool)
{
    if (pool->file != nullptr) {
        std::fclose(pool->file);
    }
    std::free(pool->pageTable);
    std::free(pool->pageMemory);
    std::free(pool->slots);
    std::free(pool);
}

// Loads the page into the least recently used slot; kNone when the file
// cannot be read there.
int LoadPage(st_PagePool* pool, long page)
{
    // The least recently used slot is reused; its old page is unmapped first so pageTable never
    // points at a slot holding another page.
    const int slot = pool->leastRecent;
    PageSlot& entry = pool->slots[slot];
    if (entry.page != kNone) {
        pool->pageTable[entry.page] = kNone;
        entry.page = kNone;
        entry.validBytes = 0;
    }
    // The page number shifted by 12 is its byte offset: page 2 starts at 8192.
    if (std::fseek(pool->file, page << pool->pageShift, SEEK_SET) != 0) {
        return kNone;
    }
    entry.validBytes = static_cast<long>(std::fread(SlotMemory(pool, slot), 1, kPageSize, pool->file));
    entry.page = page;
    pool->pageTable[page] = slot;
    return slot;
}

std::size_t PagePoolRead(void* buffer, std::size_t itemSize, std::size_t count, void* handle)
{
    st_PagePool* pool = Pool(handle);
    if (itemSize == 0 || count == 0) {
        return 0;
    }
    auto* target = static_cast<unsigned char*>(buffer);
    std::size_t wanted = itemSize * count;
    while (wanted > 0 && pool->position < pool->fileSize) {
        // Splits position into page and offset: position 5000 is page 1, offset 904.
        const long page = pool->position >> pool->pageShift;
        const long offset = pool->position & (kPageSize - 1);
        int slot = pool->pageTable[page];
        if (slot == kNone) {
            slot = LoadPage(pool, page);
            if (slot == kNone) {
                return 0;
            }
        }
        // Unlinking then relinking at the front marks this slot as just used, so it is the last to
        // be evicted.
        Unlink(pool, slot);
        MakeMostRecent(pool, slot);
        const PageSlot& entry = pool->slots[slot];
        const long available = entry.validBytes - offset;
        // Nothing is left in this page past offset, so the end of the data is reached.
        if (available <= 0) {
            break;
        }
        const std::size_t bytes = wanted < static_cast<std::size_t>(available) ? wanted : available;
        std::memcpy(target, SlotMemory(pool, slot) + offset, bytes);
        target += bytes;
        wanted -= bytes;
        pool->position += static_cast<long>(bytes);
        // A short page ends the data, so nothing further is read.
        if (entry.validBytes < kPageSize) {
            break;
        }
    }
    // Counts only whole items: with itemSize 4 and count 3 but 10 bytes left, wanted ends at 2,
    // one item is incomplete and 2 come back.
    return count - (wanted + itemSize - 1) / itemSize;
}

int PagePoolSeek(void* handle, long offset, int whence)
{
    st_PagePool* pool = Pool(handle);
    if (pool->error != 0) {
        return pool->error;
    }
    long base = 0;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = pool->position;
        break;
    case 2:
        base = pool->fileSize;
        break;
    default:
        pool->error = ST_STREAM_BAD_WHENCE;
        return pool->error;
    }
    const long target = base + offset;
    // Targets stay within [0, fileSize], the end itself included; a bad target sets a sticky error
    // and leaves position alone.
    if (target < 0 || target > pool->fileSize) {
        pool->error = ST_STREAM_OUT_OF_RANGE;
    } else {
        pool->position = target;
    }
    return pool->error;
}

int PagePoolError(void* handle)
{
    return Pool(handle)->error;
}

int PagePoolClose(void* handle, int)
{
    ReleasePool(Pool(handle));
    return 0;
}

bool Preload(st_PagePool* pool, int preloadMode)
{
    if (preloadMode == 0 || pool->slotCount == 0) {
        return true;
    }
    // Mode 2 preloads the last slotCount pages, any other nonzero mode the first; mode 0 loads
    // nothing.
    const long firstPage = preloadMode == 2 ? pool->pageCount - pool->slotCount : 0;
    if (std::fseek(pool->file, firstPage << pool->pageShift, SEEK_SET) != 0) {
        return false;
    }
    // All slots but the last must come back full and the last gets whatever remains. For a
    // 10000-byte file with two slots in mode 2, pages 1 and 2 are read from offset 4096: 5904
    // bytes arrive, so the second slot holds 1808.
    const long fullBytes = static_cast<long>(pool->slotCount - 1) * kPageSize;
    const std::size_t wanted = static_cast<std::size_t>(fullBytes + kPageSize);
    const long got = static_cast<long>(std::fread(pool->pageMemory, 1, wanted, pool->file));
    if (got < fullBytes) {
        return false;
    }
    // Slot i gets page firstPage + i, matching the single contiguous fread into pageMemory.
    for (int slot = 0; slot < pool->slotCount; ++slot) {
        pool->slots[slot].page = firstPage + slot;
        pool->slots[slot].validBytes = slot + 1 < pool->slotCount ? kPageSize : got - fullBytes;
        pool->pageTable[firstPage + slot] = slot;
    }
    return true;
}

st_PagePool* SetUpPool(const char* fileName, int preloadMode, int pageLimit)
{
    auto* pool = static_cast<st_PagePool*>(std::calloc(1, sizeof(st_PagePool)));
    if (pool == nullptr) {
        return nullptr;
    }
    pool->pageShift = kPageShift;
    pool->file = std::fopen(platform::MapPath(fileName).c_str(), "rb");
    // Unbuffered, because the pages are the cache; the file size is found by seeking to the end,
    // and each page load seeks on its own.
    if (pool->file == nullptr || std::setvbuf(pool->file, nullptr, _IONBF, 0) != 0 ||
        std::fseek(pool->file, 0, SEEK_END) != 0 || (pool->fileSize = std::ftell(pool->file)) < 0) {
        ReleasePool(pool);
        return nullptr;
    }
    // The page count rounds up: 10000 bytes make three pages, the last one partial.
    pool->pageCount = (pool->fileSize + kPageSize - 1) >> pool->pageShift;
    pool->slotCount = static_cast<int>(pageLimit < pool->pageCount ? pageLimit : pool->pageCount);
    // A zero pageLimit is refused unless the file is empty.
    if (pool->slotCount <= 0 && pool->pageCount > 0) {
        ReleasePool(pool); // nowhere to keep a page
        return nullptr;
    }
    // Each array gets one entry more than needed, so the sizes asked for are never zero, even for
    // an empty file with no pages and no slots.
    pool->pageTable = static_cast<int*>(std::malloc(sizeof(int) * (pool->pageCount + 1)));
    pool->pageMemory = static_cast<unsigned char*>(std::malloc(kPageSize * (pool->slotCount + 1)));
    pool->slots = static_cast<PageSlot*>(std::malloc(sizeof(PageSlot) * (pool->slotCount + 1)));
    if (pool->pageTable == nullptr || pool->pageMemory == nullptr || pool->slots == nullptr) {
        ReleasePool(pool);
        return nullptr;
    }
    for (long page = 0; page < pool->pageCount; ++page) {
        pool->pageTable[page] = kNone;
    }
    for (int slot = 0; slot < pool->slotCount; ++slot) {
        pool->slots[slot] = PageSlot{0, kNone, kNone, kNone};
    }
    // Slot 0 starts most recent and the last slot least, so loads on demand fill the slots from
    // the back.
    ChainInOrder(pool);
    if (!Preload(pool, preloadMode)) {
        ReleasePool(pool);
        return nullptr;
    }
    return pool;
}

} // namespace

extern "C" {

int st_CreatePagePoolStreamReaderFromFile(const char* fileName, int preloadMode, int pageLimit,
                                          StreamInterface* streamInterface, void** handle)
{
    if (fileName == nullptr || streamInterface == nullptr || handle == nullptr || pageLimit < 0) {
        return ST_ERROR_ARGUMENT;
    }
    st_PagePool* pool = SetUpPool(fileName, preloadMode, pageLimit);
    if (pool == nullptr) {
        // Every set-up failure, opening and allocation included, comes back as ST_ERROR_ARGUMENT.
        return ST_ERROR_ARGUMENT;
    }
    *streamInterface = StreamInterface{PagePoolRead, PagePoolSeek, PagePoolError, PagePoolClose};
    *handle = pool;
    return ST_OK;
}

} // extern "C"
