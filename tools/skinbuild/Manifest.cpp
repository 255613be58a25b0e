/*
 * Turns a picture list into a Manifest of picture specifications, one per output file. The text is
 * first regrouped into logical lines: blank and # lines are dropped, and indented lines are joined
 * to the line before. Each logical line is split into tokens and is either a set line, which adds
 * a template parameter shared by all later entries, or an entry. An entry is checked and then
 * expanded for each number from first to first + count - 1; a push entry becomes four state
 * pictures for each number and a check entry seven. A set of the file names made so far rejects
 * duplicates and limits under= to pictures already made. The first error stops parsing and is
 * reported with its list name and line number.
 */
#include "Manifest.h"

#include <cctype>
#include <cmath>
#include <set>

#include "Expression.h"

namespace skinbuild {

namespace {

// suffix is appended to the button's base name; state and checked become the template parameters
// of the same names.
struct StateFile {
    const char* suffix;
    const char* state;
    const char* checked;
};

// The state pictures a button loads, with the template parameters that draw them.
const StateFile kPushStates[] = {
    {"Up", "up", "unchecked"},
    {"Over", "over", "unchecked"},
    {"Down", "down", "unchecked"},
    {"Disable", "disabled", "unchecked"},
};

const StateFile kCheckStates[] = {
    {"CheckUp", "up", "checked"},       {"CheckOver", "over", "checked"},
    {"CheckDown", "down", "checked"},   {"UncheckUp", "up", "unchecked"},
    {"UncheckOver", "over", "unchecked"}, {"UncheckDown", "down", "unchecked"},
    {"Disable", "disabled", "unchecked"},
};

// number is the physical line on which a logical line starts, for use in error messages.
struct Line {
    int number = 0;
    std::string text;
};

// Splits at blanks; a double quote starts a part that runs to the next
// unescaped double quote and may hold blanks.
bool Tokenize(const std::string& text, std::vector<std::string>& tokens, std::string& error)
{
    std::string token;
    bool inToken = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a backslash escapes only a double quote or another backslash; any
            // other backslash is kept as it is.
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                token.push_back(text[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                token.push_back(c);
            }
        } else if (c == '"') {
            // A quote may start in the middle of a token, and its text joins what surrounds it:
            // title="Two words" becomes the single token title=Two words. Two quotes with nothing
            // between them make an empty token.
            quoted = true;
            inToken = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inToken) {
                tokens.push_back(token);
                token.clear();
                inToken = false;
            }
        } else {
            token.push_back(c);
            inToken = true;
        }
    }
    if (quoted) {
        error = "a quoted value is not closed";
        return false;
    }
    if (inToken) {
        tokens.push_back(token);
    }
    return true;
}

std::vector<Line> JoinContinuationLines(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string raw = text.substr(start, end - start);
        ++number;
        start = end + 1;
        // Drops the carriage return of CRLF text.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::size_t firstVisible = raw.find_first_not_of(" \t");
        // A # counts only as the first visible character. Blank and comment lines are skipped even
        // between an entry and its continuation.
        if (firstVisible == std::string::npos || raw[firstVisible] == '#') {
            continue;
        }
        // An indented line continues the last logical line after one blank. Indented text with
        // nothing before it starts a line of its own.
        if (firstVisible > 0 && !lines.empty()) {
            lines.back().text += " " + raw.substr(firstVisible);
        } else {
            lines.push_back({number, raw.substr(firstVisible)});
        }
        // When the text has no final newline, this stops after the last line. With a final
        // newline, the empty remainder is skipped and start passes the end.
        if (end == text.size()) {
            break;
        }
    }
    return lines;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    // At most four digits on each side keeps stoi in range before the 1..8192 check: 48x32 passes,
    // while x32, 48x and 12345x1 do not.
    if (cross == std::string::npos || cross == 0 || cross + 1 == text.size() || cross > 4 ||
        text.size() - cross - 1 > 4) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != cross && !std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    width = std::stoi(text.substr(0, cross));
    height = std::stoi(text.substr(cross + 1));
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

std::string StripXmlDeclaration(const std::string& text)
{
    // Only a declaration at the very start is removed, up to and including its closing ?>;
    // anything after it, a newline included, stays.
    if (text.rfind("<?xml", 0) != 0) {
        return text;
    }
    const std::size_t end = text.find("?>");
    return end == std::string::npos ? text : text.substr(end + 2);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Replaces the first occurrence only; ParseEntry has made sure that a numbered name holds %d.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// One entry of the list before it is expanded into files.
struct Entry {
    std::string kind;
    std::string name;
    int width = 0;
    int height = 0;
    std::string templateName;
    bool whiteKey = false;
    // count numbers pictures from first on. counted records whether count= was given, because a
    // name with %d needs it even at count=1.
    int count = 1;
    int first = 0;
    bool counted = false;
    // underX and underY stay as expression text and are evaluated once per number.
    std::string underPicture;
    std::string underX;
    std::string underY;
    // texts holds literal parameter values or file contents; expressions holds the name:= values,
    // which are evaluated once per number.
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> expressions;
};

bool ParseWholeNumber(const std::string& text, const std::string& what, int& number, std::string& error)
{
    // No sign and at most six digits, so stoi cannot overflow and first cannot be negative.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        error = what + " must be a whole number, not '" + text + "'";
        return false;
    }
    number = std::stoi(text);
    return true;
}

// "Picture.bmp@x,y": the comma that separates the two expressions is the
// first one outside parentheses.
bool ParseUnderlay(const std::string& text, Entry& entry, std::string& error)
{
    // The message is set up front so that every failing return carries it, and it is cleared on
    // success.
    error = "under= needs the form Picture.bmp@x,y";
    const std::size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        return false;
    }
    entry.underPicture = text.substr(0, at);
    const std::string offsets = text.substr(at + 1);
    int depth = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == '(') {
            ++depth;
        } else if (offsets[i] == ')') {
            --depth;
        } else if (offsets[i] == ',' && depth == 0) {
            entry.underX = offsets.substr(0, i);
            entry.underY = offsets.substr(i + 1);
            error.clear();
            return true;
        }
    }
    return false;
}

// Reads the options after kind, name, size and template.
bool ParseOptions(const std::vector<std::string>& tokens, const ManifestFileReader& readFile, Entry& entry,
                  std::string& error)
{
    // Tokens 0 to 3 are the kind, name, size and template.
    for (std::size_t i = 4; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "option '" + option + "' is not name=value or name:=expression";
            return false;
        }
        // name:=expression is recognised by the colon just before the first equals sign. A later
        // option with the same key replaces an earlier one.
        if (option[equals - 1] == ':') {
            entry.expressions[option.substr(0, equals - 1)] = option.substr(equals + 1);
            continue;
        }
        const std::string key = option.substr(0, equals);
        const std::string value = option.substr(equals + 1);
        if (key == "key") {
            if (value != "white") {
                error = "the only key colour is white";
                return false;
            }
            entry.whiteKey = true;
        } else if (key == "count") {
            if (!ParseWholeNumber(value, "count", entry.count, error)) {
                return false;
            }
            // ParseWholeNumber accepts 0, so the lower bound is checked here.
            if (entry.count < 1) {
                error = "count must be at least 1";
                return false;
            }
            entry.counted = true;
        } else if (key == "first") {
            if (!ParseWholeNumber(value, "first", entry.first, error)) {
                return false;
            }
        } else if (key == "under") {
            if (!ParseUnderlay(value, entry, error)) {
                return false;
            }
        } else if (!value.empty() && value[0] == '@') {
            // A value starting with @ names a file whose text, minus any XML declaration, becomes
            // the parameter.
            const auto content = readFile(value.substr(1));
            if (!content) {
                error = "cannot read " + value.substr(1);
                return false;
            }
            entry.texts[key] = StripXmlDeclaration(*content);
        } else {
            entry.texts[key] = value;
        }
    }
    return true;
}

bool ParseEntry(const std::vector<std::string>& tokens, const ManifestFileReader& readFile, Entry& entry,
                std::string& error)
{
    if (tokens.size() < 4) {
        error = "an entry needs a kind, a name, a size and a template";
        return false;
    }
    entry.kind = tokens[0];
    entry.name = tokens[1];
    if (!ParseSize(tokens[2], entry.width, entry.height)) {
        error = "bad size '" + tokens[2] + "' (expected WIDTHxHEIGHT)";
        return false;
    }
    entry.templateName = tokens[3];
    if (!ParseOptions(tokens, readFile, entry, error)) {
        return false;
    }
    const bool hasNumberMark = entry.name.find("%d") != std::string::npos;
    // count=1 with a %d name is valid; a %d name without count=, or count= on a name without %d,
    // fails.
    if (hasNumberMark != entry.counted) {
        error = "a name holds %d exactly when the entry has count=";
        return false;
    }
    if (entry.kind == "picture") {
        if (entry.name.size() < 5 || entry.name.substr(entry.name.size() - 4) != ".bmp") {
            error = "a picture's name is its file name and ends in .bmp";
            return false;
        }
    } else if (entry.kind == "push" || entry.kind == "check") {
        if (entry.name.find('.') != std::string::npos) {
            error = "a button's name is its base name, without .bmp";
            return false;
        }
    } else {
        error = "unknown entry kind '" + entry.kind + "'";
        return false;
    }
    return true;
}

bool EvaluateOffset(const std::string& text, const std::map<std::string, double>& variables, int& offset,
                    std::string& error)
{
    const ExpressionResult result = EvaluateExpression(text, variables);
    if (!result.value) {
        error = result.error;
        return false;
    }
    // lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    offset = static_cast<int>(std::lround(*result.value));
    return true;
}

// The picture that number n of the entry stands for, before the state
// pictures of a button are made from it.
bool MakeNumberedPicture(const Entry& entry, int n, const Manifest& manifest, const std::set<std::string>& known,
                         PictureSpec& picture, std::string& error)
{
    // Expressions see only these four variables, not settings or other parameters. t = (n - first)
    // / count runs from 0 up to, but never reaching, 1: first=0 and count=4 give 0, 0.25, 0.5 and
    // 0.75.
    const std::map<std::string, double> variables = {
        {"n", n},
        {"first", entry.first},
        {"count", entry.count},
        {"t", static_cast<double>(n - entry.first) / entry.count},
    };
    picture.width = entry.width;
    picture.height = entry.height;
    picture.whiteKey = entry.whiteKey;
    // Later assignments win, in this order: settings, then the fixed parameters, then literal
    // options, then evaluated ones. Expand afterwards overwrites state and checked for buttons.
    picture.parameters = manifest.settings;
    picture.parameters["width"] = std::to_string(entry.width);
    picture.parameters["height"] = std::to_string(entry.height);
    picture.parameters["n"] = std::to_string(n);
    picture.parameters["t"] = FormatNumber(variables.at("t"));
    picture.parameters["state"] = "up";
    picture.parameters["checked"] = "unchecked";
    for (const auto& [key, value] : entry.texts) {
        picture.parameters[key] = value;
    }
    for (const auto& [key, expression] : entry.expressions) {
        const ExpressionResult result = EvaluateExpression(expression, variables);
        if (!result.value) {
            error = key + ": " + result.error;
            return false;
        }
        picture.parameters[key] = FormatNumber(*result.value);
    }
    if (!entry.underPicture.empty()) {
        // known holds the files made so far, so the backdrop must come from an earlier entry or
        // from an earlier number of this one.
        if (known.count(entry.underPicture) == 0) {
            error = "under= names " + entry.underPicture + ", which no earlier entry makes";
            return false;
        }
        Underlay underlay{entry.underPicture, 0, 0};
        if (!EvaluateOffset(entry.underX, variables, underlay.x, error) ||
            !EvaluateOffset(entry.underY, variables, underlay.y, error)) {
            return false;
        }
        picture.underlay = underlay;
    }
    return true;
}

bool Expand(const Entry& entry, const std::string& origin, const std::filesystem::path& folder, Manifest& manifest,
            std::set<std::string>& known, std::string& error)
{
    // Each number is fully expanded, and its names are added to known, before the next number
    // starts. This lets a later number use an earlier number's picture as its backdrop.
    for (int n = entry.first; n < entry.first + entry.count; ++n) {
        PictureSpec base;
        base.templatePath = folder / entry.templateName;
        base.origin = origin;
        if (!MakeNumberedPicture(entry, n, manifest, known, base, error)) {
            return false;
        }
        // Tab%d as a push entry with first=1 and count=2 gives Tab1Up.bmp, Tab1Over.bmp,
        // Tab1Down.bmp and Tab1Disable.bmp, then the same four for Tab2.
        const std::string name = Replace(entry.name, "%d", std::to_string(n));
        std::vector<PictureSpec> made;
        if (entry.kind == "picture") {
            made.push_back(base);
            made.back().fileName = name;
        } else {
            const bool push = entry.kind == "push";
            const StateFile* begin = push ? std::begin(kPushStates) : std::begin(kCheckStates);
            const StateFile* end = push ? std::end(kPushStates) : std::end(kCheckStates);
            for (const StateFile* state = begin; state != end; ++state) {
                made.push_back(base);
                made.back().fileName = name + state->suffix + ".bmp";
                made.back().parameters["state"] = state->state;
                made.back().parameters["checked"] = state->checked;
            }
        }
        for (PictureSpec& picture : made) {
            // Each file's own name becomes a parameter too, set after the state names are final.
            picture.parameters["name"] = picture.fileName;
            // A duplicate file name, whether within one entry or across entries, stops the list.
            if (!known.insert(picture.fileName).second) {
                error = picture.fileName + " is made twice";
                return false;
            }
            manifest.pictures.push_back(std::move(picture));
        }
    }
    return true;
}

bool ParseLine(const std::string& text, const std::string& origin, const std::filesystem::path& folder,
               const ManifestFileReader& readFile, Manifest& manifest, std::set<std::string>& known,
               std::string& error)
{
    std::vector<std::string> tokens;
    if (!Tokenize(text, tokens, error)) {
        return false;
    }
    // A set line affects only the entries after it, since MakeNumberedPicture copies
    // manifest.settings when each entry is expanded.
    if (tokens[0] == "set") {
        if (tokens.size() != 3) {
            error = "set takes a name and one value";
            return false;
        }
        manifest.settings[tokens[1]] = tokens[2];
        return true;
    }
    Entry entry;
    return ParseEntry(tokens, readFile, entry, error) && Expand(entry, origin, folder, manifest, known, error);
}

} // namespace

ManifestResult ParseManifest(const std::string& text, const std::string& listName,
                             const std::filesystem::path& folder, const ManifestFileReader& readFile)
{
    Manifest manifest;
    std::set<std::string> known;
    for (const Line& line : JoinContinuationLines(text)) {
        // The line number is that of the logical line's first physical line, so errors in
        // continuation text point at the line where the entry starts.
        const std::string origin = listName + ":" + std::to_string(line.number);
        std::string error;
        if (!ParseLine(line.text, origin, folder, readFile, manifest, known, error)) {
            return {std::nullopt, origin + ": " + error};
        }
    }
    return {std::move(manifest), {}};
}

} // namespace skinbuild
