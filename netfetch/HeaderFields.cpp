/*
 * Finds a named field in a NUL-terminated response head by walking its lines after the status
 * line, up to the first empty line. MatchLine judges one line: a line whose field name matches
 * without regard to case yields its trimmed value, and one that nearly names the field yields
 * Malformed. The first line that names the field decides the result, so later duplicates are never
 * seen.
 */
#include "HeaderFields.h"

#include <algorithm>

namespace {

bool EqualsNoCase(std::string_view left, std::string_view right)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        // For text of blanks only, the result is an empty view at the text's end.
        return text.substr(text.size());
    }
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

FieldLookup MatchLine(std::string_view line, std::string_view name, std::string_view& value)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        // A colon-less line such as "Content-Length 5" is malformed when its first word is the
        // name.
        const std::string_view token = line.substr(0, line.find_first_of(" \t"));
        return EqualsNoCase(token, name) ? FieldLookup::Malformed : FieldLookup::Absent;
    }
    const std::string_view fieldName = line.substr(0, colon);
    if (EqualsNoCase(fieldName, name)) {
        value = TrimBlanks(line.substr(colon + 1));
        return FieldLookup::Found;
    }
    const std::size_t nameEnd = fieldName.find_last_not_of(" \t");
    // "Content-Length : 5" has blanks before its colon. The trimmed name matches, so the line
    // counts as malformed rather than absent.
    if (nameEnd != std::string_view::npos && EqualsNoCase(fieldName.substr(0, nameEnd + 1), name)) {
        return FieldLookup::Malformed;
    }
    return FieldLookup::Absent;
}

} // namespace

FieldLookup FindHeadField(const char* head, std::string_view name, std::string_view& value)
{
    if (head == nullptr || name.empty()) {
        return FieldLookup::Absent;
    }
    const std::string_view text(head);
    std::size_t position = text.find("\r\n");
    if (position == std::string_view::npos) {
        return FieldLookup::Absent;
    }
    position += 2;
    while (position < text.size()) {
        const std::size_t end = text.find("\r\n", position);
        const std::string_view line = text.substr(position, end == std::string_view::npos ? text.npos : end - position);
        if (line.empty()) {
            break;
        }
        const FieldLookup found = MatchLine(line, name, value);
        // The last line lacks "\r\n" only when the head was cut. A match there is reported as
        // Malformed.
        if (end == std::string_view::npos) {
            return found == FieldLookup::Absent ? FieldLookup::Absent : FieldLookup::Malformed;
        }
        if (found != FieldLookup::Absent) {
            return found;
        }
        position = end + 2;
    }
    return FieldLookup::Absent;
}
