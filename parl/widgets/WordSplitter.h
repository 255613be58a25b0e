#pragma once

#include <string>
#include <vector>

#include "platform/GraphicsTypes.h"

// One word of a sentence and its width in pixels in a context's font.
struct WordItem {
    std::string word; // the word's 8-bit (UTF-8) bytes
    int width = 0;
};

// The text to split, 8-bit and NUL-terminated. Callers fill it with
// FillWordSplitBuffer right before SplitTextIntoWords; nothing else uses it.
inline constexpr std::size_t kWordSplitBufferSize = 1024;
extern char WordSplitBuffer[kWordSplitBufferSize];

// Converts a UTF-16 sentence into the buffer. A text whose UTF-8 form does
// not fit is cut at the last whole character that fits; the buffer always
// ends with its terminator.
void FillWordSplitBuffer(const char16_t* text);

// Appends one item per word of the buffer's text, in order: each space ends
// a word (two spaces make an empty word between them), the text's end ends
// the last one. A text that is empty or begins with a space gives no items.
void SplitTextIntoWords(HDC dc, std::vector<WordItem>* words);
