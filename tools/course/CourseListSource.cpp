/*
 * Checks the course list source and encodes it as the file the program reads. ParseCourseList
 * takes each line from SplitSourceLines as one title and stops at the first title past the count
 * limit or over the UTF-16 length limit. EncodeCourseList writes the titles in order as UTF-16LE.
 */
#include "CourseListSource.h"

#include "SourceLines.h"
#include "platform/Text.h"

namespace course {

bool ParseCourseList(std::string_view text, const std::string& file, std::vector<std::string>& titles,
                     SourceError& error)
{
    titles.clear();
    std::vector<NumberedLine> lines;
    if (!SplitSourceLines(text, file, lines, error)) {
        return false;
    }
    for (const NumberedLine& line : lines) {
        // Checked before adding, so the first title over the limit is reported with its own line
        // number.
        if (titles.size() == kMaxCourseTitles) {
            error = {file, line.number, "the course list holds at most " + std::to_string(kMaxCourseTitles) + " titles"};
            return false;
        }
        if (Utf16Units(line.text) > kMaxCourseTitleUnits) {
            error = {file, line.number, "the title is longer than " + std::to_string(kMaxCourseTitleUnits) +
                                            " characters"};
            return false;
        }
        titles.emplace_back(line.text);
    }
    if (titles.empty()) {
        error = {file, 0, "the course list has no title"};
        return false;
    }
    return true;
}

std::string EncodeCourseList(const std::vector<std::string>& titles)
{
    std::u16string text = u"\xFEFF";
    for (const std::string& title : titles) {
        text += platform::Utf8ToUtf16(title);
        text += u"\r\n";
    }
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // Low byte first, then high byte, so the output is little-endian on any host.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace course
