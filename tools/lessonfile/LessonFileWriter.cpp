/*
 * Builds a lesson file's bytes in one pass: a header, one record per key sentence, one record per
 * dialog line plus an end marker after each dialog, and then a UTF-16 string pool. Each record
 * names its texts by their position in the pool, counted in char16_t units from the pool's start.
 * The pool is shared by all records and stores each distinct text once. WriteLessonFile only
 * builds the image and writes it out.
 */
#include "LessonFileWriter.h"

#include <cstring>
#include <fstream>
#include <unordered_map>

#include "data/LessonFileFormat.h"
#include "platform/Text.h"

namespace lessonfile {

namespace {

// The string pool: each distinct text once, NUL-terminated.
class Pool {
public:
    // Returns the text's unit offset in the pool; a repeated text gets the offset of its first
    // copy. For example, on an empty pool Add(u"hi") gives 0 and leaves "hi\0"; Add(u"yo") then
    // gives 3; Add(u"hi") again gives 0. An empty text still takes one NUL unit of its own.
    std::int32_t Add(const std::u16string& text)
    {
        if (auto found = m_positions.find(text); found != m_positions.end()) {
            return found->second;
        }
        const auto position = static_cast<std::int32_t>(m_units.size());
        m_units.insert(m_units.end(), text.begin(), text.end());
        m_units.push_back(u'\0');
        m_positions.emplace(text, position);
        return position;
    }
    const std::u16string& Units() const { return m_units; }

private:
    std::u16string m_units;
    // Maps each stored text to its offset so that duplicates are found without scanning m_units.
    std::unordered_map<std::u16string, std::int32_t> m_positions;
};

// Appends the record's raw in-memory bytes, so the file takes the host's layout and byte order.
template <typename Record>
void Append(std::string& image, const Record& record)
{
    image.append(reinterpret_cast<const char*>(&record), sizeof record);
}

} // namespace

std::string BuildLessonImage(const Lesson& lesson)
{
    Pool pool;
    // Value-initialised, so any field not set below is written as zero.
    LessonHeader header{};
    header.lessonNumber = lesson.lessonNumber;
    platform::CopyUtf16(header.title1, kLessonTitleUnits, lesson.title1);
    platform::CopyUtf16(header.title2, kLessonTitleUnits, lesson.title2);
    header.keySentenceCount = static_cast<std::int32_t>(lesson.keySentences.size());

    std::vector<KeySentenceRecord> keys;
    for (const KeySentence& sentence : lesson.keySentences) {
        KeySentenceRecord record{};
        record.number = sentence.number;
        // Offsets follow first appearance: all key sentence texts in field order, then the dialog
        // texts.
        record.english = pool.Add(sentence.english);
        record.hint = pool.Add(sentence.hint);
        record.chinese = pool.Add(sentence.chinese);
        record.recognition = pool.Add(sentence.recognition);
        record.sound = pool.Add(sentence.sound);
        record.msPerChar = sentence.msPerChar;
        record.sortKey = sentence.sortKey;
        keys.push_back(record);
    }
    std::vector<DialogLineRecord> lines;
    for (const auto& dialog : lesson.dialogs) {
        for (const DialogLine& line : dialog) {
            DialogLineRecord record{};
            record.english = pool.Add(line.english);
            record.chinese = pool.Add(line.chinese);
            record.recognition = pool.Add(line.recognition);
            record.sound = pool.Add(line.sound);
            record.msPerChar = line.msPerChar;
            lines.push_back(record);
        }
        // The marker's other texts and msPerChar stay zero.
        DialogLineRecord marker{};
        marker.english = kDialogEndMarker;
        lines.push_back(marker);
    }
    // The count includes the markers; two dialogs of 3 and 2 lines give 7.
    header.dialogLineCount = static_cast<std::int32_t>(lines.size());

    // The pool comes last because records store offsets relative to the pool's start, not the
    // file's.
    std::string image;
    Append(image, header);
    for (const auto& record : keys) {
        Append(image, record);
    }
    for (const auto& record : lines) {
        Append(image, record);
    }
    const std::u16string& units = pool.Units();
    // The size is in bytes, so the unit count is doubled: "hi\0" takes 6 bytes.
    image.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    return image;
}

bool WriteLessonFile(const Lesson& lesson, const std::string& path)
{
    const std::string image = BuildLessonImage(lesson);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Only true when both the write and the flush succeed; a file that could not be opened fails
    // the write.
    return file.write(image.data(), static_cast<std::streamsize>(image.size())) && file.flush();
}

} // namespace lessonfile
