/*
 * Checks SplitTextIntoWords, which splits the text that FillWordSplitBuffer leaves in
 * WordSplitBuffer into WordItem entries measured with the DC's selected font. The fixture selects
 * an 18-unit Arial font into a memory DC. Split fills the buffer and then splits it, and Width
 * measures a byte string with that font, so expected widths come from the same measuring call. The
 * cases cover how spaces delimit words and how an over-long text is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Drawing.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/WordSplitter.h"

using namespace platform;

namespace {

class WordSplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font is selected once, and every Split and Width call in a test measures with it.
        dc = CreateCompatibleDC(nullptr);
        font = CreateUiFont(18, u"Arial", 400);
        SelectObject(dc, font);
    }
    void TearDown() override
    {
        DeleteDC(dc);
        DeleteObject(font);
    }
    std::vector<WordItem> Split(const char16_t* text)
    {
        // The buffer is shared state, and it must be filled before SplitTextIntoWords reads it.
        FillWordSplitBuffer(text);
        std::vector<WordItem> words;
        SplitTextIntoWords(dc, &words);
        return words;
    }
    int Width(const std::string& word)
    {
        SIZE size{};
        GetTextExtentPoint32A(dc, word.data(), static_cast<int>(word.size()), &size);
        return size.cx;
    }
    HDC dc = nullptr;
    HFONT font = nullptr;
};

} // namespace

TEST_F(WordSplitterTest, SpacesEndWordsAndMeasureThem)
{
    struct Case {
        const char16_t* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {u"Nice meet", {"Nice", "meet"}},
        {u"Nice  meet", {"Nice", "", "meet"}}, // two spaces: an empty word between
        {u" Nice meet", {}},                    // a leading space ends the split at once
        {u"", {}},
        {u"one", {"one"}},
        {u"Nice meet ", {"Nice", "meet", ""}},
    };
    for (const Case& c : cases) {
        const std::vector<WordItem> items = Split(c.text);
        ASSERT_EQ(items.size(), c.words.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].word, c.words[i]);
            EXPECT_EQ(items[i].width, Width(c.words[i]));
        }
    }
    // An empty word measures 0 and a real word more than 0, so the width checks above cannot pass
    // on zeros alone.
    EXPECT_EQ(Split(u"a  b")[1].width, 0);
    EXPECT_GT(Split(u"Nice meet")[0].width, 0);
}

TEST_F(WordSplitterTest, ATextLongerThanTheBufferIsCutSafely)
{
    std::u16string longSentence;
    for (int i = 0; i < 300; ++i) {
        longSentence += u"word ";
    }
    // 300 copies of "word " make 1500 bytes. The buffer keeps 1023: 204 five-byte words (1020
    // bytes) and then "wor".
    const std::vector<WordItem> words = Split(longSentence.c_str());
    EXPECT_EQ(std::string(WordSplitBuffer).size(), 1023u);
    EXPECT_EQ(words.size(), 205u) << "1023 bytes: 204 whole words and the start of the next";
    EXPECT_EQ(words.back().word, "wor");

    // Each 中 takes 3 bytes, and 1023 / 3 = 341, so the cut falls right after a whole character and
    // the last three bytes are one 中.
    const std::u16string chinese(400, u'中'); // 1200 bytes of UTF-8
    FillWordSplitBuffer(chinese.c_str());
    const std::string cut(WordSplitBuffer);
    EXPECT_EQ(cut.size(), 1023u) << "341 whole characters";
    EXPECT_EQ(cut.substr(cut.size() - 3), "中");
}
