#include <gtest/gtest.h>

#include "TempFolder.h"
#include "data/CourseListFile.h"

using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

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
