/*
 * Tests text measuring and drawing on memory device contexts: face names resolving to installed
 * font files, the height convention, word wrapping with DT_CALCRECT, Chinese line breaking,
 * alignment, background modes, clipping, end ellipsis, and narrow versus UTF-16 extents. The
 * TextCanvas fixture builds a white bitmap canvas with a chosen font. Its helpers measure text
 * widths, read the line height and find the box around non-white pixels, so each test can compare
 * drawn ink or computed rectangles with measured text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Drawing.h"
#include "platform/TextDrawing.h"

using namespace platform;

namespace {

// A negative lfHeight asks for a character height rather than a cell height, as
// NegativeHeightIsTheCharacterHeight checks.
LOGFONT Request(const std::u16string& face, int height, int weight = FW_NORMAL)
{
    LOGFONT font;
    font.lfHeight = -height;
    font.lfWeight = weight;
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

// A white memory canvas with a font selected.
class TextCanvas : public ::testing::Test {
protected:
    // Called first in each test; it creates the DC, bitmap and font that TearDown releases, fills
    // the canvas white and sets transparent mode so only glyph pixels count as ink.
    void Prepare(int width, int height, const std::u16string& face = u"Arial", int size = 18,
                 int weight = FW_NORMAL)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        font = CreateFontIndirect(Request(face, size, weight));
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        m_width = width;
        m_height = height;
    }
    // The DC goes first, so the bitmap and font are no longer selected into a DC when they are
    // deleted.
    void TearDown() override
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }
    int Width(const std::u16string& text)
    {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int LineHeight()
    {
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        return metrics.tmHeight;
    }
    // The box around every pixel that is not white.
    RECT Ink()
    {
        // Starts inverted so any ink pixel moves every edge; with no ink, left stays greater than
        // right.
        RECT box{m_width, m_height, -1, -1};
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    // Right and bottom are exclusive, one past the last ink pixel.
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

TEST(Fonts, FaceNamesOfTheProgramResolveToInstalledFonts)
{
    struct Case {
        std::u16string face;
        int weight;
        std::vector<std::string> acceptable;
    };
    // Each face and weight must resolve to a file whose path contains one of the listed fragments.
    const Case cases[] = {
        {u"Arial", FW_NORMAL, {"LiberationSans-Regular"}},
        {u"Arial", FW_BOLD, {"LiberationSans-Bold"}},
        {u"宋体", FW_NORMAL, {"wqy", "uming", "ukai", "Droid", "Noto"}},
        {u"Tahoma", FW_NORMAL, {"DejaVuSans."}},
        {u"MS Shell Dlg", FW_NORMAL, {"DejaVuSans."}},
    };
    for (const Case& c : cases) {
        const std::string file = ResolvedFontFile(Request(c.face, 14, c.weight));
        bool matched = false;
        for (const std::string& part : c.acceptable) {
            matched = matched || file.find(part) != std::string::npos;
        }
        EXPECT_TRUE(matched) << file;
    }
}

TEST_F(TextCanvas, NegativeHeightIsTheCharacterHeight)
{
    // An 18 request with FW_BOLD: the glyph's ink must be 14 to 19 tall, while the line height is
    // at least 18.
    Prepare(100, 60, u"宋体", 18, FW_BOLD);
    RECT rect{10, 10, 100, 60};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, u"中", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    const RECT ink = Ink();
    EXPECT_GE(ink.bottom - ink.top, 14);
    EXPECT_LE(ink.bottom - ink.top, 19);
    EXPECT_GE(LineHeight(), 18);
}

TEST_F(TextCanvas, WordBreakWrapsAtSpacesAndMeasuresTheWidestLine)
{
    Prepare(400, 200);
    const int twoWords = Width(u"alpha beta");
    RECT fits{10, 20, 10 + twoWords, 20};
    // The box is exactly as wide as "alpha beta", giving lines "alpha beta" and "gamma"; the
    // return is the text height, two lines, and bottom grows from 20 by the same.
    EXPECT_EQ(DrawText(dc, u"alpha beta gamma", -1, &fits, DT_WORDBREAK | DT_CALCRECT), 2 * LineHeight());
    EXPECT_EQ(fits.right, 10 + twoWords);
    EXPECT_EQ(fits.bottom, 20 + 2 * LineHeight());

    // One pixel narrower, every word takes its own line and right shrinks to the widest single
    // word.
    RECT narrower{10, 20, 10 + twoWords - 1, 20};
    DrawText(dc, u"alpha beta gamma", -1, &narrower, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(narrower.bottom, 20 + 3 * LineHeight()) << "beta no longer fits beside alpha";
    EXPECT_EQ(narrower.right, 10 + std::max({Width(u"alpha"), Width(u"beta"), Width(u"gamma")}));
}

TEST_F(TextCanvas, AWordWiderThanTheBoxStandsAloneAndWidensTheMeasure)
{
    Prepare(400, 200);
    RECT rect{0, 0, 30, 0};
    // 30 pixels hold "a" and "b" but not the long word, which takes a line of its own unsplit, so
    // there are three lines and the measure widens to that word.
    DrawText(dc, u"a extraordinarily b", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(rect.bottom, 3 * LineHeight());
    EXPECT_EQ(rect.right, Width(u"extraordinarily"));
}

TEST_F(TextCanvas, ChineseWrapsBetweenCharactersAndNeverStartsALineWithPunctuation)
{
    Prepare(400, 200, u"宋体", 14);
    const int character = Width(u"中");
    // Three characters wide: the seven characters wrap 3, 3 and 1 into three lines.
    RECT rect{0, 0, 3 * character, 0};
    DrawText(dc, u"一二三四五六七", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(rect.bottom, 3 * LineHeight());

    RECT punctuation{0, 0, 3 * character, 0};
    // The comma may not start a line, so the character before it moves down too: two lines, the
    // wider being the last three characters.
    DrawText(dc, u"一二三，四", -1, &punctuation, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(punctuation.bottom, 2 * LineHeight());
    EXPECT_EQ(punctuation.right, Width(u"三，四")) << "the comma stays with the character before it";
}

TEST_F(TextCanvas, SingleLineMeasureKeepsTheLeftEdgeEvenWhenRightAligned)
{
    Prepare(200, 100);
    // A 26-pixel box at 95: with DT_CALCRECT, left stays 95 and right is set from the text width,
    // not aligned against 121.
    RECT rect{95, 7, 121, 7};
    const int height = DrawText(dc, u"12.", -1, &rect, DT_SINGLELINE | DT_RIGHT | DT_CALCRECT);
    EXPECT_EQ(rect.left, 95);
    EXPECT_EQ(rect.right, 95 + Width(u"12."));
    EXPECT_EQ(rect.bottom - rect.top, LineHeight());
    EXPECT_EQ(height, LineHeight());
}

TEST_F(TextCanvas, CentredTextIsCentredBothWays)
{
    Prepare(300, 100);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rect{0, 0, 300, 100};
    const int bottom = DrawText(dc, u"HHHH", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const RECT ink = Ink();
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 150.0, 2.0);
    // Vertical centring puts the line box at (100 - line height) / 2; the return value equals that
    // box's bottom.
    const int top = (100 - LineHeight()) / 2;
    EXPECT_EQ(bottom, top + LineHeight());
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + LineHeight());
}

TEST_F(TextCanvas, RightAlignedAndBottomTextSitsAtTheEdges)
{
    Prepare(300, 100);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rect{0, 0, 300, 100};
    DrawText(dc, u"HHHH", -1, &rect, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    const RECT ink = Ink();
    // The ink ends within 3 pixels of the right edge, and bottom alignment keeps it inside the
    // last line box.
    EXPECT_GE(ink.right, 297);
    EXPECT_LE(ink.right, 300);
    EXPECT_GE(ink.top, 100 - LineHeight());
}

TEST_F(TextCanvas, OpaqueBackgroundFillsTheLineBoxAndTransparentDoesNot)
{
    Prepare(300, 60);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(119, 30, 114));
    SetTextColor(dc, RGB(255, 255, 255));
    RECT rect{10, 10, 290, 60};
    // Opaque mode fills the text's line box from (10,10), its width by one line height, in the
    // background colour; the pixels just right of it and below it stay white.
    DrawText(dc, u"Hi there", -1, &rect, DT_WORDBREAK);
    const int width = Width(u"Hi there");
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(119, 30, 114));
    EXPECT_EQ(GetPixel(dc, 10 + width - 1, 10 + LineHeight() - 1), RGB(119, 30, 114));
    EXPECT_EQ(GetPixel(dc, 10 + width, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10, 10 + LineHeight()), RGB(255, 255, 255));

    SetBkMode(dc, TRANSPARENT);
    RECT other{10, 40, 290, 60};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, u"Hi", -1, &other, DT_SINGLELINE);
    // In transparent mode the corner of the new line box stays white: nothing fills the box.
    EXPECT_EQ(GetPixel(dc, 10, 40), RGB(255, 255, 255));
}

TEST_F(TextCanvas, DrawingIsClippedToTheRectangleUnlessNoClip)
{
    Prepare(300, 80);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT clipped{10, 10, 30, 30};
    // Eight W's are far wider than 20 pixels; clipping keeps all ink left of 30.
    DrawText(dc, u"WWWWWWWW", -1, &clipped, DT_SINGLELINE);
    EXPECT_LE(Ink().right, 30);

    RECT unclipped{10, 40, 30, 40};
    // A zero-height box with DT_NOCLIP: the text is drawn past its right edge, beyond 60.
    DrawText(dc, u"WWWWWWWW", -1, &unclipped, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().right, 60);
}

TEST_F(TextCanvas, EndEllipsisCutsALineToTheBox)
{
    Prepare(300, 80);
    // One pixel short of the full text, so the ellipsis must cut it; the result stays wider than
    // the ellipsis alone, so some text is kept.
    const int box = Width(u"A long sentence") - 1;
    RECT rect{0, 0, box, 0};
    DrawText(dc, u"A long sentence", -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(rect.right, box);
    EXPECT_GT(rect.right, Width(u"..."));
}

TEST_F(TextCanvas, EightBitAndUtf16ExtentsAgree)
{
    Prepare(10, 10);
    SIZE wide{};
    SIZE narrow{};
    // Plain ASCII is 12 units either way; the Chinese pair is 2 UTF-16 units, while the narrow
    // count 6 is its UTF-8 byte length.
    GetTextExtentPoint32(dc, u"Hello, world", 12, &wide);
    GetTextExtentPoint32A(dc, "Hello, world", 12, &narrow);
    EXPECT_EQ(wide.cx, narrow.cx);
    EXPECT_EQ(wide.cy, LineHeight());
    GetTextExtentPoint32(dc, u"中文", 2, &wide);
    GetTextExtentPoint32A(dc, "中文", 6, &narrow);
    EXPECT_EQ(wide.cx, narrow.cx);
    EXPECT_GT(wide.cx, 0) << "Chinese in Arial comes from the CJK font";
    // An empty narrow string measures zero width.
    GetTextExtentPoint32A(dc, "", 0, &narrow);
    EXPECT_EQ(narrow.cx, 0);
}

TEST_F(TextCanvas, EmptyTextMeasuresNothing)
{
    Prepare(10, 10);
    RECT rect{5, 5, 100, 100};
    // Empty text gives height 0 and collapses the rectangle to its top-left point (5,5).
    EXPECT_EQ(DrawText(dc, u"", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 0);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 5);
}
