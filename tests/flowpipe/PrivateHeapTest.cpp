/*
 * Checks the private heap from ph_CreateWin32PrivateHeap: a complete interface, zeroed allocation,
 * growth that keeps contents, and a close that frees blocks still outstanding while refusing null
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Heapwell.h"

TEST(PrivateHeapTest, AllocatesResizesAndFreesEverythingAtClose)
{
    HeapInterface heapInterface{};
    void* heap = nullptr;
    ASSERT_EQ(ph_CreateWin32PrivateHeap(&heapInterface, &heap), PH_OK);
    ASSERT_TRUE(IsCompleteHeapInterface(&heapInterface));

    // allocateZeroed takes a count and an item size, so 16 by 4 gives 64 bytes, each checked to be
    // zero.
    auto* zeroed = static_cast<unsigned char*>(heapInterface.allocateZeroed(heap, 16, 4));
    ASSERT_NE(zeroed, nullptr);
    for (int index = 0; index < 64; ++index) {
        ASSERT_EQ(zeroed[index], 0);
    }
    auto* block = static_cast<char*>(heapInterface.allocate(heap, 8));
    std::memcpy(block, "payload", 8);
    // Growing the 8-byte block to 4096 keeps its contents, so the string reads back unchanged.
    block = static_cast<char*>(heapInterface.reallocate(heap, block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "payload");
    heapInterface.release(heap, zeroed);
    // `block` is still allocated: closing the heap frees it.
    EXPECT_EQ(ph_CloseWin32PrivateHeap(heap), PH_OK);
    EXPECT_EQ(ph_CloseWin32PrivateHeap(nullptr), PH_ERROR_ARGUMENT);
    EXPECT_EQ(ph_CreateWin32PrivateHeap(nullptr, &heap), PH_ERROR_ARGUMENT);
}
