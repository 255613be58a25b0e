/*
 * Expands {{name}} placeholders recursively. Fill copies the text between placeholders into one
 * output string, and for each placeholder it fills that parameter's value at depth plus one
 * straight into the same output. The depth limit bounds chains of parameters and also stops a
 * parameter that names itself. FillTemplate clears any partial output when filling fails.
 */
#include "Template.h"

namespace skinbuild {

namespace {

// Depth 0 is the template itself, so eight nested parameter levels pass; a parameter naming itself
// fails on reaching depth 9.
constexpr int kMaximumDepth = 8;

bool Fill(const std::string& text, const std::map<std::string, std::string>& parameters, int depth,
          std::string& out, std::string& error)
{
    if (depth > kMaximumDepth) {
        error = "parameters refer to each other more than " + std::to_string(kMaximumDepth) + " levels deep";
        return false;
    }
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find("{{", position);
        if (open == std::string::npos) {
            out.append(text, position, std::string::npos);
            break;
        }
        out.append(text, position, open - position);
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            error = "a '{{' is never closed";
            return false;
        }
        // The name is the exact text between the braces, so "{{ a }}" looks up " a " and "{{}}"
        // looks up the empty name.
        const std::string name = text.substr(open + 2, close - open - 2);
        const auto found = parameters.find(name);
        if (found == parameters.end()) {
            error = "unknown placeholder {{" + name + "}}";
            return false;
        }
        // The value is expanded on its own, so text that a substitution produces is never
        // rescanned as part of the outer text.
        if (!Fill(found->second, parameters, depth + 1, out, error)) {
            return false;
        }
        position = close + 2;
    }
    return true;
}

} // namespace

FilledTemplate FillTemplate(const std::string& text, const std::map<std::string, std::string>& parameters)
{
    FilledTemplate result;
    result.ok = Fill(text, parameters, 0, result.text, result.error);
    if (!result.ok) {
        result.text.clear();
    }
    return result;
}

} // namespace skinbuild
