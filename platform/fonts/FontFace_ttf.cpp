// Font matching with fontconfig and glyph rendering with SDL_ttf. This file
// is the only one that sees either library.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "../src/drawing/FontFace.h"
#include "platform/Text.h"

namespace platform::detail {

namespace {

// The em size used when the requested height is 0.
constexpr int kDefaultEmPixels = 12;
// The cap on every em size this file opens.
constexpr int kLargestEmPixels = 512;

// The outcome of a fontconfig match. An empty path means no match, and OpenAtSize then returns
// null.
struct FaceFile {
    std::string path;
    int index = 0;
    int weight = 400; // OpenType weight of the face found
    bool italic = false;
    bool embolden = false; // fontconfig asks for a synthetic bold
};

enum class Family { Latin, Chinese, Interface, Other };

std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Face names the program uses, mapped to families installed here.
Family FamilyOf(const std::string& lowerName)
{
    static const char* const kChinese[] = {"宋体", "新宋体", "simsun", "nsimsun", "黑体", "simhei",
                                           "微软雅黑", "microsoft yahei", "楷体", "kaiti"};
    // The empty name is listed, so a request with no face name gets the interface family.
    static const char* const kInterface[] = {"", "tahoma", "ms shell dlg", "ms shell dlg 2", "ms sans serif",
                                             "segoe ui", "system"};
    if (lowerName == "arial") {
        return Family::Latin;
    }
    for (const char* name : kChinese) {
        if (lowerName == name) {
            return Family::Chinese;
        }
    }
    for (const char* name : kInterface) {
        if (lowerName == name) {
            return Family::Interface;
        }
    }
    return Family::Other;
}

const std::vector<std::string>& ChineseFamilies()
{
    // Added to the pattern in this order, so fontconfig prefers the earlier families.
    static const std::vector<std::string> families = {"AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Micro Hei",
                                                      "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
                                                      "Droid Sans Fallback"};
    return families;
}

bool FontconfigReady()
{
    // A function-local static, so FcInit runs once and its failure is remembered.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

FaceFile MatchFamilies(const std::vector<std::string>& families, int weight, bool italic, const char* language)
{
    FaceFile found;
    if (!FontconfigReady()) {
        return found;
    }
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    // The weight is clamped to the OpenType range 1 to 1000 before conversion.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (language != nullptr) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    }
    // Config and default substitution must both run on the pattern before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        int faceWeight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        // Each property is read only when the match has it; otherwise the FaceFile default stays.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The path is copied into a std::string because file points into match, which is
            // destroyed below.
            found.path = reinterpret_cast<const char*>(file);
        }
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            found.index = index;
        }
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &faceWeight) == FcResultMatch) {
            found.weight = FcWeightToOpenType(faceWeight);
        }
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) {
            found.italic = slant != FC_SLANT_ROMAN;
        }
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
            found.embolden = embolden == FcTrue;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

FaceFile MatchRequest(const LOGFONT& request)
{
    // The fixed-size face-name array is measured with Utf16Length, bounded by the array's size,
    // before conversion.
    const std::string name = LowerAscii(Utf16ToUtf8(std::u16string_view(
        request.lfFaceName, Utf16Length(request.lfFaceName, std::size(request.lfFaceName)))));
    // A weight of 0 is treated as 400.
    const int weight = request.lfWeight == 0 ? 400 : request.lfWeight;
    const bool italic = request.lfItalic != 0;
    switch (FamilyOf(name)) {
    case Family::Latin:
        return MatchFamilies({"Liberation Sans", "Arimo", "DejaVu Sans"}, weight, italic, nullptr);
    case Family::Chinese:
        return MatchFamilies(ChineseFamilies(), weight, italic, "zh-cn");
    case Family::Interface:
        return MatchFamilies({"DejaVu Sans"}, weight, italic, nullptr);
    case Family::Other:
        break;
    }
    // An unrecognised name is tried first, with one family after it as a fallback.
    return MatchFamilies({name, "DejaVu Sans"}, weight, italic, nullptr);
}

bool TtfReady()
{
    // Also accepts SDL_ttf having been initialised elsewhere; the result is fixed for the process.
    static const bool ready = TTF_WasInit() != 0 || TTF_Init() == 0;
    return ready;
}

// Opens a face at an em size in pixels (SDL_ttf's point size at 72 dpi).
TTF_Font* OpenAtSize(const FaceFile& file, int emPixels, bool bold, bool italic)
{
    if (file.path.empty() || !TtfReady()) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), emPixels, file.index);
    if (font == nullptr) {
        return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    // Bold is synthesised when the matched face is lighter than 600 or fontconfig asks for it;
    // italic is synthesised when the face is upright.
    if (bold && (file.weight < 600 || file.embolden)) {
        style |= TTF_STYLE_BOLD; // the face has no bold: embolden, as the original platform did
    }
    if (italic && !file.italic) {
        style |= TTF_STYLE_ITALIC;
    }
    TTF_SetFontStyle(font, style);
    // With kerning off, each glyph's advance is independent of its neighbours, which the
    // per-code-point Advance cache relies on.
    TTF_SetFontKerning(font, 0);
    return font;
}

class TtfFace final : public FontFace {
public:
    TtfFace(TTF_Font* primary, TTF_Font* fallback, int weight) : m_primary(primary), m_fallback(fallback), m_weight(weight)
    {
        m_ascent = TTF_FontAscent(primary);
        // Metrics come from the primary font only; descent is the line height less the ascent,
        // never below 0.
        m_descent = std::max(0, TTF_FontHeight(primary) - m_ascent);
        int total = 0;
        int count = 0;
        for (char32_t c = U'a'; c <= U'z'; ++c) {
            // Advance fills the glyph cache, so these 52 letters are cached at construction.
            total += Advance(c);
            ++count;
        }
        for (char32_t c = U'A'; c <= U'Z'; ++c) {
            total += Advance(c);
            ++count;
        }
        // The rounded mean of the 52 letters: a total of 338 gives (338 + 26) / 52 = 7.
        m_average = (total + count / 2) / count;
        // The widest character is taken as the wider of W and M.
        m_maximum = std::max(Advance(U'W'), Advance(U'M'));
    }
    ~TtfFace() override = default; // fonts live as long as the process

    int Ascent() const override { return m_ascent; }
    int Descent() const override { return m_descent; }
    int AverageCharWidth() const override { return m_average; }
    int MaxCharWidth() const override { return m_maximum; }
    int Weight() const override { return m_weight; }

    // Only metrics are fetched here; the bitmap is made on the first Render.
    int Advance(char32_t codePoint) override { return Entry(codePoint).glyph.advance; }

    const Glyph& Render(char32_t codePoint) override
    {
        CachedGlyph& entry = Entry(codePoint);
        // Each code point is rendered at most once. Control characters arrive already marked
        // rendered, with an empty glyph.
        if (!entry.rendered) {
            RenderInto(codePoint, entry);
            entry.rendered = true;
        }
        return entry.glyph;
    }

private:
    struct CachedGlyph {
        Glyph glyph;
        TTF_Font* font = nullptr;
        bool rendered = false;
    };

    TTF_Font* FontFor(char32_t codePoint) const
    {
        // The fallback is used only when the primary lacks the glyph and the fallback has it;
        // otherwise the primary draws its own missing-glyph.
        if (m_fallback != nullptr && TTF_GlyphIsProvided32(m_primary, codePoint) == 0 &&
            TTF_GlyphIsProvided32(m_fallback, codePoint) != 0) {
            return m_fallback;
        }
        return m_primary;
    }

    CachedGlyph& Entry(char32_t codePoint)
    {
        // A fast path for code points below 128. unordered_map keeps its element addresses across
        // rehashing, so the stored pointers stay valid.
        if (codePoint < m_ascii.size() && m_ascii[codePoint] != nullptr) {
            return *m_ascii[codePoint];
        }
        auto [position, inserted] = m_glyphs.try_emplace(codePoint);
        CachedGlyph& entry = position->second;
        if (inserted) {
            entry.font = FontFor(codePoint);
            // Only code points below 0x20 and DEL count as control; everything else gets real
            // metrics.
            if (codePoint >= 0x20 && codePoint != 0x7F) {
                int minX = 0;
                int maxX = 0;
                int minY = 0;
                int maxY = 0;
                int advance = 0;
                // If the metrics call fails, advance stays 0.
                if (TTF_GlyphMetrics32(entry.font, codePoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
                    entry.glyph.advance = advance;
                }
            } else {
                entry.rendered = true; // control characters: no ink, no advance
            }
            if (codePoint < m_ascii.size()) {
                m_ascii[codePoint] = &entry;
            }
        }
        return entry;
    }

    // SDL_ttf renders one glyph on a line-high 8-bit surface whose column 0
    // lies at the pen position plus min(0, left bearing) and whose row
    // `ascent` is the baseline; the palette index is the coverage.
    void RenderInto(char32_t codePoint, CachedGlyph& entry)
    {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        int advance = 0;
        // On failure the glyph stays empty; Render still marks it rendered, so it is not retried.
        if (TTF_GlyphMetrics32(entry.font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            return;
        }
        SDL_Surface* surface =
            TTF_RenderGlyph32_Shaded(entry.font, codePoint, SDL_Color{255, 255, 255, 255}, SDL_Color{0, 0, 0, 255});
        if (surface == nullptr) {
            return;
        }
        const int faceAscent = TTF_FontAscent(entry.font);
        // For example, minX = -1 puts column 0 one pixel left of the pen; minX = 2 gives originX
        // 0.
        const int originX = std::min(0, minX);
        int firstRow = surface->h;
        int lastRow = -1;
        int firstColumn = surface->w;
        int lastColumn = -1;
        SDL_LockSurface(surface);
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        // Scans for the bounding box of non-zero coverage, stepping rows by pitch because rows may
        // be padded.
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (pixels[y * surface->pitch + x] != 0) {
                    firstRow = std::min(firstRow, y);
                    lastRow = std::max(lastRow, y);
                    firstColumn = std::min(firstColumn, x);
                    lastColumn = std::max(lastColumn, x);
                }
            }
        }
        Glyph& glyph = entry.glyph;
        // A glyph without ink, such as a space, keeps width and height 0 and an empty coverage,
        // with only its advance.
        if (lastRow >= 0) {
            glyph.width = lastColumn - firstColumn + 1;
            glyph.height = lastRow - firstRow + 1;
            // left is measured from the pen: originX -1 with ink from column 0 gives left -1.
            glyph.left = originX + firstColumn;
            // top is measured up from the baseline: ascent 10 with ink starting at row 3 gives top
            // 7.
            glyph.top = faceAscent - firstRow;
            // Coverage is packed tightly, width bytes per row, with no pitch padding.
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                const std::uint8_t* row = pixels + (firstRow + y) * surface->pitch + firstColumn;
                std::copy_n(row, glyph.width, glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width);
            }
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }

    TTF_Font* m_primary;
    TTF_Font* m_fallback;
    int m_weight;
    int m_ascent = 0;
    int m_descent = 0;
    int m_average = 0;
    int m_maximum = 0;
    std::unordered_map<char32_t, CachedGlyph> m_glyphs;
    // Holds pointers into m_glyphs for code points 0 to 127, filled as each entry is made.
    std::array<CachedGlyph*, 128> m_ascii{};
};

int EmPixelsFor(const FaceFile& file, int height, bool bold, bool italic)
{
    if (height < 0) {
        // A negative height is the em size itself: -16 gives 16.
        return std::clamp(-height, 1, kLargestEmPixels);
    }
    if (height == 0) {
        return kDefaultEmPixels;
    }
    // A cell height: find the em size whose ascent plus descent is that.
    TTF_Font* probe = OpenAtSize(file, std::clamp(height, 1, kLargestEmPixels), bold, italic);
    if (probe == nullptr) {
        // If the probe cannot be opened, the height itself is used as the em size.
        return std::clamp(height, 1, kLargestEmPixels);
    }
    const int cell = std::max(1, TTF_FontHeight(probe));
    TTF_CloseFont(probe);
    return std::clamp(static_cast<int>(std::lround(static_cast<double>(height) * height / cell)), 1,
                      kLargestEmPixels);
}

using FaceKey = std::tuple<std::string, int, int, bool, bool>;

// Guards the face cache and the fontconfig calls in both public functions.
std::mutex g_cacheMutex;

} // namespace

std::shared_ptr<FontFace> OpenFontFace(const LOGFONT& request)
{
    std::lock_guard lock(g_cacheMutex);
    // Faces are never evicted and are shared by every caller asking for the same key.
    static std::map<FaceKey, std::shared_ptr<FontFace>> cache;
    const FaceFile file = MatchRequest(request);
    const bool bold = request.lfWeight >= 600;
    const bool italic = request.lfItalic != 0;
    const int em = EmPixelsFor(file, request.lfHeight, bold, italic);
    // The key uses the matched file rather than the requested name, so different names that
    // resolve to one file share a face. The key stays the same even when the emergency face below
    // is opened.
    const FaceKey key{file.path, file.index, em, bold, italic};
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    TTF_Font* primary = OpenAtSize(file, em, bold, italic);
    if (primary == nullptr) {
        // The emergency match asks for regular and upright, but bold and italic are still passed
        // on, so OpenAtSize may synthesise them.
        FaceFile emergency = MatchFamilies({"DejaVu Sans"}, 400, false, nullptr);
        primary = OpenAtSize(emergency, em, bold, italic);
        if (primary == nullptr) {
            // A failure is not cached, so the next call tries again.
            return nullptr;
        }
    }
    // The Chinese fallback is matched once per process, at regular weight.
    static const FaceFile chinese = MatchFamilies(ChineseFamilies(), 400, false, "zh-cn");
    // No fallback is opened when the requested match already is that file.
    TTF_Font* fallback = chinese.path == file.path ? nullptr : OpenAtSize(chinese, em, bold, italic);
    // The reported weight is the requested weight, at least 600, for bold, and 400 otherwise: 700
    // stays 700, and 500 becomes 400.
    auto face = std::make_shared<TtfFace>(primary, fallback, bold ? std::max(request.lfWeight, 600) : 400);
    cache.emplace(key, face);
    return face;
}

std::string FontFileFor(const LOGFONT& request)
{
    std::lock_guard lock(g_cacheMutex);
    // Only the matched path is returned, empty when nothing matched. The lock still serialises the
    // fontconfig calls.
    return MatchRequest(request).path;
}

} // namespace platform::detail
