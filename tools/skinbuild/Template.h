#pragma once

#include <map>
#include <string>

namespace skinbuild {

// Fills a picture template: every "{{name}}" is replaced by the named
// parameter's text, whose own placeholders are filled the same way (so an
// included icon may use the palette). An unknown name, an unclosed "{{" or a
// chain of parameters deeper than eight fails with a message naming it.
struct FilledTemplate {
    bool ok = false;
    std::string text;
    std::string error;
};

FilledTemplate FillTemplate(const std::string& text, const std::map<std::string, std::string>& parameters);

} // namespace skinbuild
