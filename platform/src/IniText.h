#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FileReading.h"

// Internal: the text of an ini file, its lines and the values a reader looks
// up (see Ini.h for the semantics).
namespace platform::detail {

// An ini file of settings is a few hundred bytes; a patch list of a whole
// installation stays under a megabyte.
inline constexpr std::uint64_t kLargestIniFile = 2u << 20;

enum class IniEncoding { Utf8, Utf8WithMark, Utf16Le };

struct IniText {
    std::vector<std::string> lines;
    std::string lineEnd = "\n";
    IniEncoding encoding = IniEncoding::Utf8;
};

// The first value of each key in the first section of each name, both names
// in lower case, quotes around a value removed.
using IniSection = std::unordered_map<std::string, std::string>;
using IniValues = std::unordered_map<std::string, IniSection>;

std::string TrimIni(const std::string& text);
std::string LoweredIni(std::string text);
// The section a line opens, nullopt for any other line.
std::optional<std::string> SectionName(const std::string& line);
// Splits "key=value"; nullopt for lines without '=' and comments.
std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& line);
// Index range [first, last) of the lines inside a section (after its header).
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniText& text, const std::string& section);

// The file's bytes as lines (a UTF-8 or UTF-16LE mark honoured), and back.
IniText DecodeIni(std::string raw);
std::string EncodeIni(const IniText& text);
IniValues IndexIni(const IniText& text);

// Reads the bytes of the file that `file` opened, or says on standard error
// why the one at `path` is read as absent (nothing is said of a missing
// file). `opened` is what the open answered; Unreadable when the read falls
// short.
FileReadResult ReadIniBytes(const std::string& path, const BoundedFile& file, FileReadResult opened, std::string& raw);

} // namespace platform::detail
