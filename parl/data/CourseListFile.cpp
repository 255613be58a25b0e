/*
 * Reads the course list and turns its bytes into at most a given number of lesson titles.
 * ReadCourseList reads the file within a size limit, maps a read failure to a CourseListResult and
 * hands the bytes to ParseCourseTitles. ParseCourseTitles decodes them with DecodeCourseText,
 * splits them at line feeds, drops a trailing CR and empty lines, and checks each line with
 * IsReadableTitle. It stops at the first unreadable line, keeping the titles before it.
 * ReadCourseTitles returns those titles and drops the result.
 */
#include "data/CourseListFile.h"

#include "platform/FileReading.h"
#include "platform/Text.h"

namespace {

struct DecodedCourseText {
    std::u16string text;
    // Set when an odd byte is left after the optional UTF-16 byte-order mark; the UTF-8 path never
    // sets it.
    bool cut = false; // a UTF-16 text with half a code unit at its end
};

DecodedCourseText DecodeCourseText(std::string_view raw)
{
    // A UTF-8 byte-order mark switches the whole text to UTF-8 decoding, without the mark.
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return {platform::Utf8ToUtf16(raw.substr(3)), false};
    }
    std::size_t start = 0;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
        start = 2;
    }
    DecodedCourseText decoded;
    decoded.text.reserve(raw.size() / 2);
    // Little-endian pairs, low byte first: bytes 0x41 0x00 become u'A'. An odd last byte is not
    // decoded and only shows in `cut`.
    for (std::size_t index = start; index + 1 < raw.size(); index += 2) {
        decoded.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[index]) |
                                                     (static_cast<unsigned char>(raw[index + 1]) << 8)));
    }
    // With a UTF-16 mark and five bytes in all, (5 - 2) % 2 is 1, so the text is cut.
    decoded.cut = (raw.size() - start) % 2 != 0;
    return decoded;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A title is text a learner can read: no control character but tabs, no
// half of a surrogate pair, no U+FFFD (what undecodable UTF-8 becomes).
bool IsReadableTitle(std::u16string_view title)
{
    for (std::size_t index = 0; index < title.size(); ++index) {
        const char16_t unit = title[index];
        // Rejects C0 controls other than tab, DEL, U+FFFD, the noncharacters U+FFFE and U+FFFF,
        // and a low surrogate met on its own.
        if ((unit < 0x20 && unit != u'\t') || unit == 0x7F || unit == 0xFFFD || unit == 0xFFFE || unit == 0xFFFF ||
            IsLowSurrogate(unit)) {
            return false;
        }
        if (IsHighSurrogate(unit)) {
            if (index + 1 == title.size() || !IsLowSurrogate(title[index + 1])) {
                return false;
            }
            // Steps over the low half of a valid pair so the next check does not see it as a lone
            // low surrogate.
            ++index;
        }
    }
    return true;
}

CourseListResult FromFileResult(platform::FileReadResult result)
{
    switch (result) {
    case platform::FileReadResult::Ok:
        return CourseListResult::Ok;
    case platform::FileReadResult::Missing:
        return CourseListResult::Missing;
    case platform::FileReadResult::TooLarge:
        // A file over the size limit counts as damaged rather than unreadable.
        return CourseListResult::Damaged;
    case platform::FileReadResult::NotAFile:
    case platform::FileReadResult::Unreadable:
        break;
    }
    return CourseListResult::Unreadable;
}

} // namespace

CourseListResult ParseCourseTitles(std::string_view bytes, std::size_t maxTitles, std::vector<std::u16string>& titles)
{
    // Cleared first, so on every result `titles` holds only what this call found.
    titles.clear();
    DecodedCourseText decoded = DecodeCourseText(bytes);
    std::u16string& text = decoded.text;
    if (decoded.cut) {
        // Drops everything after the last line feed. Without any line feed, npos + 1 wraps to 0
        // and the whole text is erased, so no title is kept.
        text.erase(text.find_last_of(u'\n') + 1); // the cut title is not shown half
    }
    std::size_t start = 0;
    // Once maxTitles titles are kept, later lines are neither read nor checked; with maxTitles 0
    // nothing is read and the result is Damaged.
    while (start < text.size() && titles.size() < maxTitles) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        if (!IsReadableTitle(line)) {
            // The titles before this line stay in `titles`, so title n still belongs to lesson n.
            return CourseListResult::Damaged;
        }
        // A line holding only CR is empty after the CR is dropped and is skipped.
        if (!line.empty()) {
            titles.push_back(std::move(line));
        }
        start = end + 1;
    }
    // A cut file is Damaged even though its whole lines were kept. Bytes "A\r\nB" plus an odd byte
    // become "A\r\n", giving {"A"} and Damaged.
    return titles.empty() || decoded.cut ? CourseListResult::Damaged : CourseListResult::Ok;
}

CourseListResult ReadCourseList(const std::string& path, std::size_t maxTitles, std::vector<std::u16string>& titles)
{
    titles.clear();
    std::string bytes;
    const platform::FileReadResult read = platform::ReadFileWithin(path, kLargestCourseListFile, bytes);
    if (read != platform::FileReadResult::Ok) {
        // A failed read leaves `titles` empty.
        return FromFileResult(read);
    }
    return ParseCourseTitles(bytes, maxTitles, titles);
}

std::vector<std::u16string> ReadCourseTitles(const std::string& path, std::size_t maxTitles)
{
    std::vector<std::u16string> titles;
    ReadCourseList(path, maxTitles, titles);
    return titles;
}
