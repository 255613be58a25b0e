/*
 * Builds near-miss sentences for a lesson sentence: copies of it with one word swapped for another
 * a learner might say instead, grouped by kind of change. WordSwaps is the table of said and
 * instead pairs. TextWords splits the sentence while keeping the punctuation around each word, and
 * LikeTheWord and Joined rebuild the text with the swapped word. RecognitionWords reduces text to
 * the lower-case form that is compared. NearMissesOf walks the kinds in AllNearMissKinds order
 * and, through StableHash, picks at most one candidate per kind, the same one on every run.
 */
#include "NearMissRules.h"

#include <algorithm>
#include <cctype>
#include <sstream>

// Text label per kind. The label also feeds the hash that picks a candidate in NearMissesOf, so
// changing a label changes which near miss is chosen.
const char* NearMissKindName(NearMissKind kind)
{
    switch (kind) {
    case NearMissKind::HandPicked: return "content word (chosen)";
    case NearMissKind::ContentWord: return "content word";
    case NearMissKind::Pronoun: return "pronoun";
    case NearMissKind::Article: return "article";
    case NearMissKind::Auxiliary: return "auxiliary";
    case NearMissKind::QuestionWord: return "question word";
    case NearMissKind::TenseEnding: return "tense ending";
    case NearMissKind::Plural: return "plural";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

const std::vector<NearMissKind>& AllNearMissKinds()
{
    // The order here is the order of NearMissesOf's output.
    static const std::vector<NearMissKind> kinds = {
        NearMissKind::HandPicked, NearMissKind::ContentWord,  NearMissKind::Pronoun,     NearMissKind::Article,
        NearMissKind::Auxiliary,  NearMissKind::QuestionWord, NearMissKind::TenseEnding, NearMissKind::Plural};
    return kinds;
}

// Mostly words that differ from the sentence's word by a phone or two, so
// that only the changed word tells them apart.
const std::vector<WordSwap>& WordSwaps()
{
    using enum NearMissKind;
    // Said words are lower case because NearMissesOf compares them with the lower-cased word. A
    // word can appear under several kinds, such as "like" as ContentWord and TenseEnding, or
    // "i'll" as Pronoun and Auxiliary. No entry has kind HandPicked, so that kind never gets a
    // candidate from this table.
    static const std::vector<WordSwap> swaps = {
        {ContentWord, "like", "love"},        {ContentWord, "meet", "see"},          {ContentWord, "name", "game"},
        {ContentWord, "need", "want"},        {ContentWord, "want", "need"},         {ContentWord, "help", "time"},
        {ContentWord, "left", "right"},       {ContentWord, "right", "left"},        {ContentWord, "ten", "nine"},
        {ContentWord, "two", "three"},        {ContentWord, "five", "four"},         {ContentWord, "thirty", "thirteen"},
        {ContentWord, "forty", "fourteen"},   {ContentWord, "sixty", "fifty"},       {ContentWord, "fifteen", "fifty"},
        {ContentWord, "twenty", "twelve"},    {ContentWord, "seven", "eleven"},      {ContentWord, "eight", "eighteen"},
        {ContentWord, "nine", "five"},        {ContentWord, "three", "free"},        {ContentWord, "water", "milk"},
        {ContentWord, "tea", "coffee"},       {ContentWord, "soup", "salad"},        {ContentWord, "menu", "bill"},
        {ContentWord, "card", "car"},         {ContentWord, "train", "plane"},       {ContentWord, "bus", "car"},
        {ContentWord, "ticket", "pocket"},    {ContentWord, "room", "house"},        {ContentWord, "morning", "evening"},
        {ContentWord, "evening", "morning"},  {ContentWord, "nice", "fine"},         {ContentWord, "good", "great"},
        {ContentWord, "today", "tonight"},    {ContentWord, "station", "nation"},    {ContentWord, "walk", "work"},
        {ContentWord, "shirt", "short"},      {ContentWord, "friend", "brother"},    {ContentWord, "class", "glass"},
        {ContentWord, "school", "pool"},      {ContentWord, "student", "teacher"},   {ContentWord, "teacher", "student"},
        {ContentWord, "day", "way"},          {ContentWord, "table", "cable"},       {ContentWord, "glass", "class"},
        {ContentWord, "cup", "cap"},          {ContentWord, "bag", "back"},          {ContentWord, "size", "side"},
        {ContentWord, "map", "cap"},          {ContentWord, "street", "road"},       {ContentWord, "road", "street"},
        {ContentWord, "park", "bank"},        {ContentWord, "bank", "park"},         {ContentWord, "hospital", "hotel"},
        {ContentWord, "floor", "door"},       {ContentWord, "seat", "set"},          {ContentWord, "flight", "fight"},
        {ContentWord, "trip", "ship"},        {ContentWord, "passport", "password"}, {ContentWord, "password", "passport"},
        {ContentWord, "breakfast", "dinner"}, {ContentWord, "drink", "eat"},         {ContentWord, "buy", "get"},
        {ContentWord, "book", "look"},        {ContentWord, "pay", "play"},          {ContentWord, "take", "make"},
        {ContentWord, "go", "come"},          {ContentWord, "delicious", "expensive"}, {ContentWord, "expensive", "cheap"},
        {ContentWord, "black", "blue"},       {ContentWord, "blue", "black"},        {ContentWord, "green", "red"},
        {ContentWord, "dark", "bright"},      {ContentWord, "busy", "dizzy"},        {ContentWord, "far", "near"},
        {ContentWord, "near", "far"},         {ContentWord, "long", "short"},        {ContentWord, "first", "last"},
        {ContentWord, "next", "last"},        {ContentWord, "new", "old"},           {ContentWord, "friendly", "lovely"},
        {ContentWord, "ready", "steady"},     {ContentWord, "kind", "nice"},         {ContentWord, "problem", "question"},
        {ContentWord, "hello", "hollow"},     {ContentWord, "fine", "fun"},          {ContentWord, "sure", "shore"},

        {Pronoun, "you", "him"},     {Pronoun, "you", "them"},        {Pronoun, "i", "we"},
        {Pronoun, "we", "i"},        {Pronoun, "my", "your"},         {Pronoun, "your", "my"},
        {Pronoun, "me", "him"},      {Pronoun, "him", "me"},          {Pronoun, "it", "them"},
        {Pronoun, "they", "we"},     {Pronoun, "them", "it"},         {Pronoun, "our", "your"},
        {Pronoun, "i'm", "you're"},  {Pronoun, "you're", "we're"},    {Pronoun, "they're", "we're"},
        {Pronoun, "i'd", "we'd"},    {Pronoun, "i'll", "we'll"},      {Pronoun, "she", "he"},
        {Pronoun, "he", "she"},      {Pronoun, "us", "them"},         {Pronoun, "everyone", "someone"},
        {Pronoun, "something", "anything"}, {Pronoun, "anything", "something"},

        {Article, "the", "a"},     {Article, "a", "the"},     {Article, "an", "the"},   {Article, "this", "that"},
        {Article, "that", "this"}, {Article, "these", "those"}, {Article, "some", "any"}, {Article, "any", "some"},

        {Auxiliary, "have", "had"},   {Auxiliary, "has", "had"},      {Auxiliary, "do", "did"},
        {Auxiliary, "does", "did"},   {Auxiliary, "did", "do"},       {Auxiliary, "can", "could"},
        {Auxiliary, "could", "can"},  {Auxiliary, "is", "was"},       {Auxiliary, "was", "is"},
        {Auxiliary, "are", "were"},   {Auxiliary, "am", "was"},       {Auxiliary, "would", "will"},
        {Auxiliary, "will", "would"}, {Auxiliary, "i'll", "i'd"},     {Auxiliary, "i'd", "i'll"},
        {Auxiliary, "don't", "didn't"}, {Auxiliary, "won't", "wouldn't"},

        {QuestionWord, "where", "when"}, {QuestionWord, "when", "where"}, {QuestionWord, "how", "who"},
        {QuestionWord, "what", "which"}, {QuestionWord, "who", "how"},    {QuestionWord, "why", "where"},

        {TenseEnding, "like", "liked"},     {TenseEnding, "need", "needed"},    {TenseEnding, "turn", "turned"},
        {TenseEnding, "want", "wanted"},    {TenseEnding, "walk", "walked"},    {TenseEnding, "enjoy", "enjoyed"},
        {TenseEnding, "ask", "asked"},      {TenseEnding, "help", "helped"},    {TenseEnding, "book", "booked"},
        {TenseEnding, "order", "ordered"},  {TenseEnding, "check", "checked"},  {TenseEnding, "try", "tried"},
        {TenseEnding, "looks", "looked"},   {TenseEnding, "looking", "looked"}, {TenseEnding, "seems", "seemed"},
        {TenseEnding, "included", "include"}, {TenseEnding, "leave", "leaves"}, {TenseEnding, "take", "takes"},
        {TenseEnding, "takes", "take"},     {TenseEnding, "get", "gets"},       {TenseEnding, "see", "sees"},
        {TenseEnding, "go", "goes"},        {TenseEnding, "keep", "keeps"},     {TenseEnding, "pay", "pays"},
        {TenseEnding, "buy", "buys"},       {TenseEnding, "show", "showed"},    {TenseEnding, "think", "thinks"},
        {TenseEnding, "hear", "hears"},     {TenseEnding, "give", "gives"},     {TenseEnding, "thank", "thanked"},
        {TenseEnding, "meet", "meets"},     {TenseEnding, "let", "lets"},       {TenseEnding, "change", "changed"},
        {TenseEnding, "welcome", "welcomed"},

        {Plural, "shirt", "shirts"},     {Plural, "shoes", "shoe"},       {Plural, "nights", "night"},
        {Plural, "minutes", "minute"},   {Plural, "dollars", "dollar"},   {Plural, "hours", "hour"},
        {Plural, "lights", "light"},     {Plural, "noodles", "noodle"},   {Plural, "room", "rooms"},
        {Plural, "ticket", "tickets"},   {Plural, "table", "tables"},     {Plural, "seat", "seats"},
        {Plural, "friend", "friends"},   {Plural, "student", "students"}, {Plural, "bag", "bags"},
        {Plural, "bags", "bag"},         {Plural, "size", "sizes"},       {Plural, "glass", "glasses"},
        {Plural, "cup", "cups"},         {Plural, "map", "maps"},         {Plural, "trip", "trips"},
        {Plural, "bill", "bills"},       {Plural, "meal", "meals"},       {Plural, "station", "stations"},
        {Plural, "corner", "corners"},   {Plural, "stop", "stops"},       {Plural, "jacket", "jackets"},
        {Plural, "color", "colors"},     {Plural, "menu", "menus"},       {Plural, "card", "cards"},
        {Plural, "window", "windows"},   {Plural, "street", "streets"},   {Plural, "park", "parks"},
        {Plural, "passport", "passports"}, {Plural, "floor", "floors"},   {Plural, "gate", "gates"},
        {Plural, "suitcase", "suitcases"}, {Plural, "bank", "banks"},     {Plural, "hospital", "hospitals"},
        {Plural, "museum", "museums"},   {Plural, "day", "days"},         {Plural, "class", "classes"},
        {Plural, "school", "schools"},   {Plural, "teacher", "teachers"}, {Plural, "name", "names"},
        {Plural, "meeting", "meetings"}, {Plural, "flight", "flights"},   {Plural, "train", "trains"},
        {Plural, "bus", "buses"},        {Plural, "platform", "platforms"}, {Plural, "receipt", "receipts"},
        {Plural, "discount", "discounts"}, {Plural, "problem", "problems"}, {Plural, "number", "numbers"},
        {Plural, "road", "roads"},       {Plural, "soup", "soups"},
    };
    return swaps;
}

std::uint32_t StableHash(const std::string& text)
{
    // 32-bit FNV-1a: each byte is XORed in and then multiplied, with unsigned arithmetic wrapping
    // modulo 2^32. The value depends only on the bytes, so choices built on it repeat from run to
    // run, which std::hash does not promise.
    std::uint32_t hash = 2166136261u;
    for (const char character : text) {
        hash = (hash ^ static_cast<unsigned char>(character)) * 16777619u;
    }
    return hash;
}

// Keeps letters, digits and apostrophes lower-cased, turns a space or hyphen into one separating
// space, and drops every other character. For example, "Hello, world-wide!" becomes "hello world
// wide" and "Hi - there" becomes "hi there".
std::string RecognitionWords(const std::string& text)
{
    std::string words;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte) || character == '\'') {
            words += static_cast<char>(std::tolower(byte));
        } else if ((character == ' ' || character == '-') && !words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    // Removes the single trailing space a final separator can leave, so "yes -" gives "yes".
    while (!words.empty() && words.back() == ' ') {
        words.pop_back();
    }
    return words;
}

namespace {

// A word of an English text with what stands around it: "(Hello)(,)".
struct TextWord {
    // Characters before the first letter or digit, such as an opening quote or bracket.
    std::string lead;
    std::string core;
    // Everything after the last letter or digit, such as a comma or full stop.
    std::string trail;
};

// Splits on whitespace and peels off the non-alphanumeric characters at each end, so "(Hello),"
// gives lead "(", core "Hello" and trail "),". A token of only punctuation, like "--", becomes all
// lead with an empty core, which no swap matches.
std::vector<TextWord> TextWords(const std::string& english)
{
    std::vector<TextWord> words;
    std::istringstream tokens(english);
    std::string token;
    while (tokens >> token) {
        TextWord word;
        std::size_t begin = 0;
        while (begin < token.size() && !std::isalnum(static_cast<unsigned char>(token[begin]))) {
            ++begin;
        }
        std::size_t end = token.size();
        while (end > begin && !std::isalnum(static_cast<unsigned char>(token[end - 1]))) {
            --end;
        }
        words.push_back({token.substr(0, begin), token.substr(begin, end - begin), token.substr(end)});
    }
    return words;
}

// Lets a swap match its word whatever case the word is written in.
std::string Lower(std::string text)
{
    for (char& character : text) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

// The replacement written as the replaced word was: capital first letter
// kept, "I" always capital.
std::string LikeTheWord(std::string instead, const std::string& original)
{
    const bool capital = !original.empty() && std::isupper(static_cast<unsigned char>(original[0]));
    if (!instead.empty() && (capital || instead == "i" || instead.rfind("i'", 0) == 0)) {
        instead[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(instead[0])));
    }
    return instead;
}

// Puts the words back with single spaces, so the sentence's original spacing is not kept.
std::string Joined(const std::vector<TextWord>& words)
{
    std::string text;
    for (const TextWord& word : words) {
        text += (text.empty() ? "" : " ") + word.lead + word.core + word.trail;
    }
    return text;
}

} // namespace

std::vector<GeneratedNearMiss> NearMissesOf(const std::string& english, const std::vector<std::string>& lessonRecognitions,
                                            const PronouncingWords& dictionary)
{
    // words keeps the punctuation for rebuilding the sentence; original is the form each candidate
    // is compared against.
    const std::vector<TextWord> words = TextWords(english);
    const std::string original = RecognitionWords(english);
    std::vector<GeneratedNearMiss> nearMisses;
    // Kinds are handled in AllNearMissKinds order and each adds at most one result, so the output
    // holds at most one near miss per kind, in that order.
    for (const NearMissKind kind : AllNearMissKinds()) {
        std::vector<GeneratedNearMiss> candidates;
        for (const WordSwap& swap : WordSwaps()) {
            // A swap is skipped when its replacement is not in the dictionary or sounds like the
            // said word, so only pairs the dictionary can pronounce and tell apart are used.
            if (swap.kind != kind || !dictionary.Has(swap.instead) || dictionary.SoundAlike(swap.said, swap.instead)) {
                continue;
            }
            // Each matching occurrence gives its own candidate with only that word changed. For
            // "Go left, then left again" with left to right, the candidates are "Go right, then
            // left again" and "Go left, then right again".
            for (std::size_t index = 0; index < words.size(); ++index) {
                if (Lower(words[index].core) != swap.said) {
                    continue;
                }
                std::vector<TextWord> changed = words;
                changed[index].core = LikeTheWord(swap.instead, words[index].core);
                const std::string spoken = Joined(changed);
                const std::string heard = RecognitionWords(spoken);
                // A candidate is dropped when it reads the same as the sentence or as any entry of
                // lessonRecognitions. The comparison is exact, so those entries must already be in
                // RecognitionWords form to match.
                if (heard != original &&
                    std::find(lessonRecognitions.begin(), lessonRecognitions.end(), heard) == lessonRecognitions.end()) {
                    candidates.push_back({kind, spoken, swap.instead});
                }
            }
        }
        if (!candidates.empty()) {
            // One candidate per kind, chosen by hashing the sentence with the kind's label. With 3
            // candidates the pick is hash % 3, and the same sentence and kind give the same pick
            // as long as the table order and the labels stay the same.
            nearMisses.push_back(candidates[StableHash(english + "|" + NearMissKindName(kind)) % candidates.size()]);
        }
    }
    return nearMisses;
}
