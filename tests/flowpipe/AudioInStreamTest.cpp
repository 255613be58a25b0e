/*
 * Checks the audio-in sources that st_CreateAudioInFromFile and st_CreateAudioInFromMemory set up
 * over the private heap from HeapFixture. Each test creates a source, and ExpectFrames starts it
 * and drains it frame by frame, comparing byte counts. Once the source is drained, hasFrame
 * answers 0 and getFrame gives null with zero bytes. Draining the same source twice shows that
 * start begins again from the first byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "Flowpipe.h"
#include "HeapFixture.h"
#include "TempFolder.h"

using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

class AudioInStreamTest : public HeapFixture {
protected:
    // For each expected size, it checks that a frame is waiting, takes it, compares its byte count
    // and hands it back with returnFrame before asking for the next.
    void ExpectFrames(std::initializer_list<int> sizes)
    {
        ASSERT_EQ(source.start(handle), 0);
        for (int size : sizes) {
            int hasFrame = -1;
            ASSERT_EQ(source.hasFrame(handle, &hasFrame), 0);
            EXPECT_EQ(hasFrame, 1);
            void* frame = nullptr;
            int bytes = -1;
            ASSERT_EQ(source.getFrame(handle, &frame, &bytes), 0);
            EXPECT_EQ(bytes, size);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(source.returnFrame(handle, frame), 0);
        }
        int hasFrame = -1;
        EXPECT_EQ(source.hasFrame(handle, &hasFrame), 0);
        EXPECT_EQ(hasFrame, 0);
        // Non-null on purpose, so the check below proves that getFrame wrote null rather than
        // leaving the pointer alone.
        void* frame = reinterpret_cast<void*>(1);
        int bytes = -1;
        EXPECT_EQ(source.getFrame(handle, &frame, &bytes), 0);
        EXPECT_EQ(frame, nullptr);
        EXPECT_EQ(bytes, 0);
    }

    AudioInInterface source{};
    void* handle = nullptr;
};

} // namespace

TEST_F(AudioInStreamTest, FileSourceGivesFramesOf768BytesAndRewindsAtStart)
{
    TempFolder folder;
    WriteWholeFile(folder.File("speech.raw"), std::string(1000, 'x'));
    ASSERT_EQ(st_CreateAudioInFromFile(&heapInterface, heap, folder.File("speech.raw").c_str(), &source, &handle), ST_OK);
    // 1000 bytes come out as one full 768-byte frame and a remainder of 232 (1000 - 768).
    ExpectFrames({768, 232});
    ExpectFrames({768, 232});
    EXPECT_EQ(source.stop(handle), 0);
}

TEST_F(AudioInStreamTest, MemorySourceGivesTheBufferInFrames)
{
    const std::string samples(1536, 's');
    ASSERT_EQ(st_CreateAudioInFromMemory(&heapInterface, heap, samples.data(), 1536, &source, &handle), ST_OK);
    ExpectFrames({768, 768});
    EXPECT_EQ(source.stop(handle), 0);
}

TEST_F(AudioInStreamTest, RefusesMissingArguments)
{
    TempFolder folder;
    const char buffer[4] = {};
    EXPECT_EQ(st_CreateAudioInFromMemory(&heapInterface, nullptr, buffer, 4, &source, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateAudioInFromMemory(&heapInterface, heap, nullptr, 4, &source, &handle), ST_ERROR_ARGUMENT);
    // A missing file is an open failure, not an argument error, while a heap interface lacking
    // allocateZeroed is refused as an argument error even though the file exists.
    EXPECT_EQ(st_CreateAudioInFromFile(&heapInterface, heap, folder.File("none").c_str(), &source, &handle),
              ST_ERROR_OPEN_OR_ALLOCATE);
    WriteWholeFile(folder.File("speech.raw"), "abc");
    HeapInterface incomplete = heapInterface;
    incomplete.allocateZeroed = nullptr;
    EXPECT_EQ(st_CreateAudioInFromFile(&incomplete, heap, folder.File("speech.raw").c_str(), &source, &handle),
              ST_ERROR_ARGUMENT);
}
