#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Flowpipe.h"
#include "TempFolder.h"

using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

constexpr long kPage = 4096;

// A file whose every page is filled with one letter: 'a' for page 0, ...
std::string PagedContents(int pages, long lastPageBytes = kPage)
{
    std::string contents;
    for (int page = 0; page < pages; ++page) {
        contents.append(page + 1 == pages ? lastPageBytes : kPage, static_cast<char>('a' + page));
    }
    return contents;
}

class PagePoolTest : public ::testing::Test {
protected:
    void Open(const std::string& contents, int preloadMode, int pageLimit)
    {
        WriteWholeFile(path, contents);
        ASSERT_EQ(st_CreatePagePoolStreamReaderFromFile(path.c_str(), preloadMode, pageLimit, &stream, &handle), ST_OK);
    }
    void TearDown() override
    {
        if (handle != nullptr) {
            EXPECT_EQ(stream.close(handle, 0), 0);
        }
    }
    // The first byte of the page as the reader delivers it.
    char ReadPage(long page)
    {
        char byte = 0;
        EXPECT_EQ(stream.seek(handle, page * kPage, 0), 0);
        EXPECT_EQ(stream.transfer(&byte, 1, 1, handle), 1u);
        return byte;
    }
    // Changes the file behind the reader's back: what is cached keeps its
    // old letter, what is read again shows the new one.
    void OverwriteFile(int pages) { WriteWholeFile(path, std::string(pages * kPage, 'Z')); }

    TempFolder folder;
    std::string path = folder.File("model.dat");
    StreamInterface stream{};
    void* handle = nullptr;
};

} // namespace

TEST_F(PagePoolTest, ReplacesTheLeastRecentlyUsedPage)
{
    Open(PagedContents(3), 0, 2);
    EXPECT_EQ(ReadPage(0), 'a');
    EXPECT_EQ(ReadPage(1), 'b');
    EXPECT_EQ(ReadPage(0), 'a');
    EXPECT_EQ(ReadPage(2), 'c'); // takes the slot of page 1
    OverwriteFile(3);
    EXPECT_EQ(ReadPage(0), 'a'); // still cached
    EXPECT_EQ(ReadPage(2), 'c'); // still cached
    EXPECT_EQ(ReadPage(1), 'Z'); // was dropped, read again
}

TEST_F(PagePoolTest, PreloadsTheFirstOrTheLastPages)
{
    Open(PagedContents(4, 100), 2, 2);
    OverwriteFile(4);
    EXPECT_EQ(ReadPage(2), 'c');
    EXPECT_EQ(ReadPage(3), 'd');
    EXPECT_EQ(ReadPage(0), 'Z');
    stream.close(handle, 0);
    handle = nullptr;

    Open(PagedContents(4), 1, 2);
    OverwriteFile(4);
    EXPECT_EQ(ReadPage(0), 'a');
    EXPECT_EQ(ReadPage(1), 'b');
    EXPECT_EQ(ReadPage(3), 'Z');
}

TEST_F(PagePoolTest, ReadsAcrossPagesUpToTheEndOfTheFile)
{
    const std::string contents = PagedContents(3, 12);
    Open(contents, 0, 1); // one slot serves every page in turn
    std::vector<char> out(3 * kPage);
    ASSERT_EQ(stream.seek(handle, kPage - 4, 0), 0);
    EXPECT_EQ(stream.transfer(out.data(), 4, 1026, handle), 1026u);
    EXPECT_EQ(std::string(out.data(), 8), "aaaabbbb");
    EXPECT_EQ(stream.transfer(out.data(), 4, 10, handle), 2u); // 8 bytes are left
    EXPECT_EQ(std::string(out.data(), 8), "cccccccc");
    EXPECT_EQ(stream.transfer(out.data(), 1, 1, handle), 0u);
}

TEST_F(PagePoolTest, SeekErrorsAreSticky)
{
    Open(PagedContents(1, 50), 0, 4);
    EXPECT_EQ(stream.seek(handle, 50, 0), 0);
    EXPECT_EQ(stream.seek(handle, 51, 0), ST_STREAM_OUT_OF_RANGE);
    EXPECT_EQ(stream.seek(handle, 0, 0), ST_STREAM_OUT_OF_RANGE);
    EXPECT_EQ(stream.error(handle), ST_STREAM_OUT_OF_RANGE);
}

TEST_F(PagePoolTest, RefusesAMissingFileAndAZeroPageLimit)
{
    EXPECT_EQ(st_CreatePagePoolStreamReaderFromFile(folder.File("missing").c_str(), 0, 2, &stream, &handle),
              ST_ERROR_ARGUMENT);
    WriteWholeFile(path, PagedContents(2));
    EXPECT_EQ(st_CreatePagePoolStreamReaderFromFile(path.c_str(), 0, 0, &stream, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(st_CreatePagePoolStreamReaderFromFile(path.c_str(), 0, 2, nullptr, &handle), ST_ERROR_ARGUMENT);
    EXPECT_EQ(handle, nullptr);
}
