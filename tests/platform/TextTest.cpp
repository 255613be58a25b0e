/*
 * Tests the UTF-8/UTF-16 conversions: round trips that include surrogate pairs, U+FFFD in place of
 * malformed input, copies into fixed buffers that cut only between whole characters and keep a
 * terminator, and length counts bounded by a limit.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

using namespace platform;

TEST(Text, RoundTripsChineseAndAstralCharacters)
{
    const std::u16string text = u"你好, Tom! \U0001F600";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"学习目标"), "学习目标");
}

TEST(Text, ReplacesInvalidInputInsteadOfFailing)
{
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xE4\xBD"), u"\uFFFD");          // cut sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");          // overlong
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD"); // lone surrogate
}

TEST(Text, FixedBufferCopiesCutSafely)
{
    char16_t wide[4];
    // A four-unit buffer keeps one unit for the terminator, so only three of the six letters fit.
    EXPECT_EQ(CopyUtf16(wide, 4, u"abcdef"), 3u);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(CopyUtf16(wide, 4, u"ab\U0001F600"), 2u); // not half a pair
    EXPECT_EQ(std::u16string(wide), u"ab");

    char narrow[5];
    // The character after "ab" takes three bytes, but only two of the four usable bytes are left,
    // so it is dropped whole.
    EXPECT_EQ(CopyUtf8(narrow, 5, "ab你"), 2u); // not half a character
    EXPECT_EQ(std::string(narrow), "ab");
    EXPECT_EQ(CopyUtf8(narrow, 5, "abcd"), 4u);
}

TEST(Text, MeasuresOnlyUpToTheLimit)
{
    // The array has no terminator, so only the limit of 3 ends the count.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(Utf16Length(unterminated, 3), 3u);
    EXPECT_EQ(Utf16Length(u"ab", 10), 2u);
}
