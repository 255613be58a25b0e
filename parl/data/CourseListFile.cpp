#include "data/CourseListFile.h"

#include <fstream>
#include <sstream>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

std::u16string DecodeCourseText(const std::string& raw)
{
    if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return platform::Utf8ToUtf16(std::string_view(raw).substr(3));
    }
    std::size_t start = 0;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
        start = 2;
    }
    std::u16string text;
    text.reserve(raw.size() / 2);
    for (std::size_t index = start; index + 1 < raw.size(); index += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[index]) |
                                             (static_cast<unsigned char>(raw[index + 1]) << 8)));
    }
    return text;
}

} // namespace

std::vector<std::u16string> ReadCourseTitles(const std::string& path, std::size_t maxTitles)
{
    std::vector<std::u16string> titles;
    std::ifstream file(platform::MapPath(path), std::ios::binary);
    if (!file) {
        return titles;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::u16string text = DecodeCourseText(buffer.str());

    std::size_t start = 0;
    while (start < text.size() && titles.size() < maxTitles) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            titles.push_back(std::move(line));
        }
        start = end + 1;
    }
    return titles;
}
