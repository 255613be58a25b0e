/*
 * Builds the corpus for the accuracy table and prepares its speech. For each lesson, the sentences
 * read from the course source become takes: the sentence itself, a version split at a pause,
 * hand-picked and generated near misses, and the lesson's first sentence as a first attempt.
 * AccuracyLearners then deals these takes to one learner per voice and noise level, following the
 * share table, and adds repeated takes. PrepareAccuracySpeech calls AccuracyLearners, collects
 * each voice's distinct texts, and synthesises them in batches on worker threads.
 */
#include "AccuracyCorpus.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "LessonSource.h"

namespace {

// How much of the corpus is spoken: a take of the kind is spoken, at the
// noise level, by `voices` voices, for one take in `oneIn`. The voices
// change from take to take, so that every voice speaks a part of every
// kind; not every voice speaks every take in every noise.
struct Share {
    TakeKind kind;
    int noiseDb;
    // A count above the number of voices is capped in Speaks, so such a row reaches every voice.
    int voices;
    int oneIn;
};

// Speaks uses only the first row matching a kind and noise level. A pair with no row, such as any
// Repeated take, is never dealt through Speaks.
constexpr Share kShares[] = {
    {TakeKind::OwnSentence, 0, 1, 1},        {TakeKind::OwnSentence, 20, 1, 3},
    {TakeKind::OwnSentence, 10, 1, 3},       {TakeKind::NearMiss, 0, 1, 3},
    {TakeKind::NearMiss, 20, 1, 10},         {TakeKind::NearMiss, 10, 1, 10},
    {TakeKind::PauseInside, 0, 1, 2},        {TakeKind::PauseInside, 20, 1, 4},
    {TakeKind::PauseInside, 10, 1, 4},       {TakeKind::PauseAfterSentence, 0, 99, 1},
    {TakeKind::PauseAfterSentence, 20, 2, 1}, {TakeKind::PauseAfterSentence, 10, 2, 1},
    {TakeKind::FirstAttempt, 0, 3, 1},       {TakeKind::FirstAttempt, 20, 1, 1},
    {TakeKind::FirstAttempt, 10, 1, 1},
};

// Whether the voice speaks the take (the `index`th of its kind) at the noise
// level.
bool Speaks(std::size_t voiceIndex, std::size_t voiceCount, TakeKind kind, std::size_t index, int noiseDb)
{
    // The level index is the position of noiseDb in kNoiseLevels. It offsets both which takes are
    // spoken and where the take's voices start.
    for (std::size_t level = 0; level < std::size(kNoiseLevels); ++level) {
        for (const Share& share : kShares) {
            if (share.kind != kind || share.noiseDb != noiseDb || share.noiseDb != kNoiseLevels[level]) {
                continue;
            }
            // Example: with oneIn 3 at level 1 (noise 20), take index 4 gives 4%3 == 1%3, so it is
            // spoken; index 3 is not. Each noise level therefore covers a different third.
            if (index % static_cast<std::size_t>(share.oneIn) != level % static_cast<std::size_t>(share.oneIn)) {
                return false;
            }
            // Each noise level starts its voices elsewhere; a take's voices
            // are spread over the whole list.
            const std::size_t first = (index * 5 + level * 4) % voiceCount;
            const std::size_t voices = std::min(static_cast<std::size_t>(share.voices), voiceCount);
            for (std::size_t number = 0; number < voices; ++number) {
                // Voices are spaced evenly around the list: 2 voices out of 10 from first 4 are
                // voices 4 and 9. When voices equals voiceCount, the step is 1, so every voice
                // speaks.
                if ((first + number * voiceCount / voices) % voiceCount == voiceIndex) {
                    return true;
                }
            }
            return false;
        }
    }
    // Reached when no row matches the kind and noise level.
    return false;
}

std::vector<std::string> Recognitions(const std::vector<LessonSentence>& sentences)
{
    std::vector<std::string> recognitions;
    for (const LessonSentence& sentence : sentences) {
        recognitions.push_back(sentence.recognition);
    }
    return recognitions;
}

// Splits on whitespace only, so punctuation stays on its word; PauseTakeOf's second loop depends
// on that.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

std::string JoinedWords(const std::vector<std::string>& words, std::size_t begin, std::size_t end)
{
    std::string text;
    for (std::size_t index = begin; index < end; ++index) {
        text += (text.empty() ? "" : " ") + words[index];
    }
    return text;
}

// The sentence said with a pause: after the longest beginning that is itself
// a sentence of the lesson (the hard case: it could be taken for a whole
// attempt), else after its first punctuation mark inside.
bool PauseTakeOf(const LessonSentence& sentence, const std::vector<std::string>& recognitions, int lesson, Take& take)
{
    const std::vector<std::string> words = Words(sentence.english);
    std::size_t split = 0;
    std::string shorter;
    // The loop keeps the last match, so the longest beginning wins. It stops before the last word,
    // so the whole sentence never counts as its own beginning.
    for (std::size_t end = 1; end < words.size(); ++end) {
        const std::string beginning = RecognitionWords(JoinedWords(words, 0, end));
        if (std::find(recognitions.begin(), recognitions.end(), beginning) != recognitions.end()) {
            split = end;
            shorter = beginning;
        }
    }
    // Runs only when no beginning matched, and stops at the first mark. Example: "Hi, Tom." gives
    // split 1 and the parts "Hi," and "Tom.".
    for (std::size_t end = 1; split == 0 && end < words.size(); ++end) {
        const char last = words[end - 1].back();
        if (last == '.' || last == '?' || last == '!' || last == ',') {
            split = end;
        }
    }
    // A single-word sentence, or one with no split point, has no pause take.
    if (split == 0) {
        return false;
    }
    take.kind = shorter.empty() ? TakeKind::PauseInside : TakeKind::PauseAfterSentence;
    take.lesson = lesson;
    take.parts = {JoinedWords(words, 0, split), JoinedWords(words, split, words.size())};
    take.expected = sentence.recognition;
    take.shorter = shorter;
    return true;
}

// Every take of the lesson for any voice, before the voices' shares.
std::vector<Take> LessonTakes(const std::vector<LessonSentence>& sentences, int lesson,
                              const PronouncingWords& dictionary, std::string& error)
{
    const std::vector<std::string> recognitions = Recognitions(sentences);
    std::vector<Take> takes;
    if (!sentences.empty()) {
        // Only the lesson's first sentence becomes a first attempt.
        takes.push_back({TakeKind::FirstAttempt, NearMissKind::HandPicked, lesson, {sentences.front().english},
                         sentences.front().recognition, {}, true, false});
    }
    // Keyed by English text; a repeated English line keeps the later sentence's recognition.
    std::map<std::string, std::string> recognitionOf;
    for (const LessonSentence& sentence : sentences) {
        recognitionOf[sentence.english] = sentence.recognition;
        takes.push_back(
            {TakeKind::OwnSentence, NearMissKind::HandPicked, lesson, {sentence.english}, sentence.recognition, {}, true, false});
        Take pause;
        if (PauseTakeOf(sentence, recognitions, lesson, pause)) {
            takes.push_back(pause);
        }
    }
    for (const NearMissVariant& variant : NearMissVariants()) {
        if (variant.lesson != lesson) {
            continue;
        }
        // One unknown original fails the whole lesson: the takes are discarded and the caller sees
        // the error.
        if (recognitionOf.count(variant.original) == 0) {
            error = std::string("no such sentence in the lesson: ") + variant.original;
            return {};
        }
        // Near misses are judged against the original's recognition and are not required to pass.
        takes.push_back({TakeKind::NearMiss, NearMissKind::HandPicked, lesson, {variant.spoken},
                         recognitionOf[variant.original], {}, false, false});
    }
    for (const LessonSentence& sentence : sentences) {
        for (const GeneratedNearMiss& nearMiss : NearMissesOf(sentence.english, recognitions, dictionary)) {
            takes.push_back({TakeKind::NearMiss, nearMiss.kind, lesson, {nearMiss.spoken}, sentence.recognition, {},
                             false, false});
        }
    }
    // Held-out status follows the expected recognition, so near misses and pause takes of a
    // held-out sentence are held out with it.
    for (Take& take : takes) {
        take.heldOut = SentenceHeldOut(take.expected);
    }
    return takes;
}

} // namespace

// The path is lesson_<number>.txt. Key sentences come first, then dialog lines in dialog order.
std::vector<LessonSentence> SentencesOf(const std::string& courseFolder, int lesson, std::string& error)
{
    course::LessonSource source;
    course::SourceError sourceError;
    const std::string path = courseFolder + "/lesson_" + std::to_string(lesson) + ".txt";
    if (!course::ReadLessonSource(path, lesson, source, sourceError)) {
        error = sourceError.ToString();
        return {};
    }
    std::vector<LessonSentence> sentences;
    for (const course::SourceSentence& sentence : source.keySentences) {
        sentences.push_back({sentence.english, sentence.recognition});
    }
    for (const auto& dialog : source.dialogs) {
        for (const course::SourceSentence& line : dialog) {
            sentences.push_back({line.english, line.recognition});
        }
    }
    return sentences;
}

bool SentenceHeldOut(const std::string& recognition)
{
    // A sentence is held out when its hash leaves remainder 1 modulo 4. Since the hash depends
    // only on the text, the choice is the same for every voice and every run.
    return StableHash(recognition) % 4 == 1;
}

int AttemptsOf(const Take& take)
{
    return take.kind == TakeKind::Repeated ? kRepeatedTimes : 1;
}

namespace {

// The take as `voice` says it: held out where the sentence or the voice is.
Take SaidBy(Take take, const CorpusVoice& voice)
{
    // The take is copied per learner, so one voice's held-out flag never reaches another learner's
    // take.
    take.heldOut = take.heldOut || voice.heldOut;
    return take;
}

Take SaidAgainAndAgain(Take take)
{
    take.kind = TakeKind::Repeated;
    return take;
}

} // namespace

bool AccuracyLearners(const std::string& courseFolder, const std::string& dictionaryPath,
                      std::vector<Learner>& learners, std::string& error)
{
    PronouncingWords dictionary;
    if (!dictionary.Load(dictionaryPath)) {
        error = "the pronouncing dictionary cannot be read: " + dictionaryPath;
        return false;
    }
    std::vector<Take> all;
    // Failure is detected by a non-empty error. The error must therefore be empty on entry, or the
    // call fails after the first lesson.
    for (int lesson = 1; lesson <= kAccuracyLessons; ++lesson) {
        const std::vector<LessonSentence> sentences = SentencesOf(courseFolder, lesson, error);
        if (!error.empty()) {
            return false;
        }
        const std::vector<Take> takes = LessonTakes(sentences, lesson, dictionary, error);
        if (!error.empty()) {
            return false;
        }
        all.insert(all.end(), takes.begin(), takes.end());
    }
    std::vector<Take> firstSentences;
    std::copy_if(all.begin(), all.end(), std::back_inserter(firstSentences),
                 [](const Take& take) { return take.kind == TakeKind::FirstAttempt; });
    learners.clear();
    const std::vector<CorpusVoice>& voices = CorpusVoices();
    for (std::size_t voiceIndex = 0; voiceIndex < voices.size(); ++voiceIndex) {
        for (const int noiseDb : kNoiseLevels) {
            Learner learner{voices[voiceIndex], noiseDb, {}};
            // Each kind is counted over all lessons, and the count restarts for each learner.
            // Every learner thus numbers the same take the same way, and Speaks alone decides who
            // says it.
            std::map<TakeKind, std::size_t> seen;
            for (const Take& take : all) {
                const std::size_t index = seen[take.kind]++;
                if (Speaks(voiceIndex, voices.size(), take.kind, index, noiseDb)) {
                    learner.takes.push_back(SaidBy(take, learner.voice));
                }
            }
            // Every learner also says the first sentence of a lesson again
            // and again; the lessons take turns from learner to learner.
            if (!firstSentences.empty()) {
                // learners.size() is this learner's ordinal before the push. Example: with 5 first
                // sentences, learner 7 repeats the third one (index 2).
                const Take& first = firstSentences[learners.size() % firstSentences.size()];
                learner.takes.push_back(SaidBy(SaidAgainAndAgain(first), learner.voice));
            }
            learners.push_back(std::move(learner));
        }
    }
    // Repeating voices get no shared takes. At each noise level, they repeat every lesson's first
    // sentence.
    for (const CorpusVoice& voice : RepeatingVoices()) {
        for (const int noiseDb : kNoiseLevels) {
            Learner learner{voice, noiseDb, {}};
            for (const Take& first : firstSentences) {
                learner.takes.push_back(SaidBy(SaidAgainAndAgain(first), voice));
            }
            learners.push_back(std::move(learner));
        }
    }
    return true;
}

bool PrepareAccuracySpeech(const std::string& courseFolder, const std::string& dictionaryPath, std::string& error)
{
    std::vector<Learner> learners;
    if (!AccuracyLearners(courseFolder, dictionaryPath, learners, error)) {
        return false;
    }
    // The set drops texts repeated within a voice. Pause takes add each part separately, since the
    // parts are spoken apart.
    std::map<std::string, std::set<std::string>> textsOf; // by voice label
    for (const Learner& learner : learners) {
        for (const Take& take : learner.takes) {
            textsOf[learner.voice.label].insert(take.parts.begin(), take.parts.end());
        }
    }
    // Small batches, so that the threads share out the slow voices too.
    struct Batch {
        testsupport::Voice voice;
        std::vector<std::string> texts;
    };
    std::vector<Batch> batches;
    // The repeating voices are added so that their texts are synthesised too. A voice without
    // takes gets an empty set and no batch.
    std::vector<CorpusVoice> voices = CorpusVoices();
    voices.insert(voices.end(), RepeatingVoices().begin(), RepeatingVoices().end());
    for (const CorpusVoice& voice : voices) {
        const std::set<std::string>& texts = textsOf[voice.label];
        std::vector<std::string> batch;
        for (const std::string& text : texts) {
            batch.push_back(text);
            // Full batches hold 40 texts; the remainder forms one last smaller batch.
            if (batch.size() == 40) {
                batches.push_back({voice.voice, std::move(batch)});
                batch.clear();
            }
        }
        if (!batch.empty()) {
            batches.push_back({voice.voice, std::move(batch)});
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> makers;
    // hardware_concurrency may report 0, which the clamp raises to 1 thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned thread = 0; thread < threads; ++thread) {
        makers.emplace_back([&batches, &next, &failed] {
            // Each atomic increment gives one batch index to exactly one thread. A failed batch
            // does not stop the others, so every batch is tried.
            for (std::size_t index = next++; index < batches.size(); index = next++) {
                if (!testsupport::SpeakTexts(batches[index].texts, batches[index].voice)) {
                    failed.store(true);
                }
            }
        });
    }
    for (std::thread& maker : makers) {
        maker.join();
    }
    // A single failed batch makes the whole preparation fail, with one shared reason.
    if (failed.load()) {
        error = "espeak-ng, festival or sox could not make the speech";
    }
    return !failed.load();
}
