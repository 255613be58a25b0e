// The pieces of tools/skinbuild: expressions, templates, the skin list, the
// bitmap encoder, the compositing of keyed pictures and the SVG renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "BitmapFile.h"
#include "BmpFile.h"
#include "Composer.h"
#include "Expression.h"
#include "Manifest.h"
#include "SvgRenderer.h"
#include "Template.h"

namespace skinbuild {
namespace {

// Each case pins one rule of the grammar. "-2^2" is -4, so unary minus binds looser than ^.
// "2^3^2" is 2^9 = 512, so ^ groups to the right. "10 - 4 - 3" is 3, so minus groups to the left.
// "-1 % 5" is 4, so % takes the sign of the divisor, unlike C's fmod, which gives -1. In the last
// case, fract(2.75) = 0.75 plus floor(-0.5) = -1 gives -0.25.
TEST(SkinExpression, EvaluatesArithmeticWithPrecedenceFunctionsAndVariables)
{
    // "pi" is not in this map, yet "sin(pi / 2)" must evaluate, so the evaluator supplies pi by
    // itself; n and t come only from here.
    const std::map<std::string, double> variables = {{"n", 3}, {"t", 0.25}};
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"-2^2", -4},
        {"2^3^2", 512},
        {"10 - 4 - 3", 3},
        {"7 % 3", 1},
        {"-1 % 5", 4},
        {"n * 2 + t", 6.25},
        {"sin(pi / 2)", 1},
        {"cos(2 * pi * t)", 0},
        {"clamp(1.5, 0, 1) + min(2, 3) + max(2, 3) + abs(-1)", 7},
        {"fract(2.75) + floor(-0.5)", -0.25},
    };
    // ASSERT stops the whole test at the first case that yields no value and prints the
    // evaluator's error. The 1e-9 tolerance absorbs rounding such as cos(pi / 2), which is about
    // 6e-17 and not exactly 0.
    for (const auto& example : cases) {
        const ExpressionResult result = EvaluateExpression(example.text, variables);
        ASSERT_TRUE(result.value.has_value()) << example.text << ": " << result.error;
        EXPECT_NEAR(*result.value, example.value, 1e-9) << example.text;
    }
}

TEST(SkinExpression, RefusesMalformedInputWithAMessage)
{
    // Each text fails a different way: empty input, a dangling operator, an unclosed bracket, two
    // numbers with no operator, an unknown variable (the map is empty), an unknown function, too
    // few arguments, division and remainder by zero, and an unknown character. Only the absence of
    // a value and a non-empty message are checked, not the wording.
    for (const char* text : {"", "1 +", "(1 + 2", "2 3", "x + 1", "foo(1)", "min(1)", "1 / 0", "5 % 0", "1 $ 2"}) {
        const ExpressionResult result = EvaluateExpression(text, {});
        EXPECT_FALSE(result.value.has_value()) << text;
        EXPECT_FALSE(result.error.empty()) << text;
    }
}

TEST(SkinExpression, FormatsNumbersShortly)
{
    // Whole numbers lose the point, and -3.14159265 is cut to four decimals as -3.1416. -0.00001
    // rounds to zero and prints "0" with no minus sign.
    EXPECT_EQ(FormatNumber(12), "12");
    EXPECT_EQ(FormatNumber(0.5), "0.5");
    EXPECT_EQ(FormatNumber(-3.14159265), "-3.1416");
    EXPECT_EQ(FormatNumber(-0.00001), "0");
}

TEST(SkinTemplate, FillsPlaceholdersThroughNestedParameters)
{
    // "icon" itself holds a placeholder, so text that came from a parameter is filled again:
    // {{icon}} becomes <path stroke="{{purple}}"/>, and {{purple}} then becomes the colour.
    const std::map<std::string, std::string> parameters = {
        {"purple", "#771E72"}, {"icon", "<path stroke=\"{{purple}}\"/>"}, {"n", "7"}};
    const FilledTemplate filled = FillTemplate("<g id=\"f{{n}}\">{{icon}}</g>", parameters);
    ASSERT_TRUE(filled.ok) << filled.error;
    EXPECT_EQ(filled.text, "<g id=\"f7\"><path stroke=\"#771E72\"/></g>");
}

TEST(SkinTemplate, FailsOnUnknownUnclosedOrEndlessPlaceholders)
{
    // The three cases are a misspelt name, which the message must quote; braces that are opened
    // but never closed; and a and b expanding into each other, which must stop with a message
    // about depth instead of looping.
    const struct {
        const char* text;
        std::map<std::string, std::string> parameters;
        const char* message;
    } cases[] = {
        {"fill=\"{{purpel}}\"", {{"purple", "#771E72"}}, "purpel"},
        {"fill=\"{{purple\"", {{"purple", "#771E72"}}, "never closed"},
        {"{{a}}", {{"a", "{{b}}"}, {"b", "{{a}}"}}, "deep"},
    };
    for (const auto& example : cases) {
        const FilledTemplate filled = FillTemplate(example.text, example.parameters);
        EXPECT_FALSE(filled.ok) << example.text;
        EXPECT_NE(filled.error.find(example.message), std::string::npos) << filled.error;
    }
}

// The list name "skin.list" is the prefix of every error message, and "/skin" is the folder that
// template paths are joined to. The reader captures the map by copy and returns nullopt for any
// path not in it, so included files come from memory and never from disk.
ManifestResult Parse(const std::string& text, std::map<std::string, std::string> files = {})
{
    return ParseManifest(text, "skin.list", "/skin", [files](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end()) {
            return std::nullopt;
        }
        return found->second;
    });
}

std::vector<std::string> FileNames(const Manifest& manifest)
{
    // Names keep manifest order, so comparing the vectors also checks the order of expansion.
    std::vector<std::string> names;
    for (const PictureSpec& picture : manifest.pictures) {
        names.push_back(picture.fileName);
    }
    return names;
}

TEST(SkinManifest, ExpandsButtonsIntoTheirStatePictures)
{
    // The entry names carry no .bmp. A push entry expands into 4 state pictures and a check entry
    // into 7, giving 11 in all.
    const ManifestResult result = Parse("push Close 30x24 b.svg\ncheck Play 24x24 p.svg\n");
    ASSERT_TRUE(result.manifest) << result.error;
    EXPECT_EQ(FileNames(*result.manifest),
              (std::vector<std::string>{"CloseUp.bmp", "CloseOver.bmp", "CloseDown.bmp", "CloseDisable.bmp",
                                        "PlayCheckUp.bmp", "PlayCheckOver.bmp", "PlayCheckDown.bmp",
                                        "PlayUncheckUp.bmp", "PlayUncheckOver.bmp", "PlayUncheckDown.bmp",
                                        "PlayDisable.bmp"}));
    // Index 1 is CloseOver, 3 is CloseDisable (state "disabled", not "disable"), 4 is PlayCheckUp
    // and 9 is PlayUncheckDown.
    const auto& pictures = result.manifest->pictures;
    EXPECT_EQ(pictures[1].parameters.at("state"), "over");
    EXPECT_EQ(pictures[3].parameters.at("state"), "disabled");
    EXPECT_EQ(pictures[4].parameters.at("checked"), "checked");
    EXPECT_EQ(pictures[9].parameters.at("checked"), "unchecked");
    EXPECT_EQ(pictures[9].parameters.at("state"), "down");
    EXPECT_EQ(pictures[0].templatePath, std::filesystem::path("/skin/b.svg"));
}

TEST(SkinManifest, NumbersCountedEntriesAndComputesTheirParameters)
{
    // Btn%d gets count=2 first=1, so it is numbered 1 and 2. Its indented second line continues
    // the entry. Frame%d has no first= and starts at 0. The set value reaches every later picture.
    const ManifestResult result = Parse("set purple #771E72\n"
                                        "picture Back.bmp 200x30 back.svg\n"
                                        "check Btn%d 16x16 b.svg count=2 first=1\n"
                                        "    under=Back.bmp@100+19*(n-1),7 label=\"dialog {{n}}\"\n"
                                        "picture Frame%d.bmp 26x26 f.svg key=white count=4 level:=10*t+n\n");
    ASSERT_TRUE(result.manifest) << result.error;
    const auto& pictures = result.manifest->pictures;
    // There is 1 backdrop, then 2 check buttons of 7 states each, then 4 frames. Index 8 = 1 + 7
    // is the first picture of Btn2.
    ASSERT_EQ(pictures.size(), 1u + 14u + 4u);
    EXPECT_EQ(pictures[1].fileName, "Btn1CheckUp.bmp");
    EXPECT_EQ(pictures[8].fileName, "Btn2CheckUp.bmp");
    ASSERT_TRUE(pictures[8].underlay.has_value());
    EXPECT_EQ(pictures[8].underlay->picture, "Back.bmp");
    // The offset expression is evaluated with n = 2: 100 + 19 * (2 - 1) = 119. The quoted label
    // keeps {{n}} unfilled.
    EXPECT_EQ(pictures[8].underlay->x, 119);
    EXPECT_EQ(pictures[8].underlay->y, 7);
    EXPECT_EQ(pictures[8].parameters.at("label"), "dialog {{n}}");
    EXPECT_EQ(pictures[8].parameters.at("n"), "2");
    EXPECT_EQ(pictures[8].parameters.at("purple"), "#771E72");
    EXPECT_EQ(pictures[15].fileName, "Frame0.bmp");
    EXPECT_EQ(pictures[18].fileName, "Frame3.bmp");
    EXPECT_TRUE(pictures[18].whiteKey);
    // For Frame3 of 4, t is n / count = 3 / 4 = 0.75, and := evaluates 10 * 0.75 + 3 = 10.5,
    // stored formatted.
    EXPECT_EQ(pictures[18].parameters.at("level"), "10.5");
    EXPECT_EQ(pictures[18].parameters.at("t"), "0.75");
}

TEST(SkinManifest, ReadsIncludedFilesWithoutTheirXmlDeclaration)
{
    // @ reads the path through the reader exactly as written. The XML declaration is cut up to its
    // closing ?>, but the newline after it stays.
    const ManifestResult result = Parse("picture Icon.bmp 26x26 i.svg icon=@icons/mic.svg\n",
                                        {{"icons/mic.svg", "<?xml version=\"1.0\"?>\n<svg/>"}});
    ASSERT_TRUE(result.manifest) << result.error;
    EXPECT_EQ(result.manifest->pictures[0].parameters.at("icon"), "\n<svg/>");
}

TEST(SkinManifest, ReportsTheLineOfTheFirstError)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"picture A.bmp 10y10 a.svg", "skin.list:1: bad size"},
        {"picture A.bmp 0x10 a.svg", "skin.list:1: bad size"},
        {"picture A.bmp 99999999999x10 a.svg", "skin.list:1: bad size"},
        {"# comment\n\npicture A.png 10x10 a.svg", "skin.list:3: "},
        {"push A.bmp 10x10 a.svg", "without .bmp"},
        {"picture A%d.bmp 10x10 a.svg", "%d"},
        {"picture A.bmp 10x10 a.svg count=3", "%d"},
        {"picture A.bmp 10x10 a.svg\npicture A.bmp 10x10 a.svg", "skin.list:2: A.bmp is made twice"},
        {"push A 10x10 a.svg\npicture AUp.bmp 10x10 a.svg", "AUp.bmp is made twice"},
        {"picture A.bmp 10x10 a.svg under=B.bmp@0,0\npicture B.bmp 10x10 b.svg", "no earlier entry"},
        {"picture A.bmp 10x10 a.svg under=B.bmp", "under="},
        {"picture A.bmp 10x10 a.svg key=black", "white"},
        {"picture A.bmp 10x10 a.svg x:=1/0", "division by zero"},
        {"picture A.bmp 10x10 a.svg icon=@missing.svg", "cannot read missing.svg"},
        {"picture A.bmp 10x10 a.svg title=\"open", "not closed"},
        {"frame A.bmp 10x10 a.svg", "unknown entry kind"},
        {"set purple", "set takes"},
    };
    for (const auto& example : cases) {
        const ManifestResult result = Parse(example.text);
        EXPECT_FALSE(result.manifest.has_value()) << example.text;
        EXPECT_NE(result.error.find(example.message), std::string::npos) << example.text << " -> " << result.error;
    }
}

Raster Gradient(int width, int height)
{
    // Every pixel gets distinct channels: byte 0 is x * 10, byte 1 is y * 10 and byte 2 is x + y.
    // At the sizes used, the largest is 25 * 10 = 250, so nothing wraps.
    Raster picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.At(x, y);
            pixel[0] = static_cast<std::uint8_t>(x * 10);
            pixel[1] = static_cast<std::uint8_t>(y * 10);
            pixel[2] = static_cast<std::uint8_t>(x + y);
        }
    }
    return picture;
}

TEST(SkinBitmapEncoder, WritesBottomUp24BitRowsPaddedToFourBytes)
{
    for (const int width : {1, 2, 3, 4, 23, 26}) {
        const Raster picture = Gradient(width, 3);
        const std::string bytes = EncodeBmp(picture);
        // Each row holds 3 bytes per pixel rounded up to a multiple of 4, for example width 1 → 4,
        // 23 → 72 and 26 → 80. The 54 bytes are the 14-byte file header and the 40-byte info
        // header.
        const std::size_t rowSize = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(bytes.size(), 54 + rowSize * 3) << width;
        std::string reason;
        const auto file = skintest::BitmapFile::Parse(bytes, reason);
        ASSERT_TRUE(file.has_value()) << width << ": " << reason;
        EXPECT_EQ(file->Width(), width);
        EXPECT_EQ(file->Height(), 3);
        EXPECT_TRUE(file->BottomUp());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* expected = picture.At(x, y);
                EXPECT_EQ(file->At(x, y), (skintest::BitmapFile::Colour{expected[0], expected[1], expected[2]}))
                    << width << " at " << x << ", " << y;
            }
        }
    }
    // The first stored row is the bottom one, blue first.
    const std::string bytes = EncodeBmp(Gradient(2, 3));
    // With height 3 the first stored row is y = 2, so the first pixel is (0, 2), and its blue is x
    // + y = 2.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[54]), 0 + 2);  // blue of (0, 2)
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[55]), 20);     // green of (0, 2)
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[56]), 0);      // red of (0, 2)
}

std::uint32_t Premultiplied(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    // Each colour channel is scaled by alpha / 255 with truncation, for example alpha 128 and red
    // 255 give 255 * 128 / 255 = 128.
    return (alpha << 24) | (red * alpha / 255 << 16) | (green * alpha / 255 << 8) | (blue * alpha / 255);
}

TEST(SkinComposer, KeyedPicturesKeepWhiteOnlyWhereNothingWasDrawn)
{
    // The three pixels are untouched (all zero), opaque white, and black at alpha 2, an almost
    // invisible edge.
    CoverageImage drawing{3, 1, {0, Premultiplied(255, 255, 255, 255), Premultiplied(2, 0, 0, 0)}};
    const ComposedPicture keyed = ComposePicture(drawing, nullptr, 0, 0, true);
    ASSERT_TRUE(keyed.picture.has_value()) << keyed.error;
    const std::uint8_t* untouched = keyed.picture->At(0, 0);
    const std::uint8_t* drawnWhite = keyed.picture->At(1, 0);
    const std::uint8_t* faintEdge = keyed.picture->At(2, 0);
    EXPECT_EQ((std::array<int, 3>{untouched[0], untouched[1], untouched[2]}), (std::array<int, 3>{255, 255, 255}));
    // With the key, drawn white must become 254 so it is not taken for the key colour, while
    // untouched pixels stay pure white. Without the key, the same pixel stays 255.
    EXPECT_EQ((std::array<int, 3>{drawnWhite[0], drawnWhite[1], drawnWhite[2]}), (std::array<int, 3>{254, 254, 254}));
    EXPECT_LT(faintEdge[0], 255);

    const ComposedPicture opaque = ComposePicture(drawing, nullptr, 0, 0, false);
    ASSERT_TRUE(opaque.picture.has_value());
    EXPECT_EQ(opaque.picture->At(1, 0)[0], 255);
}

TEST(SkinComposer, LaysDrawingsOverTheirBackdropRegion)
{
    Raster backdrop = Gradient(10, 10);
    // The top row is transparent and must show the backdrop at offset (4, 5). The bottom-left
    // pixel is opaque 1, 2, 3 and replaces it. The bottom-right pixel is red at alpha 128: its red
    // is 128 plus the backdrop's red weighted by 255 - 128 = 127, rounded.
    CoverageImage drawing{2, 2, {0, 0, Premultiplied(255, 1, 2, 3), Premultiplied(128, 255, 0, 0)}};
    const ComposedPicture composed = ComposePicture(drawing, &backdrop, 4, 5, false);
    ASSERT_TRUE(composed.picture.has_value()) << composed.error;
    EXPECT_EQ(composed.picture->At(0, 0)[0], backdrop.At(4, 5)[0]);
    EXPECT_EQ(composed.picture->At(1, 0)[1], backdrop.At(5, 5)[1]);
    EXPECT_EQ(composed.picture->At(0, 1)[2], 3);
    const std::uint8_t* half = composed.picture->At(1, 1);
    EXPECT_NEAR(half[0], 128 + (127 * backdrop.At(5, 6)[0] + 127) / 255, 1);

    // A 2-wide drawing at x = 9 overruns the 10-wide backdrop, a negative offset is refused, and
    // keying together with a backdrop is refused.
    EXPECT_FALSE(ComposePicture(drawing, &backdrop, 9, 0, false).picture.has_value());
    EXPECT_FALSE(ComposePicture(drawing, &backdrop, -1, 0, false).picture.has_value());
    EXPECT_FALSE(ComposePicture(drawing, &backdrop, 0, 0, true).picture.has_value());
}

TEST(SkinRenderer, RendersShapesAndChineseTextAtTheGivenSize)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\">"
        "<rect width=\"20\" height=\"20\" fill=\"#771E72\"/>"
        "<text x=\"21\" y=\"17\" font-family=\"WenQuanYi Micro Hei\" font-size=\"18\">中</text></svg>";
    const RenderedSvg rendered = RenderSvg(svg, "/nowhere/page.svg", 40, 20);
    ASSERT_TRUE(rendered.image.has_value()) << rendered.error;
    ASSERT_EQ(rendered.image->width, 40);
    // The centre of the rectangle must be exactly opaque purple in ARGB. Then the right part (x 21
    // to 39) must hold more than 20 pixels with alpha above 128, which shows that a font with the
    // Chinese character was found and the glyph was drawn.
    EXPECT_EQ(rendered.image->argb[10 * 40 + 10], 0xFF771E72u);
    int ink = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 21; x < 40; ++x) {
            ink += (rendered.image->argb[static_cast<std::size_t>(y) * 40 + x] >> 24) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20) << "the character was not drawn";

    // A truncated document yields no image.
    EXPECT_FALSE(RenderSvg("<svg", "/nowhere/page.svg", 10, 10).image.has_value());
}

} // namespace
} // namespace skinbuild
