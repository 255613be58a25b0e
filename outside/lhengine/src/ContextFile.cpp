/*
 * Reads and writes the tab-separated recognition context format. ParseContextFile clears the
 * context, skips blank lines and lines starting with '#', and requires "fcf 1" as the first other
 * line. Each later line goes to ParseRecord, which fills the name, a pronunciation or a sentence,
 * or reports a problem that gets the line number prefixed. FormatContextFile writes the header,
 * then the name, the pronunciations in the map's word order, and the sentences in their stored
 * order.
 */
#include "ContextFile.h"

#include "Phones.h"
#include "TextLines.h"

namespace lhengine {

namespace {

// Accepts non-empty strings of lowercase ASCII letters, digits, apostrophe, hyphen, dot and
// underscore, so an uppercase letter or a blank rejects the word.
bool IsWord(std::string_view word)
{
    if (word.empty()) {
        return false;
    }
    for (char character : word) {
        const bool allowed = (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') ||
                             character == '\'' || character == '-' || character == '.' || character == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The field count must match exactly: two for "name", three for the others. A known keyword with
// the wrong count falls through to the "unknown record" message. A second name replaces the first,
// and a repeated pronunciation replaces the earlier phones of that word.
bool ParseRecord(std::string_view line, ContextData& context, std::string& problem)
{
    const std::vector<std::string_view> fields = SplitOn(line, '\t');
    if (fields[0] == "name" && fields.size() == 2) {
        context.name = std::string(fields[1]);
        return true;
    }
    if (fields[0] == "pronunciation" && fields.size() == 3) {
        const std::string word(fields[1]);
        std::vector<std::string> phones = SplitWords(fields[2]);
        if (!IsWord(word) || phones.empty()) {
            problem = "a pronunciation needs a word and its phones";
            return false;
        }
        for (const std::string& phone : phones) {
            if (!IsPhone(phone)) {
                problem = "unknown phone \"" + phone + "\"";
                return false;
            }
        }
        context.pronunciations[word] = std::move(phones);
        return true;
    }
    if (fields[0] == "sentence" && fields.size() == 3) {
        ContextSentence sentence;
        sentence.outputText = std::string(fields[1]);
        // Words are split on blanks inside the third field. Only their form is checked here;
        // whether the dictionary knows them is left to FirstUnknownWord.
        sentence.words = SplitWords(fields[2]);
        if (sentence.outputText.empty() || sentence.words.empty()) {
            problem = "a sentence needs an output text and words";
            return false;
        }
        for (const std::string& word : sentence.words) {
            if (!IsWord(word)) {
                problem = "\"" + word + "\" is not a word of the dictionary's form";
                return false;
            }
        }
        context.sentences.push_back(std::move(sentence));
        return true;
    }
    problem = "unknown record \"" + std::string(fields[0]) + "\"";
    return false;
}

// Reading drops one CR before each LF, so a line that ends in CR itself is
// ended with CR LF to keep it.
const char* LineEndFor(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
}

} // namespace

bool ParseContextFile(std::string_view text, ContextData& context, std::string& error)
{
    // On failure the context keeps the records parsed before the bad line.
    context = ContextData{};
    bool sawHeader = false;
    int lineNumber = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNumber;
        // Only a '#' in the first column starts a comment; an indented '#' line is parsed as a
        // record. When the trimmed line is not empty, the line itself is not empty, so front() is
        // valid.
        if (Trim(line).empty() || line.front() == '#') {
            continue;
        }
        std::string problem;
        if (!sawHeader) {
            if (Trim(line) != "fcf 1") {
                error = "line " + std::to_string(lineNumber) + ": not a recognition context (\"fcf 1\" expected)";
                return false;
            }
            sawHeader = true;
            continue;
        }
        if (!ParseRecord(line, context, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    // Text that holds only blank or comment lines is rejected.
    if (!sawHeader) {
        error = "empty recognition context";
        return false;
    }
    return true;
}

std::string FormatContextFile(const ContextData& context)
{
    std::string text = "fcf 1\n";
    if (!context.name.empty()) {
        // Only the name gets the CR-preserving line end; pronunciations and sentences always end
        // with a bare LF.
        text += "name\t" + context.name + LineEndFor(context.name);
    }
    for (const auto& [word, phones] : context.pronunciations) {
        text += "pronunciation\t" + word + "\t";
        for (std::size_t index = 0; index < phones.size(); ++index) {
            text += (index > 0 ? " " : "") + phones[index];
        }
        text += "\n";
    }
    for (const ContextSentence& sentence : context.sentences) {
        text += "sentence\t" + sentence.outputText + "\t";
        for (std::size_t index = 0; index < sentence.words.size(); ++index) {
            text += (index > 0 ? " " : "") + sentence.words[index];
        }
        text += "\n";
    }
    return text;
}

} // namespace lhengine
