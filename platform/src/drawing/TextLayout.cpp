/*
 * Breaks decoded text into DrawText lines: single-line mode strips line ends, multi-line mode
 * splits on '\n' and drops a trailing '\r', optionally wraps each paragraph, and the ellipsis
 * option trims lines to fit. Wrapping measures spans with prefix sums of the face's advances and
 * breaks at the last allowed position before the width is passed; breaks come from spaces and wide
 * scripts, never before a space or closing punctuation.
 */
#include "TextLayout.h"

#include "platform/TextDrawing.h"

namespace platform::detail {

namespace {

bool IsSpace(char32_t c)
{
    return c == U' ' || c == 0x3000;
}

// Ideographs, kana, hangul and full-width forms: a line may break before or
// after any of them.
bool IsBreakableWide(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line.
bool NeverStartsLine(char32_t c)
{
    static const std::u32string kClosing = U"，。！？、；：）」』】》〉”’,.!?;:)]}%";
    return kClosing.find(c) != std::u32string::npos;
}

bool CanBreakBefore(const std::u32string& text, std::size_t index)
{
    // The caller passes index > start, so index - 1 is always valid.
    const char32_t previous = text[index - 1];
    const char32_t current = text[index];
    if (IsSpace(current) || NeverStartsLine(current)) {
        return false;
    }
    if (IsSpace(previous)) {
        return true;
    }
    // Two narrow non-space characters never allow a break, so a long word stays whole.
    return IsBreakableWide(previous) || IsBreakableWide(current);
}

std::u32string TrimTrailingSpaces(std::u32string text)
{
    while (!text.empty() && IsSpace(text.back())) {
        text.pop_back();
    }
    return text;
}

void WrapParagraph(FontFace& face, const std::u32string& paragraph, int width, std::vector<TextLine>& lines)
{
    std::vector<int> prefix(paragraph.size() + 1, 0);
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        // prefix[i] is the width of the first i characters, so any span's width is prefix[end] -
        // prefix[start].
        prefix[i + 1] = prefix[i] + face.Advance(paragraph[i]);
    }
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t lastBreak = 0;
        std::size_t end = paragraph.size();
        for (std::size_t i = start; i < paragraph.size(); ++i) {
            if (i > start && CanBreakBefore(paragraph, i)) {
                lastBreak = i;
            }
            // E.g. width 30, advance 10, "ab cd": at 'c' a break is recorded at 3 and the width 40
            // exceeds 30, so the line is "ab " trimmed to "ab". Spaces never trigger the break,
            // and without an earlier break the line overruns.
            if (!IsSpace(paragraph[i]) && prefix[i + 1] - prefix[start] > width && lastBreak > start) {
                end = lastBreak;
                break;
            }
        }
        // After a break the next line can't start with a space, since no break is allowed before
        // one.
        std::u32string text = TrimTrailingSpaces(paragraph.substr(start, end - start));
        const int lineWidth = LineWidth(face, text);
        lines.push_back(TextLine{std::move(text), lineWidth});
        start = end;
    }
}

void AddEllipsis(FontFace& face, TextLine& line, int width)
{
    if (line.width <= width) {
        return;
    }
    const std::u32string dots = U"...";
    const int dotsWidth = LineWidth(face, dots);
    // Characters go from the end until the text plus "..." fits; if even "..." alone is too wide,
    // the line becomes just "...".
    while (!line.text.empty() && line.width + dotsWidth > width) {
        line.width -= face.Advance(line.text.back());
        line.text.pop_back();
    }
    line.text += dots;
    line.width += dotsWidth;
}

} // namespace

int LineWidth(FontFace& face, const std::u32string& text)
{
    int width = 0;
    for (char32_t c : text) {
        width += face.Advance(c);
    }
    return width;
}

std::u32string DecodeUtf16(const char16_t* text, std::size_t length)
{
    std::u32string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t unit = text[i];
        // A high surrogate then a low one combine: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Any unpaired surrogate becomes U+FFFD.
            unit = 0xFFFD;
        }
        out.push_back(unit);
    }
    return out;
}

std::vector<TextLine> LayOutLines(FontFace& face, const std::u32string& text, int width, UINT format)
{
    std::vector<TextLine> lines;
    if (text.empty()) {
        return lines;
    }
    if ((format & DT_SINGLELINE) != 0) {
        std::u32string line;
        line.reserve(text.size());
        for (char32_t c : text) {
            if (c != U'\r' && c != U'\n') {
                line.push_back(c);
            }
        }
        const int lineWidth = LineWidth(face, line);
        lines.push_back(TextLine{std::move(line), lineWidth});
    } else {
        std::size_t start = 0;
        // After a final '\n' start equals size, giving an empty last paragraph that the check
        // below drops.
        while (start <= text.size()) {
            std::size_t end = text.find(U'\n', start);
            const bool last = end == std::u32string::npos;
            if (last) {
                end = text.size();
            }
            std::u32string paragraph = text.substr(start, end - start);
            if (!paragraph.empty() && paragraph.back() == U'\r') {
                paragraph.pop_back();
            }
            // So "a\n" gives one line and "\n" one empty line.
            if (last && paragraph.empty() && start > 0) {
                break; // a final line end adds no empty line
            }
            // Empty paragraphs bypass wrapping, which would add no line for them, so blank lines
            // survive.
            if ((format & DT_WORDBREAK) != 0 && !paragraph.empty()) {
                WrapParagraph(face, paragraph, width, lines);
            } else {
                const int lineWidth = LineWidth(face, paragraph);
                lines.push_back(TextLine{std::move(paragraph), lineWidth});
            }
            if (last) {
                break;
            }
            start = end + 1;
        }
    }
    // The ellipsis is applied to every line after wrapping.
    if ((format & DT_END_ELLIPSIS) != 0) {
        for (TextLine& line : lines) {
            AddEllipsis(face, line, width);
        }
    }
    return lines;
}

} // namespace platform::detail
