/*
 * All line navigation goes through Step, which wraps an index around the record count and skips
 * end markers by way of IsLine. The text lookups and LineMatches reject any index that is not a
 * line before they read a record.
 */
#include "controllers/FreeParlLines.h"

#include <cstring>
#include <string>

#include "data/LessonData.h"
#include "platform/Text.h"

int FreeParlLines::RecordCount() const
{
    return m_lesson != nullptr && m_lesson->IsOpen() ? m_lesson->DialogLineCount() : 0;
}

bool FreeParlLines::IsLine(int index) const
{
    return index >= 0 && index < RecordCount() && m_lesson->lineRecords[index].english != kDialogEndMarker;
}

int FreeParlLines::First() const
{
    // Starting from -1 makes record 0 the first one checked.
    return Step(-1, +1);
}

int FreeParlLines::Next(int index) const
{
    return Step(index, +1);
}

int FreeParlLines::Previous(int index) const
{
    return Step(index, -1);
}

int FreeParlLines::Step(int index, int step) const
{
    const int count = RecordCount();
    if (count == 0) {
        return -1;
    }
    int candidate = index;
    // count + 1 steps visit every record, including the start, so a ring of end markers alone
    // returns -1. Example: with count 5, index 0 and step -1, the next index is ((-1 % 5) + 5) % 5
    // = 4.
    for (int taken = 0; taken < count + 1; ++taken) {
        candidate = ((candidate + step) % count + count) % count;
        if (IsLine(candidate)) {
            return candidate;
        }
    }
    return -1;
}

const char16_t* FreeParlLines::English(int index) const
{
    return IsLine(index) ? m_lesson->Text(m_lesson->lineRecords[index].english) : nullptr;
}

const char16_t* FreeParlLines::SoundName(int index) const
{
    return IsLine(index) ? m_lesson->Text(m_lesson->lineRecords[index].sound) : nullptr;
}

bool LineMatches(const LessonData* lesson, int line, const char* text)
{
    if (text == nullptr || !FreeParlLines(lesson).IsLine(line)) {
        return false;
    }
    const std::string expected = platform::Utf16ToUtf8(lesson->Text(lesson->lineRecords[line].recognition));
    return expected == text;
}
