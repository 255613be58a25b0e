/*
 * Builds recogniser contexts either from a checked lesson or from a list of course titles. Both
 * builders pass each candidate text to AddSentence, which uses a set local to the builder call to
 * keep only the first copy of each non-empty text, together with its words. The lesson context
 * takes key sentences first, then dialog lines in order, and copies the lesson's own
 * pronunciations. The course-list context turns each title into lower-case words with TitleWords
 * (spelling short numbers with SpellNumber) and keeps only the words the dictionary knows.
 */
#include "LessonContexts.h"

#include <set>

namespace contextcompiler {

namespace {

// Empty text is skipped: it comes from a title with no known word. A repeated text fails
// set::insert and is kept only at its first place. Example: a key sentence that repeats a dialog
// line, which CheckDistinct allows.
void AddSentence(lhengine::ContextData& context, std::set<std::string>& known, const std::string& recognition)
{
    if (recognition.empty() || !known.insert(recognition).second) {
        return;
    }
    context.sentences.push_back({recognition, course::SplitWords(recognition)});
}

// The title's words in lower case: runs of ASCII letters and apostrophes;
// runs of digits become spelled numbers; everything else separates.
std::vector<std::string> TitleWords(const std::string& title)
{
    std::vector<std::string> words;
    std::string word;
    std::string digits;
    // Emits any pending letters, then any pending digits. A run of one or two digits is spelled
    // out; a longer run is dropped whole, so "Lesson 12" gives "lesson", "twelve" and "2024" gives
    // nothing.
    auto flush = [&] {
        if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
        if (!digits.empty()) {
            // Keeping to two digits keeps std::stoi within 0 to 99, the range SpellNumber covers.
            if (digits.size() <= 2) {
                // SplitWords turns "twenty one" into two words, so each can be checked against the
                // dictionary on its own.
                for (const std::string& part : course::SplitWords(SpellNumber(std::stoi(digits)))) {
                    words.push_back(part);
                }
            }
            digits.clear();
        }
    };
    for (char character : title) {
        if ((character >= 'a' && character <= 'z') || character == '\'') {
            // A change between digits and letters ends the run: "3rd" gives "three" and "rd".
            if (!digits.empty()) {
                flush();
            }
            word += character;
        } else if (character >= 'A' && character <= 'Z') {
            if (!digits.empty()) {
                flush();
            }
            word += static_cast<char>(character - 'A' + 'a');
        } else if (character >= '0' && character <= '9') {
            if (!word.empty()) {
                flush();
            }
            digits += character;
        } else {
            // Any other byte separates words, including each byte of a multi-byte UTF-8 character.
            // So Chinese text in a title yields no words.
            flush();
        }
    }
    flush();
    return words;
}

} // namespace

// Returns empty outside 0 to 99. Below 20 the word is taken from kOnes directly; otherwise it is
// the tens word plus the ones word when the last digit is not 0, so 47 gives "forty seven" and 60
// gives "sixty".
std::string SpellNumber(int number)
{
    static const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // Slots 0 and 1 are never read, because numbers below 20 return earlier.
    static const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (number < 0 || number > 99) {
        return {};
    }
    if (number < 20) {
        return kOnes[number];
    }
    std::string spelled = kTens[number / 10];
    if (number % 10 != 0) {
        spelled += std::string(" ") + kOnes[number % 10];
    }
    return spelled;
}

lhengine::ContextData LessonContext(const course::LessonSource& lesson)
{
    lhengine::ContextData context;
    context.name = "zel_" + std::to_string(lesson.lessonNumber);
    std::set<std::string> known;
    for (const course::SourceSentence& sentence : lesson.keySentences) {
        AddSentence(context, known, sentence.recognition);
    }
    for (const auto& dialog : lesson.dialogs) {
        for (const course::SourceSentence& line : dialog) {
            AddSentence(context, known, line.recognition);
        }
    }
    // Keyed by word; AddPronunciation has already refused a word given twice, so no entry is
    // overwritten here.
    for (const course::Pronunciation& pronunciation : lesson.pronunciations) {
        context.pronunciations[pronunciation.word] = pronunciation.phones;
    }
    return context;
}

lhengine::ContextData CourseListContext(const std::vector<std::string>& titles,
                                        const course::PronouncingDictionary& dictionary)
{
    lhengine::ContextData context;
    context.name = "public";
    std::set<std::string> known;
    for (const std::string& title : titles) {
        std::string spoken;
        for (const std::string& word : TitleWords(title)) {
            // Words the dictionary does not know are dropped silently. The rest are joined by
            // single spaces, the same spacing SplitWords expects.
            if (dictionary.Knows(word)) {
                spoken += (spoken.empty() ? "" : " ") + word;
            }
        }
        AddSentence(context, known, spoken);
    }
    return context;
}

} // namespace contextcompiler
