/*
 * Tests the in-memory streams built on the heap from HeapFixture. These are a writer into a
 * caller's buffer that writes its final length back through the size pointer at close, a counting
 * writer with no buffer, and a reader over a fixed block. The tests show that an overflow sticks,
 * so later transfers and seeks keep failing. Seek errors are reported both by seek and by error. A
 * discarding close zeroes what was written. Missing heap functions or arguments, and failing
 * allocations, are refused at creation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Flowpipe.h"
#include "HeapFixture.h"

namespace {

class MemoryStreamTest : public HeapFixture {
protected:
    // Filled in by each create call and used by every later transfer, seek and close.
    StreamInterface stream{};
    void* handle = nullptr;
};

} // namespace

TEST_F(MemoryStreamTest, WriterBeyondItsCapacityTurnsStickyAndReportsWhatFitted)
{
    unsigned char buffer[10] = {};
    int size = 10;
    ASSERT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, &size, &stream, &handle), ST_OK);
    unsigned char items[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 4 items of 2 bytes take 8 of the 10 bytes; the next 2 items need 4 more, so none is written
    // and the stream switches to ST_STREAM_OVERFLOW.
    EXPECT_EQ(stream.transfer(items, 2, 4, handle), 4u);
    EXPECT_EQ(stream.transfer(items, 2, 2, handle), 0u);
    EXPECT_EQ(stream.error(handle), ST_STREAM_OVERFLOW);
    // Once overflowed, even a 1-byte item that would fit is not written, and seek answers the
    // stored error instead of moving.
    EXPECT_EQ(stream.transfer(items, 1, 1, handle), 0u);
    EXPECT_EQ(stream.seek(handle, 0, 0), ST_STREAM_OVERFLOW);
    EXPECT_EQ(stream.close(handle, 0), 0);
    // Close writes back the 8 bytes that fitted before the overflow, not the buffer's capacity of
    // 10.
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::memcmp(buffer, items, 8), 0);
}

TEST_F(MemoryStreamTest, CountingWriterMeasuresAnyAmount)
{
    int size = 0;
    // A null buffer makes a writer that only counts, so 10 items of 10 plus 7 of 1 give a size of
    // 107 with no limit.
    ASSERT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, nullptr, &size, &stream, &handle), ST_OK);
    unsigned char items[100] = {};
    EXPECT_EQ(stream.transfer(items, 10, 10, handle), 10u);
    EXPECT_EQ(stream.transfer(items, 1, 7, handle), 7u);
    EXPECT_EQ(stream.close(handle, 0), 0);
    EXPECT_EQ(size, 107);
}

TEST_F(MemoryStreamTest, DiscardingCloseClearsTheWrittenBytes)
{
    unsigned char buffer[4] = {};
    int size = 4;
    ASSERT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, &size, &stream, &handle), ST_OK);
    unsigned char items[3] = {9, 9, 9};
    ASSERT_EQ(stream.transfer(items, 1, 3, handle), 3u);
    // Close with 1 discards: size drops to 0 and the three bytes already in the buffer are zeroed.
    EXPECT_EQ(stream.close(handle, 1), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer[0] + buffer[1] + buffer[2], 0);
}

TEST_F(MemoryStreamTest, ReaderDeliversWholeItemsOnly)
{
    const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(st_CreateStreamReaderFromMemory(&heapInterface, heap, data, 10, &stream, &handle), ST_OK);
    unsigned char out[12] = {};
    // Asking for 4 items of 3 bytes from 10 bytes delivers only 3 whole items (9 bytes); the tenth
    // byte is not given out as part of an item and is read next.
    EXPECT_EQ(stream.transfer(out, 3, 4, handle), 3u);
    EXPECT_EQ(out[8], 8);
    EXPECT_EQ(stream.transfer(out, 1, 5, handle), 1u);
    EXPECT_EQ(out[0], 9);
    // Reaching the end answers 0 items but sets no error.
    EXPECT_EQ(stream.transfer(out, 1, 1, handle), 0u);
    EXPECT_EQ(stream.error(handle), 0);
    EXPECT_EQ(stream.close(handle, 0), 0);
}

struct SeekCase {
    long offset;
    int whence;
    int expectedError; // when 0, a byte written next lands at the sought position
};

class MemorySeekTest : public MemoryStreamTest, public ::testing::WithParamInterface<SeekCase> {};

// Every case starts from 10 written bytes with the position set to 4, so whence 0 counts from byte
// 0, 1 from byte 4 and 2 from byte 10. The position computed below follows the same rule to find
// where the marker must land.
TEST_P(MemorySeekTest, SeeksWithinTheWrittenBytes)
{
    unsigned char buffer[16] = {};
    int size = 16;
    ASSERT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, &size, &stream, &handle), ST_OK);
    const unsigned char written[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    ASSERT_EQ(stream.transfer(const_cast<unsigned char*>(written), 1, 10, handle), 10u);
    ASSERT_EQ(stream.seek(handle, 4, 0), 0);

    const SeekCase& param = GetParam();
    EXPECT_EQ(stream.seek(handle, param.offset, param.whence), param.expectedError);
    EXPECT_EQ(stream.error(handle), param.expectedError);
    if (param.expectedError == 0) {
        unsigned char marker = 0xEE;
        ASSERT_EQ(stream.transfer(&marker, 1, 1, handle), 1u);
        const long position = param.whence == 0 ? param.offset : param.whence == 1 ? 4 + param.offset : 10 + param.offset;
        EXPECT_EQ(buffer[position], 0xEE);
    }
    stream.close(handle, 0);
}

// An offset landing before byte 0 gives ST_STREAM_OUT_OF_RANGE, for example -5 from position 4,
// which lands on -1. An absolute 17 passes the 16-byte buffer and gives ST_STREAM_OVERFLOW
// instead, and whence 7 is unknown.
INSTANTIATE_TEST_SUITE_P(Cases, MemorySeekTest,
                         ::testing::Values(SeekCase{-3, 2, 0},                     // to 7
                                           SeekCase{-11, 2, ST_STREAM_OUT_OF_RANGE}, // before the start
                                           SeekCase{2, 1, 0},                      // to 6
                                           SeekCase{-5, 1, ST_STREAM_OUT_OF_RANGE},
                                           SeekCase{-1, 0, ST_STREAM_OUT_OF_RANGE},
                                           SeekCase{3, 0, 0},
                                           SeekCase{17, 0, ST_STREAM_OVERFLOW}, // beyond the buffer
                                           SeekCase{0, 7, ST_STREAM_BAD_WHENCE}));

TEST_F(MemoryStreamTest, SeekBeyondTheBufferResetsThePosition)
{
    unsigned char buffer[4] = {};
    int size = 4;
    ASSERT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, &size, &stream, &handle), ST_OK);
    // 9 is past the 4-byte buffer, the same overflow as the 17 case above.
    EXPECT_EQ(stream.seek(handle, 9, 0), ST_STREAM_OVERFLOW);
    EXPECT_EQ(stream.close(handle, 0), 0);
    EXPECT_EQ(size, 0); // the position went back to 0 before it was counted
}

TEST_F(MemoryStreamTest, MissingArgumentsAreRefused)
{
    int size = 4;
    unsigned char buffer[4] = {};
    HeapInterface incomplete = heapInterface;
    // Lacking only reallocate is enough for the writer to refuse the heap interface.
    incomplete.reallocate = nullptr;
    EXPECT_EQ(st_CreateStreamWriterToMemory(&incomplete, heap, buffer, &size, &stream, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, nullptr, &stream, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamWriterToMemory(&heapInterface, heap, buffer, &size, nullptr, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamReaderFromMemory(&heapInterface, heap, nullptr, 4, &stream, &handle), ST_ERROR_ARGUMENT);
    // A null heap interface or a null handle pointer is refused like a null data pointer.
    EXPECT_EQ(st_CreateStreamReaderFromMemory(nullptr, heap, buffer, 4, &stream, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamReaderFromMemory(&heapInterface, heap, buffer, 4, &stream, nullptr), ST_ERROR_ARGUMENT);
}

TEST_F(MemoryStreamTest, AFailingAllocationAnswersOne)
{
    HeapInterface failing = heapInterface;
    // A captureless lambda converts to the allocate function pointer; answering null makes every
    // allocation fail, and both constructors then report ST_ERROR_OPEN_OR_ALLOCATE.
    failing.allocate = [](void*, std::size_t) -> void* { return nullptr; };
    int size = 4;
    unsigned char buffer[4] = {};
    EXPECT_EQ(st_CreateStreamWriterToMemory(&failing, heap, buffer, &size, &stream, &handle), ST_ERROR_OPEN_OR_ALLOCATE);
    EXPECT_EQ(st_CreateStreamReaderFromMemory(&failing, heap, buffer, 4, &stream, &handle), ST_ERROR_OPEN_OR_ALLOCATE);
}
