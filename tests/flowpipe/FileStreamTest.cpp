/*
 * Exercises the file-backed StreamInterface through plain readers and writers, a shared writer
 * that outlives its users' close calls, and a relative data-folder path mapped into the
 * installation tree. Each test writes a file with WriteWholeFile and opens a stream over it. It
 * then works through transfer, seek and close, and checks the bytes in the read buffer or with
 * ReadWholeFile.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Flowpipe.h"
#include "TempFolder.h"

using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

TEST(FileStreamTest, ReaderReadsAndSeeksTheFile)
{
    TempFolder folder;
    WriteWholeFile(folder.File("model.dat"), "abcdefgh");
    StreamInterface stream{};
    void* handle = nullptr;
    ASSERT_EQ(st_CreateStreamReaderFromFile(folder.File("model.dat").c_str(), &stream, &handle), ST_OK);
    char out[4] = {};
    // transfer takes an item size and a count and answers the items moved: 2 items of 2 bytes fill
    // "abcd" and answer 2.
    EXPECT_EQ(stream.transfer(out, 2, 2, handle), 2u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    // Whence 2 counts from the end, so -2 in the 8-byte file lands on 'g', and asking for 4
    // one-byte items gets only the 2 that are left.
    EXPECT_EQ(stream.seek(handle, -2, 2), 0);
    EXPECT_EQ(stream.transfer(out, 1, 4, handle), 2u);
    EXPECT_EQ(std::string(out, 2), "gh");
    // An unknown whence of 5 answers -1, yet error still reports 0 afterwards, so this failed seek
    // leaves no error on the stream.
    EXPECT_EQ(stream.seek(handle, 0, 5), -1);
    EXPECT_EQ(stream.error(handle), 0);
    EXPECT_EQ(stream.close(handle, 0), 0);
}

TEST(FileStreamTest, ReaderOfAMissingFileAnswersOneAndNullArgumentsTwo)
{
    TempFolder folder;
    StreamInterface stream{};
    void* handle = nullptr;
    EXPECT_EQ(st_CreateStreamReaderFromFile(folder.File("missing.dat").c_str(), &stream, &handle),
              ST_ERROR_OPEN_OR_ALLOCATE);
    EXPECT_EQ(st_CreateStreamReaderFromFile(nullptr, &stream, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamReaderFromFile(folder.File("x").c_str(), nullptr, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreateStreamWriterToFile(folder.File("x").c_str(), &stream, nullptr), ST_ERROR_ARGUMENT);
}

TEST(FileStreamTest, WriterCreatesTheFileAnew)
{
    TempFolder folder;
    // The old text is longer than what gets written, so reading back exactly "new" shows that the
    // writer truncates rather than overwriting in place.
    WriteWholeFile(folder.File("profile.dat"), "old contents that are longer");
    StreamInterface stream{};
    void* handle = nullptr;
    ASSERT_EQ(st_CreateStreamWriterToFile(folder.File("profile.dat").c_str(), &stream, &handle), ST_OK);
    char data[] = "new";
    EXPECT_EQ(stream.transfer(data, 1, 3, handle), 3u);
    EXPECT_EQ(stream.close(handle, 0), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("profile.dat")), "new");
}

TEST(FileStreamTest, SharedWriterOutlivesItsUsersCloses)
{
    TempFolder folder;
    StreamInterface stream{};
    void* handle = nullptr;
    ASSERT_EQ(st_CreateSharedStreamWriterToFile(folder.File("engine.log").c_str(), &stream, &handle), ST_OK);
    char first[] = "one ";
    char second[] = "two";
    stream.transfer(first, 1, 4, handle);
    EXPECT_EQ(stream.close(handle, 0), 0); // a user lets go; the file stays open
    stream.transfer(second, 1, 3, handle);
    // Only this call ends the shared writer, and it sets the caller's handle to null; a null
    // pointer to the handle is refused.
    EXPECT_EQ(st_CloseSharedStreamWriterToFile(&handle), ST_OK);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(ReadWholeFile(folder.File("engine.log")), "one two");
    EXPECT_EQ(st_CloseSharedStreamWriterToFile(nullptr), ST_ERROR_ARGUMENT);
}

TEST(FileStreamTest, DataFolderPathsAreMappedToTheInstallation)
{
    InstallationTree tree;
    WriteWholeFile(tree.Data() / "context.fcf", "ctx");
    StreamInterface stream{};
    void* handle = nullptr;
    // The relative Windows-style path into "..\data" finds the file that was placed in the
    // installation tree's data folder.
    ASSERT_EQ(st_CreateStreamReaderFromFile("..\\data\\context.fcf", &stream, &handle), ST_OK);
    char out[3] = {};
    EXPECT_EQ(stream.transfer(out, 1, 3, handle), 3u);
    EXPECT_EQ(std::string(out, 3), "ctx");
    stream.close(handle, 0);
}
