#pragma once

#include <string>

namespace course {

// Where a course source is wrong, in the form editors and build logs link:
// "course/lesson_1.txt:12: error: ...".
struct SourceError {
    std::string file;
    int line = 0; // 0 when the whole file is meant
    std::string message;

    std::string ToString() const
    {
        std::string text = file;
        if (line > 0) {
            text += ":" + std::to_string(line);
        }
        return text + ": error: " + message;
    }
};

} // namespace course
