/*
 * Tests the course-list reader at three levels: ReadCourseTitles returns just the titles,
 * ReadCourseList reads a file under a cap and returns a result code, and ParseCourseTitles works
 * on bytes already in memory. UTF-16LE input is built by hand so that byte-order mark, line ends
 * and damage can be controlled. Damaged files come from shared helpers, and each case checks the
 * result code and how many leading titles survive.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "DamagedFiles.h"
#include "TempFolder.h"
#include "data/CourseListFile.h"

using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

// Writes each UTF-16 unit low byte first, after an optional FF FE mark; no other conversion is
// made.
std::string Utf16LeBytes(const std::u16string& text, bool withMark)
{
    std::string bytes = withMark ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace

TEST(CourseListFile, ReadsTitlesInEveryEncodingAndLineEnd)
{
    TempFolder folder;
    const std::string path = folder.File("course_list.txt");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every row must give the same two titles. The UTF-16 mark is optional, CRLF and LF both end a
    // line, a last line needs no end, and empty lines are dropped.
    const Case cases[] = {
        {"utf-16 with mark, CRLF", Utf16LeBytes(u"第一课 问候\r\n第二课 餐厅\r\n", true)},
        {"utf-16 without mark, LF", Utf16LeBytes(u"第一课 问候\n第二课 餐厅\n", false)},
        {"utf-16, last line without end", Utf16LeBytes(u"第一课 问候\r\n第二课 餐厅", true)},
        {"utf-16, empty lines skipped", Utf16LeBytes(u"\r\n第一课 问候\r\n\r\n\n第二课 餐厅\r\n\r\n", true)},
        {"utf-8 with mark", "\xEF\xBB\xBF第一课 问候\r\n第二课 餐厅\r\n"},
    };
    for (const Case& item : cases) {
        WriteWholeFile(path, item.bytes);
        EXPECT_EQ(ReadCourseTitles(path), (std::vector<std::u16string>{u"第一课 问候", u"第二课 餐厅"})) << item.what;
    }
}

TEST(CourseListFile, LongLinesStayOneTitleAndTheCountIsCapped)
{
    TempFolder folder;
    const std::string path = folder.File("course_list.txt");
    const std::u16string longTitle(3000, u'课');
    std::u16string text = longTitle + u"\r\n";
    // 71 lines in all against a cap of 60, and the 3000-unit first line must still come back as
    // one title.
    for (int index = 0; index < 70; ++index) {
        text += u"Lesson\r\n";
    }
    WriteWholeFile(path, Utf16LeBytes(text, true));
    const auto titles = ReadCourseTitles(path);
    ASSERT_EQ(titles.size(), 60u);
    EXPECT_EQ(titles[0], longTitle);
    EXPECT_EQ(titles[1], u"Lesson");
}

TEST(CourseListFile, MissingFileGivesAnEmptyList)
{
    EXPECT_TRUE(ReadCourseTitles("/nonexistent/course_list.txt").empty());
}

TEST(CourseListFile, EveryDamageIsToldApartAndAHugeFileIsNotRead)
{
    using testsupport::Damage;
    TempFolder folder;
    const std::string path = folder.File("course_list.txt");
    // Six titles; cut in half, the list ends inside a character.
    const std::string intact = Utf16LeBytes(u"第一课\r\n第二课\r\n第三课\r\n第四课\r\n第五课\r\n第六课 购物!\r\n", true);
    // The byte count halved must be odd, so a cut at half the file splits a UTF-16 unit and leaves
    // three whole titles before it.
    ASSERT_EQ(intact.size() / 2 % 2, 1u);
    struct Case {
        Damage damage;
        CourseListResult expected;
        std::size_t titles; // the leading titles that are still shown
    };
    // Empty, random and huge sparse files are damaged with nothing shown, a half file keeps its
    // first three titles, and a folder or unreadable file is a separate result.
    const Case cases[] = {
        {Damage::Empty, CourseListResult::Damaged, 0},     {Damage::Half, CourseListResult::Damaged, 3},
        {Damage::Random, CourseListResult::Damaged, 0},    {Damage::HugeSparse, CourseListResult::Damaged, 0},
        {Damage::Folder, CourseListResult::Unreadable, 0}, {Damage::Unreadable, CourseListResult::Unreadable, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        // The helper can decline a row, for example when the damage cannot be produced here, and
        // that row is skipped.
        if (!testsupport::PutDamagedFileForRow(path, intact, item.damage)) {
            continue;
        }
        const std::uint64_t before = testsupport::BytesReadByProcess();
        std::vector<std::u16string> titles;
        EXPECT_EQ(ReadCourseList(path, 60, titles), item.expected);
        EXPECT_EQ(titles.size(), item.titles);
        // Bytes read during the call stay below the size limit, so a huge file is rejected without
        // being read whole.
        EXPECT_LT(testsupport::BytesReadByProcess() - before, kLargestCourseListFile);
    }
    std::vector<std::u16string> titles;
    // A missing file has its own result, distinct from Damaged and Unreadable.
    EXPECT_EQ(ReadCourseList(folder.File("missing.txt"), 60, titles), CourseListResult::Missing);
}

TEST(CourseListFile, ATitleThatIsNotTextMarksTheListDamagedFromThere)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t titles;
    };
    // Titles before the bad one are kept: a control character or invalid UTF-8 in the second title
    // keeps one, a lone surrogate in the third keeps two, and a file of only empty lines is
    // Damaged with none.
    const Case cases[] = {
        {"a control character", Utf16LeBytes(u"第一课\r\n第二\x01课\r\n第三课\r\n", true), 1},
        {"a lone surrogate", Utf16LeBytes(std::u16string(u"第一课\r\n第二课\r\n") + char16_t(0xD800) + u"\r\n", true), 2},
        {"bytes that are not UTF-8", "\xEF\xBB\xBF" "Lesson 1\r\nLesson \xFF 2\r\n", 1},
        {"only empty lines", Utf16LeBytes(u"\r\n\r\n\n", true), 0},
    };
    for (const Case& item : cases) {
        std::vector<std::u16string> titles;
        EXPECT_EQ(ParseCourseTitles(item.bytes, 60, titles), CourseListResult::Damaged) << item.what;
        EXPECT_EQ(titles.size(), item.titles) << item.what;
    }
    std::vector<std::u16string> titles;
    // Tabs and a character stored as a surrogate pair are ordinary title text.
    EXPECT_EQ(ParseCourseTitles(Utf16LeBytes(u"Lesson\t1 𝄞\r\n", true), 60, titles), CourseListResult::Ok);
}
