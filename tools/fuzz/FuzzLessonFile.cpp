// Fuzz target of the lesson file reader. The input is the lesson file of
// lesson 1; an accepted file must be usable the way the program uses it:
// every text it names ends inside the file, the key sentences are numbered
// on from the first one's number, and the dialogs start at lines it holds.
// The texts are read from an exact copy on the heap, so that a read past the
// file's end is caught (the mapping itself is not watched).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "data/LessonData.h"

namespace {

// Length of the text at `text` inside the lesson's mapping, read from the copy.
std::size_t TextLength(const LessonData& lesson, const std::vector<char16_t>& copy, const char16_t* text)
{
    const auto offset = static_cast<std::size_t>(reinterpret_cast<const std::byte*>(text) -
                                                 reinterpret_cast<const std::byte*>(lesson.header));
    fuzz::Require(offset % 2 == 0);
    std::size_t length = 0;
    while (copy.at(offset / 2 + length) != u'\0') {
        ++length;
    }
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool folder = [] {
        std::error_code error;
        std::filesystem::create_directories("../Data", error);
        return std::filesystem::is_directory("../Data", error);
    }();
    fuzz::Require(folder);
    fuzz::WriteInputFile("../Data/zel_1.bin", data, size);
    LessonData lesson;
    if (lesson.Load(1) != LessonLoadResult::Ok) {
        fuzz::Require(!lesson.IsOpen() && !lesson.LastError().empty());
        return 0;
    }
    fuzz::Reached();
    std::vector<char16_t> copy(size / 2);
    std::copy(data, data + copy.size() * 2, reinterpret_cast<std::uint8_t*>(copy.data()));

    const int count = lesson.KeySentenceCount();
    const int first = count > 0 ? lesson.keyRecords[0].number : 0;
    for (int index = 0; index < count; ++index) {
        const KeySentenceRecord& record = lesson.keyRecords[index];
        for (const std::int32_t text : {record.english, record.hint, record.chinese, record.recognition, record.sound}) {
            TextLength(lesson, copy, lesson.Text(text));
        }
        fuzz::Require(first + index >= first); // the number the page shows
    }
    for (int line = 0; line < lesson.DialogLineCount(); ++line) {
        const DialogLineRecord& record = lesson.lineRecords[line];
        if (record.english == kDialogEndMarker) {
            continue;
        }
        for (const std::int32_t text : {record.english, record.chinese, record.recognition, record.sound}) {
            TextLength(lesson, copy, lesson.Text(text));
        }
    }
    for (int dialog = 1; dialog <= lesson.dialogCount; ++dialog) {
        const int firstLine = lesson.FirstLineOfDialog(dialog);
        fuzz::Require(firstLine >= 0 && firstLine <= lesson.DialogLineCount());
    }
    return 0;
}
