#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lhengine {

// A compiled recognition context. The file is text, one record a line,
// fields separated by a tab; '#' starts a comment line:
//
//   fcf 1
//   name <context name>
//   pronunciation <word> <phones separated by blanks>
//   sentence <output text> <words separated by blanks>
//
// The output text is returned byte for byte when the sentence is
// recognised; the words are what is said, each known to the pronouncing
// dictionary or pronounced by the context.
struct ContextSentence {
    std::string outputText;
    std::vector<std::string> words;
};

struct ContextData {
    std::string name;
    std::vector<ContextSentence> sentences;
    std::map<std::string, std::vector<std::string>> pronunciations; // word -> phones
};

// Parses the text; false with a reason (and its line) in `error`.
bool ParseContextFile(std::string_view text, ContextData& context, std::string& error);
// Writes a context in the same format (the inverse of ParseContextFile).
std::string FormatContextFile(const ContextData& context);

} // namespace lhengine
