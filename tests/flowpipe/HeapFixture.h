#pragma once

#include <gtest/gtest.h>

#include "Heapwell.h"

// A private heap for the streams that allocate through a heap interface.
class HeapFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ph_CreateWin32PrivateHeap(&heapInterface, &heap), PH_OK); }
    void TearDown() override { EXPECT_EQ(ph_CloseWin32PrivateHeap(heap), PH_OK); }

    HeapInterface heapInterface{};
    void* heap = nullptr;
};
