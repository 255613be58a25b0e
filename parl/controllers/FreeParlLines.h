#pragma once

class LessonData;

// The open lesson's dialog line records as one conversation that runs on
// for ever: the lines of all its dialogs in file order, end markers stepped
// over, the last line followed by the first. A lesson without lines (none
// open, no records, only end markers) has no first, next or previous line:
// those answer -1. GUI thread.
class FreeParlLines {
public:
    explicit FreeParlLines(const LessonData* lesson) : m_lesson(lesson) {}

    // Records, end markers included.
    int RecordCount() const;
    // A record that exists and is not an end marker.
    bool IsLine(int index) const;
    bool HasLines() const { return First() >= 0; }
    int First() const;
    // The line after `index` (the first line after the last one).
    int Next(int index) const;
    // The line before `index` (the last line before the first one).
    int Previous(int index) const;
    // English text and sound name of a line; null when `index` is not a line.
    const char16_t* English(int index) const;
    const char16_t* SoundName(int index) const;

private:
    // The first line reached from `index` in steps of `step`, around the ring.
    int Step(int index, int step) const;

    const LessonData* m_lesson;
};

// True when `text` equals, byte for byte, the 8-bit form of the recognition
// text of line `line`; false for a record that is not a line.
bool LineMatches(const LessonData* lesson, int line, const char* text);
