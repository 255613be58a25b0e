#include "widgets/WordSplitter.h"

#include <cstring>

#include "platform/Text.h"
#include "platform/TextDrawing.h"

char WordSplitBuffer[kWordSplitBufferSize] = {};

void FillWordSplitBuffer(const char16_t* text)
{
    const std::string utf8 = platform::Utf16ToUtf8(text == nullptr ? u"" : text);
    platform::CopyUtf8(WordSplitBuffer, kWordSplitBufferSize, utf8);
}

void SplitTextIntoWords(HDC dc, std::vector<WordItem>* words)
{
    if (words == nullptr) {
        return;
    }
    // The buffer is read up to its terminator or its end, never beyond, and
    // the appended space goes into a string of its own size.
    std::string text(WordSplitBuffer, ::strnlen(WordSplitBuffer, kWordSplitBufferSize));
    text.push_back(' ');
    std::size_t start = 0;
    for (;;) {
        const std::size_t position = text.find(' ', start);
        if (position == 0 || position == std::string::npos) {
            break;
        }
        WordItem item;
        item.word = text.substr(start, position - start);
        SIZE size{};
        platform::GetTextExtentPoint32A(dc, item.word.data(), static_cast<int>(item.word.size()), &size);
        item.width = size.cx;
        words->push_back(std::move(item));
        start = position + 1;
    }
}
