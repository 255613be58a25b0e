#include "LessonSource.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "Phones.h"
#include "SourceLines.h"

namespace course {

namespace {

// ---- First pass: lines into records of "field: value" -------------------

enum class RecordKind { Header, Key, Dialog, A, B };

// line is the field's own line, so value errors point at the value rather than at the record's
// header.
struct Field {
    std::string name;
    std::string value;
    int line = 0;
};

// line is the line of the bracketed header, or 1 for the implicit header record.
struct Record {
    RecordKind kind = RecordKind::Header;
    int line = 0;
    std::vector<Field> fields;

    // Linear search that returns the first field with that name, or nullptr. For the repeating
    // "pronounce" field it sees only the first.
    const Field* Find(std::string_view name) const
    {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field& field) { return field.name == name; });
        return found == fields.end() ? nullptr : &*found;
    }
};

struct FieldRule {
    const char* name;
    bool repeats;
};

// Dialog gets no rules because AddField refuses every field of a [dialog]. "hint" belongs only to
// key sentences, and "pronounce" is the only repeating field.
std::vector<FieldRule> FieldsOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Header:
        return {{"title1", false}, {"title2", false}, {"pronounce", true}};
    case RecordKind::Key:
        return {{"english", false}, {"chinese", false}, {"hint", false},
                {"recognition", false}, {"sound", false}, {"speed", false}};
    case RecordKind::A:
    case RecordKind::B:
        return {{"english", false}, {"chinese", false}, {"recognition", false}, {"sound", false}, {"speed", false}};
    case RecordKind::Dialog:
        break;
    }
    return {};
}

const char* RecordName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Header:
        return "the lesson header";
    case RecordKind::Key:
        return "a key sentence";
    case RecordKind::Dialog:
        return "[dialog]";
    case RecordKind::A:
    case RecordKind::B:
        return "a dialog line";
    }
    return "";
}

// The whole line must equal one of the four headers, case included: "[Key]" or "[key] x" is
// refused.
bool RecordKindOf(std::string_view header, RecordKind& kind)
{
    static const std::map<std::string_view, RecordKind> kinds = {
        {"[key]", RecordKind::Key}, {"[dialog]", RecordKind::Dialog}, {"[A]", RecordKind::A}, {"[B]", RecordKind::B}};
    const auto found = kinds.find(header);
    if (found == kinds.end()) {
        return false;
    }
    kind = found->second;
    return true;
}

class RecordReader {
public:
    // m_file refers to the caller's string, so a reader must not outlive it; ParseLessonSource
    // uses a temporary that ends within the call.
    explicit RecordReader(const std::string& file) : m_file(file) {}

    bool Read(std::string_view text, std::vector<Record>& records, SourceError& error)
    {
        std::vector<NumberedLine> lines;
        if (!SplitSourceLines(text, m_file, lines, error)) {
            return false;
        }
        // Starts over with the implicit header record, so fields before the first bracketed line
        // belong to the header.
        records.assign(1, Record{RecordKind::Header, 1, {}});
        for (const NumberedLine& line : lines) {
            // front() needs a non-empty line. Lines starting with '[' open a record; every other
            // line adds a field to the most recent record.
            const bool ok = line.text.front() == '[' ? StartRecord(line, records) : AddField(line, records.back());
            if (!ok) {
                error = m_error;
                return false;
            }
        }
        return true;
    }

private:
    bool Fail(int line, std::string message)
    {
        m_error = {m_file, line, std::move(message)};
        return false;
    }

    bool StartRecord(const NumberedLine& line, std::vector<Record>& records)
    {
        RecordKind kind;
        if (!RecordKindOf(line.text, kind)) {
            return Fail(line.number, "unknown record \"" + std::string(line.text) +
                                         "\"; expected [key], [dialog], [A] or [B]");
        }
        records.push_back(Record{kind, line.number, {}});
        return true;
    }

    bool AddField(const NumberedLine& line, Record& record)
    {
        // Splits at the first colon, so the value may hold more colons: "english: Note: this"
        // gives name "english" and value "Note: this".
        const auto colon = line.text.find(':');
        if (colon == std::string_view::npos) {
            return Fail(line.number, "expected \"field: value\", a record such as [key], or a comment starting with #");
        }
        const std::string name(TrimBlanks(line.text.substr(0, colon)));
        const std::string value(TrimBlanks(line.text.substr(colon + 1)));
        const std::vector<FieldRule> rules = FieldsOf(record.kind);
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const FieldRule& r) { return name == r.name; });
        // Any field under [dialog] is refused, whatever its name.
        if (record.kind == RecordKind::Dialog) {
            return Fail(line.number, "[dialog] takes no fields; its lines start with [A] or [B]");
        }
        if (rule == rules.end()) {
            std::string message = "field \"" + name + "\" does not belong to " + RecordName(record.kind);
            if (record.kind == RecordKind::Header) {
                message += "; start a record with [key], [dialog], [A] or [B] first";
            }
            return Fail(line.number, message);
        }
        // Only fields that do not repeat are checked; the message names the line of the first
        // copy.
        if (const Field* earlier = record.Find(name); earlier != nullptr && !rule->repeats) {
            return Fail(line.number, "field \"" + name + "\" is given twice (first on line " +
                                         std::to_string(earlier->line) + ")");
        }
        // Empty values are refused, so every stored field has a non-empty value.
        if (value.empty()) {
            return Fail(line.number, "field \"" + name + "\" is empty");
        }
        record.fields.push_back({name, value, line.number});
        return true;
    }

    const std::string& m_file;
    SourceError m_error;
};

// ---- Second pass: records into a checked lesson ---------------------------

bool ParseWholeNumber(std::string_view text, int& value)
{
    // Accepts only a complete int with nothing after it: "40ms" fails because parsing stops at
    // 'm', and a value too large for int fails with an error code.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

class LessonBuilder {
public:
    LessonBuilder(LessonSource& lesson, SourceError& error) : m_lesson(lesson), m_error(error) {}

    bool Build(const std::vector<Record>& records)
    {
        // front() always exists, because Read starts the list with the header record.
        if (!ReadHeader(records.front())) {
            return false;
        }
        for (std::size_t index = 1; index < records.size(); ++index) {
            if (!AddRecord(records[index])) {
                return false;
            }
        }
        // CloseDialog checks the last dialog here; earlier dialogs are checked when the next
        // [dialog] arrives.
        return CloseDialog() && CheckWhole();
    }

private:
    bool Fail(int line, std::string message)
    {
        m_error = {m_lesson.file, line, std::move(message)};
        return false;
    }

    // A missing field is reported at the record's header line, since there is no field line to
    // name.
    bool Require(const Record& record, std::string_view name, const Field*& field)
    {
        field = record.Find(name);
        if (field == nullptr) {
            return Fail(record.line, std::string(RecordName(record.kind)) + " has no \"" + std::string(name) +
                                         "\" field");
        }
        return true;
    }

    bool RequireText(const Record& record, std::string_view name, std::string& text)
    {
        const Field* field;
        if (!Require(record, name, field)) {
            return false;
        }
        // Length is counted in UTF-16 units against kMaxTextUnits.
        if (Utf16Units(field->value) > kMaxTextUnits) {
            return Fail(field->line, "field \"" + field->name + "\" is longer than " + std::to_string(kMaxTextUnits) +
                                         " characters");
        }
        text = field->value;
        return true;
    }

    bool ReadHeader(const Record& header)
    {
        if (!RequireText(header, "title1", m_lesson.title1) || !RequireText(header, "title2", m_lesson.title2)) {
            return false;
        }
        // All fields are walked because Find would return only the first "pronounce".
        for (const Field& field : header.fields) {
            if (field.name == "pronounce" && !AddPronunciation(field)) {
                return false;
            }
        }
        return true;
    }

    bool AddPronunciation(const Field& field)
    {
        Pronunciation pronunciation;
        pronunciation.line = field.line;
        std::string_view rest = field.value;
        // The word runs up to the first blank or tab and the phones follow: "wifi W AY F AY" gives
        // "wifi" and "W AY F AY".
        const auto blank = rest.find_first_of(" \t");
        pronunciation.word = std::string(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank));
        if (!IsRecognitionText(pronunciation.word) || pronunciation.word.find(' ') != std::string::npos) {
            return Fail(field.line, "pronounce needs a word of lower-case letters a-z and apostrophes first, "
                                    "then its phones, as in \"pronounce: wifi W AY F AY\"");
        }
        // Each blank-separated token must be a phone. TrimBlanks skips runs of blanks between
        // tokens.
        while (!rest.empty()) {
            const auto end = rest.find_first_of(" \t");
            const std::string phone(rest.substr(0, end));
            if (!IsPhone(phone)) {
                return Fail(field.line, "\"" + phone + "\" is not a phone of the recogniser (" + PhoneListText() + ")");
            }
            pronunciation.phones.push_back(phone);
            rest = end == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(end));
        }
        if (pronunciation.phones.empty()) {
            return Fail(field.line, "pronounce gives no phones for \"" + pronunciation.word + "\"");
        }
        // Linear search over the pronunciations already taken; the error names the line of the
        // earlier one.
        for (const Pronunciation& earlier : m_lesson.pronunciations) {
            if (earlier.word == pronunciation.word) {
                return Fail(field.line, "\"" + pronunciation.word + "\" is pronounced already on line " +
                                            std::to_string(earlier.line));
            }
        }
        m_lesson.pronunciations.push_back(std::move(pronunciation));
        return true;
    }

    bool AddRecord(const Record& record)
    {
        switch (record.kind) {
        case RecordKind::Key:
            // m_inDialogs is set by the first [dialog] and never cleared, so any later [key] is
            // refused.
            if (m_inDialogs) {
                return Fail(record.line, "key sentences come before the first [dialog]");
            }
            return AddSentence(record, m_lesson.keySentences);
        case RecordKind::Dialog:
            // The previous dialog is closed first, so a short dialog is reported at its own
            // [dialog] line.
            if (!CloseDialog()) {
                return false;
            }
            // Checked before adding, so the dialog past kMaxDialogs fails at its own line.
            if (static_cast<int>(m_lesson.dialogs.size()) == kMaxDialogs) {
                return Fail(record.line, "a lesson holds at most " + std::to_string(kMaxDialogs) + " dialogs");
            }
            m_inDialogs = true;
            m_dialogLine = record.line;
            m_lesson.dialogs.emplace_back();
            return true;
        case RecordKind::A:
        case RecordKind::B:
            return AddDialogLine(record);
        // Never reached in practice, because RecordReader creates the header record only at index
        // 0.
        case RecordKind::Header:
            break;
        }
        return true;
    }

    bool AddDialogLine(const Record& record)
    {
        if (!m_inDialogs) {
            return Fail(record.line, "a dialog line needs a [dialog] before it");
        }
        std::vector<SourceSentence>& dialog = m_lesson.dialogs.back();
        // The expected speaker follows from the count so far: an even count needs A. After A and B
        // (count 2), the next line must be A.
        const RecordKind expected = dialog.size() % 2 == 0 ? RecordKind::A : RecordKind::B;
        if (record.kind != expected) {
            return Fail(record.line, std::string("this line belongs to speaker ") +
                                         (expected == RecordKind::A ? "A" : "B") +
                                         ": the speakers of a dialog alternate, A first");
        }
        return AddSentence(record, dialog);
    }

    bool AddSentence(const Record& record, std::vector<SourceSentence>& sentences)
    {
        SourceSentence sentence;
        sentence.line = record.line;
        sentence.speaker = record.kind == RecordKind::Key ? Speaker::KeySentence
                           : record.kind == RecordKind::A ? Speaker::A
                                                          : Speaker::B;
        // Checks run in a fixed order: the texts (with hint only for key sentences), then the
        // presence of recognition, sound and speed, then the format of each. The first failure
        // wins.
        if (!RequireText(record, "english", sentence.english) || !RequireText(record, "chinese", sentence.chinese)) {
            return false;
        }
        if (record.kind == RecordKind::Key && !RequireText(record, "hint", sentence.hint)) {
            return false;
        }
        const Field* recognition;
        const Field* sound;
        const Field* speed;
        if (!Require(record, "recognition", recognition) || !Require(record, "sound", sound) ||
            !Require(record, "speed", speed)) {
            return false;
        }
        if (!IsRecognitionText(recognition->value)) {
            return Fail(recognition->line, "recognition text \"" + recognition->value +
                                               "\" may hold only lower-case letters a-z, apostrophes and single "
                                               "spaces between words (spell numbers out)");
        }
        if (!IsSoundName(sound->value)) {
            return Fail(sound->line, "sound name \"" + sound->value + "\" is not a plain file name: letters, "
                                     "digits, '_' and '-' only, at most " + std::to_string(kMaxSoundNameLength));
        }
        // The speed must be a whole number and lie between kMinMsPerChar and kMaxMsPerChar
        // inclusive.
        if (!ParseWholeNumber(speed->value, sentence.msPerChar) || sentence.msPerChar < kMinMsPerChar ||
            sentence.msPerChar > kMaxMsPerChar) {
            return Fail(speed->line, "speed \"" + speed->value + "\" is not a whole number of milliseconds per "
                                     "character from " + std::to_string(kMinMsPerChar) + " to " +
                                     std::to_string(kMaxMsPerChar));
        }
        sentence.recognition = recognition->value;
        // The field lines are kept so CheckDistinct can point at the exact recognition or sound
        // line.
        sentence.recognitionLine = recognition->line;
        sentence.sound = sound->value;
        sentence.soundLine = sound->line;
        sentences.push_back(std::move(sentence));
        return true;
    }

    // A dialog needs both speakers: the dialog test lets the learner take either role.
    bool CloseDialog()
    {
        // Since speakers alternate starting with A, two lines always mean one A and one B.
        if (m_inDialogs && m_lesson.dialogs.back().size() < 2) {
            return Fail(m_dialogLine, "a dialog needs at least two lines, one of A and one of B");
        }
        return true;
    }

    bool CheckWhole()
    {
        if (m_lesson.keySentences.empty()) {
            return Fail(0, "the lesson has no key sentence ([key])");
        }
        if (m_lesson.dialogs.empty()) {
            return Fail(0, "the lesson has no dialog ([dialog])");
        }
        return CheckDistinct();
    }

    // Sound names are files of one folder. Recognition texts must differ so
    // the recogniser's answer names one sentence: among the key sentences,
    // and among all dialog lines (free dialog matches over all of them). A
    // key sentence may repeat a dialog line.
    bool CheckDistinct()
    {
        // A single sounds map covers key sentences and dialog lines together, keyTexts covers key
        // sentences only, and lineTexts is shared by every dialog.
        std::map<std::string, int> sounds;
        std::map<std::string, int> keyTexts;
        std::map<std::string, int> lineTexts;
        auto check = [&](const SourceSentence& sentence, std::map<std::string, int>& texts) {
            // emplace does not overwrite, so found holds the first line that used the name.
            if (const auto [found, added] = sounds.emplace(sentence.sound, sentence.soundLine); !added) {
                return Fail(sentence.soundLine, "sound name \"" + sentence.sound + "\" is used already on line " +
                                                    std::to_string(found->second));
            }
            if (const auto [found, added] = texts.emplace(sentence.recognition, sentence.recognitionLine); !added) {
                return Fail(sentence.recognitionLine, "recognition text \"" + sentence.recognition +
                                                          "\" is used already on line " +
                                                          std::to_string(found->second));
            }
            return true;
        };
        for (const SourceSentence& sentence : m_lesson.keySentences) {
            if (!check(sentence, keyTexts)) {
                return false;
            }
        }
        for (const auto& dialog : m_lesson.dialogs) {
            for (const SourceSentence& sentence : dialog) {
                if (!check(sentence, lineTexts)) {
                    return false;
                }
            }
        }
        return true;
    }

    LessonSource& m_lesson;
    SourceError& m_error;
    bool m_inDialogs = false;
    int m_dialogLine = 0;
};

} // namespace

// Needs at least one character, no space at either end, and no two spaces in a row; only a to z,
// apostrophes and spaces pass. "it's fine" passes, while "Hello" and "good  day" fail.
bool IsRecognitionText(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
        return false;
    }
    char previous = 0;
    for (char character : text) {
        const bool allowed = (character >= 'a' && character <= 'z') || character == '\'' || character == ' ';
        if (!allowed || (character == ' ' && previous == ' ')) {
            return false;
        }
        previous = character;
    }
    return true;
}

bool IsSoundName(std::string_view name)
{
    // Empty names and names longer than kMaxSoundNameLength fail before the characters are
    // checked.
    if (name.empty() || name.size() > kMaxSoundNameLength) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
               (character >= '0' && character <= '9') || character == '_' || character == '-';
    });
}

std::vector<std::string> SplitWords(std::string_view recognitionText)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    // Looping while start is no larger than the size lets the last word count. Empty pieces are
    // skipped, so "" gives no words and "a b" gives "a" and "b".
    while (start <= recognitionText.size()) {
        std::size_t end = recognitionText.find(' ', start);
        if (end == std::string_view::npos) {
            end = recognitionText.size();
        }
        if (end > start) {
            words.emplace_back(recognitionText.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

bool ParseLessonSource(std::string_view text, const std::string& file, int lessonNumber, LessonSource& lesson,
                       SourceError& error)
{
    // Reset first; file is set before parsing because LessonBuilder::Fail takes the file name from
    // the lesson.
    lesson = LessonSource{};
    lesson.file = file;
    lesson.lessonNumber = lessonNumber;
    std::vector<Record> records;
    if (!RecordReader(file).Read(text, records, error)) {
        return false;
    }
    return LessonBuilder(lesson, error).Build(records);
}

bool ReadLessonSource(const std::string& path, int lessonNumber, LessonSource& lesson, SourceError& error)
{
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = {path, 0, "cannot read the file"};
        return false;
    }
    return ParseLessonSource(text, path, lessonNumber, lesson, error);
}

} // namespace course
