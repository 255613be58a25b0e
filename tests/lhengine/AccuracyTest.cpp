// The accuracy table of the demo course: every key sentence and dialog line,
// near misses of every kind, sentences with a pause inside and a new
// learner's first sentence, in the corpus voices, clean and in noise. Each
// attempt is judged as the lessons judge it: against its own text, and a
// correct sentence also against every other sentence of its lesson. The
// learners run side by side; the table gives the tuning and the held-out
// parts apart, by kind and by noise level, and is printed and written to
// recognition-accuracy.txt in the build folder.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "AccuracyCorpus.h"
#include "BuiltData.h"
#include "RuntimeFolder.h"
#include "EngineSession.h"
#include "SpeechConditions.h"

namespace {

// What is counted: `good` of `total` attempts went as they should.
struct Count {
    int good = 0;
    int total = 0;
    // Counts one attempt, and a good one if `wasGood`.
    void Add(bool wasGood)
    {
        good += wasGood ? 1 : 0;
        ++total;
    }
    // Merges another count, as when the per-learner tables are summed into one.
    void Add(const Count& other)
    {
        good += other.good;
        total += other.total;
    }
};

enum class Part { Tuning, HeldOut };

// These strings are the table's row keys, the printed row labels and the names the floors refer
// to, so changing one changes all three. A label indented by two spaces is a subrow of the row
// above it.
const char* const kOwnPassed = "own sentence passed";
const char* const kOtherRejected = "other sentence of the lesson not passed";
const char* const kPausePassed = "pause inside: passed";
const char* const kPauseAfterSentencePassed = "pause after a sentence of the lesson: passed";
const char* const kPauseNotCut = "  not judged as the sentence before the pause";
const char* const kFirstPassed = "new learner's first sentence passed";
const char* const kRepeatedPassed = "own sentence passed again (attempts 2-5)";
const char* const kRepeatedAfterPass = "  after a first attempt that passed";
const char* const kRepeatedFirstPassed = "  its first attempt passed";
const char* const kNearMissesRejected = "near misses rejected, all";
const char* const kContentRejected = "  content words and pronouns";
const char* const kSmallWordsRejected = "  small words and inflections";

// Each near-miss kind gets its own row, indented four spaces beneath its group row.
std::string NearMissRow(NearMissKind kind)
{
    return std::string("    ") + NearMissKindName(kind);
}

bool IsSmallWord(NearMissKind kind)
{
    // Every kind other than these three is counted in the small-words group, including any kind
    // added later.
    return kind != NearMissKind::HandPicked && kind != NearMissKind::ContentWord && kind != NearMissKind::Pronoun;
}

// The lowest share of good attempts the engine must keep, in percent, by
// part, row and noise level (-1: all levels together). They are what the
// engine reaches now less one attempt, so that a borderline take judged the
// other way on another processor's arithmetic does not fail the table, while
// any real loss does: raise them as the engine gets better.
// The aims are higher: correct sentences passed 99%, other sentences never,
// near misses rejected 90%.
struct Floor {
    Part part;
    const char* row;
    int noiseDb;
    double percent;
};

// Each floor uses -1, so it is checked against the sum over all noise levels. The row "its first
// attempt passed" has no floor and is only reported.
const Floor kFloors[] = {
    {Part::Tuning, kOwnPassed, -1, 89.8},
    {Part::Tuning, kOtherRejected, -1, 99.9},
    {Part::Tuning, kPausePassed, -1, 81.2},
    {Part::Tuning, kPauseAfterSentencePassed, -1, 76.9},
    {Part::Tuning, kPauseNotCut, -1, 92.3},
    {Part::Tuning, kFirstPassed, -1, 58.3},
    {Part::Tuning, kRepeatedPassed, -1, 90.7},
    {Part::Tuning, kRepeatedAfterPass, -1, 99.2},
    {Part::Tuning, kNearMissesRejected, -1, 69.1},
    {Part::Tuning, kContentRejected, -1, 72.9},
    {Part::Tuning, kSmallWordsRejected, -1, 65.0},
    {Part::HeldOut, kOwnPassed, -1, 92.1},
    {Part::HeldOut, kOtherRejected, -1, 99.9},
    {Part::HeldOut, kPausePassed, -1, 93.1},
    {Part::HeldOut, kPauseAfterSentencePassed, -1, 86.3},
    {Part::HeldOut, kPauseNotCut, -1, 97.0},
    {Part::HeldOut, kFirstPassed, -1, 69.2},
    {Part::HeldOut, kRepeatedPassed, -1, 87.5},
    {Part::HeldOut, kRepeatedAfterPass, -1, 99.2},
    {Part::HeldOut, kNearMissesRejected, -1, 60.0},
    {Part::HeldOut, kContentRejected, -1, 68.5},
    {Part::HeldOut, kSmallWordsRejected, -1, 51.5},
};

using Key = std::tuple<Part, std::string, int>; // part, row, noise level
using Table = std::map<Key, Count>;

// Each learner's results are written by exactly one worker thread into its own LearnerRun and
// merged only after every thread has joined. A non-empty `failure` means the run stopped early.
struct LearnerRun {
    const Learner* learner = nullptr;
    Table table;
    std::vector<std::string> misses;
    std::string failure;
    double processorSeconds = 0.0;
};

double ThreadSeconds()
{
    timespec now{};
    // Processor time of the calling thread, not wall time, so time a worker spends waiting on
    // others is not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string VoiceAndNoise(const Learner& learner)
{
    // A noise level of 0 means clean speech: for example "…, clean", or "…, 20 dB" at level 20.
    return learner.voice.label + (learner.noiseDb == 0 ? std::string(", clean") : ", " + std::to_string(learner.noiseDb) + " dB");
}

// The take as the microphone hears it. Noise runs on through the lead-in and
// through the trailing silence, as it would in a room.
platform::PcmSound Heard(const Learner& learner, const Take& take, int& pauseBeforeMs, int& limitMs)
{
    std::vector<platform::PcmSound> parts;
    for (const std::string& text : take.parts) {
        // Each part is synthesized on its own in the learner's voice.
        parts.push_back(testsupport::SpokenText(text, learner.voice.voice));
    }
    // The parts are joined with kPauseInsideMs of silence between them.
    platform::PcmSound sound = JoinedWithPauses(parts, kPauseInsideMs);
    // Clean speech is handed over with a 400 ms pause before it and a 70 second limit.
    pauseBeforeMs = 400;
    limitMs = 70000;
    if (learner.noiseDb != 0) {
        // The seed comes from voice, level and first part, so the same take in the same condition
        // always gets the same noise, while different voices and levels get different noise.
        const std::uint32_t seed = StableHash(learner.voice.label + "|" + std::to_string(learner.noiseDb) + "|" +
                                              take.parts.front());
        // The noise fills a 400 ms lead-in and a 2500 ms tail. The lead-in is now in the samples
        // themselves, so no pause before is passed, and the limit is the noisy length plus 3
        // seconds.
        sound = WithPinkNoise(sound, learner.noiseDb, pauseBeforeMs, 2500, seed);
        limitMs = static_cast<int>(sound.LengthMs()) + 3000;
        pauseBeforeMs = 0;
    }
    return sound;
}

// `attempt` counts from 1 the times a repeated take has been said;
// `firstPassed` tells whether its first attempt passed.
void Judge(LearnerRun& run, const Take& take, const EngineSession::Outcome& outcome,
           const std::vector<std::string>& lessonRecognitions, const std::string& decision, int attempt = 1,
           bool firstPassed = false)
{
    const Part part = take.heldOut ? Part::HeldOut : Part::Tuning;
    const int noise = run.learner->noiseDb;
    const std::string inARow =
        take.kind == TakeKind::Repeated ? ", attempt " + std::to_string(attempt) + " in a row" : "";
    const std::string where = VoiceAndNoise(*run.learner) + ", lesson " + std::to_string(take.lesson) + inARow +
                              (take.heldOut ? " (held out): " : ": ");
    // A take passes when the outcome accepts the text it was meant to be.
    const bool passed = outcome.Accepted(take.expected);
    std::string spoken;
    // The parts are joined with " | " so a pause take reads as, for example, "first part | second
    // part".
    for (const std::string& part : take.parts) {
        spoken += (spoken.empty() ? "" : " | ") + part;
    }
    switch (take.kind) {
    case TakeKind::OwnSentence:
        run.table[{part, kOwnPassed, noise}].Add(passed);
        // A correct sentence is also judged against every other sentence of its lesson: a lesson
        // of 10 sentences adds 9 attempts to the "not passed" row, and each wrong acceptance is
        // listed.
        for (const std::string& other : lessonRecognitions) {
            if (other != take.expected) {
                run.table[{part, kOtherRejected, noise}].Add(!outcome.Accepted(other));
                if (outcome.Accepted(other)) {
                    run.misses.push_back(where + "\"" + spoken + "\" passed as \"" + other + "\"");
                }
            }
        }
        break;
    case TakeKind::NearMiss:
        // A near miss counts three times: in the row for all near misses, in its small-word or
        // content-word group and in the row for its own kind.
        run.table[{part, kNearMissesRejected, noise}].Add(!passed);
        run.table[{part, IsSmallWord(take.nearMiss) ? kSmallWordsRejected : kContentRejected, noise}].Add(!passed);
        run.table[{part, NearMissRow(take.nearMiss), noise}].Add(!passed);
        break;
    case TakeKind::PauseInside:
        run.table[{part, kPausePassed, noise}].Add(passed);
        break;
    case TakeKind::PauseAfterSentence:
        run.table[{part, kPauseAfterSentencePassed, noise}].Add(passed);
        // The take counts as not cut when the outcome does not accept the shorter sentence said
        // before the pause.
        run.table[{part, kPauseNotCut, noise}].Add(!outcome.Accepted(take.shorter));
        break;
    case TakeKind::FirstAttempt:
        run.table[{part, kFirstPassed, noise}].Add(passed);
        break;
    case TakeKind::Repeated:
        // The first attempt goes only to its own row. Later attempts go to the repeated row, and
        // also to the after-a-pass row when the first attempt passed.
        run.table[{part, attempt == 1 ? kRepeatedFirstPassed : kRepeatedPassed, noise}].Add(passed);
        if (attempt > 1 && firstPassed) {
            run.table[{part, kRepeatedAfterPass, noise}].Add(passed);
        }
        break;
    }
    // Any take whose outcome differs from what it must do is listed, with the engine's last
    // decision on the next line.
    if (passed != take.mustPass) {
        run.misses.push_back(where + (take.mustPass ? "not passed: \"" : "passed: \"") + spoken + "\"\n        " +
                             decision);
    }
}

// Declared ahead so TimedRunLearner can wrap it.
void RunLearner(LearnerRun& run);

void TimedRunLearner(LearnerRun& run)
{
    // Everything this thread does for the learner is timed: engine start, context loads, speech
    // synthesis, noise and recognition.
    const double start = ThreadSeconds();
    RunLearner(run);
    run.processorSeconds = ThreadSeconds() - start;
}

void RunLearner(LearnerRun& run)
{
    // Starts with no contexts; each lesson's context is loaded when its first take comes up.
    EngineSession session(ModelPath(), {});
    if (!session.Ready()) {
        run.failure = "the engine did not start: " + session.TakeLog();
        return;
    }
    // Lessons count from 1, so the first take always loads its lesson. A new lesson reloads both
    // the sentences and the context, so takes are cheapest when grouped by lesson.
    int loadedLesson = 0;
    std::vector<std::string> recognitions;
    for (const Take& take : run.learner->takes) {
        if (take.lesson != loadedLesson) {
            std::string error;
            recognitions.clear();
            for (const LessonSentence& sentence : SentencesOf(QUORVELLAN_COURSE_SOURCES, take.lesson, error)) {
                recognitions.push_back(sentence.recognition);
            }
            // A failure to read the lesson's sentences or to load its context ends the whole
            // learner, since every later take would be judged against the wrong lesson.
            if (!error.empty() || !session.SetContexts({LessonContext(take.lesson)})) {
                run.failure = "the context of lesson " + std::to_string(take.lesson) + " did not load " + error;
                return;
            }
            loadedLesson = take.lesson;
        }
        int pauseBeforeMs = 0;
        int limitMs = 0;
        const platform::PcmSound sound = Heard(*run.learner, take, pauseBeforeMs, limitMs);
        if (sound.samples.empty()) {
            run.failure = "no speech for \"" + take.parts.front() + "\" in " + run.learner->voice.label;
            return;
        }
        // Every other kind of take is recognized once by the shared session.
        if (take.kind != TakeKind::FirstAttempt && take.kind != TakeKind::Repeated) {
            const EngineSession::Outcome outcome = session.Recognize(sound, pauseBeforeMs, limitMs);
            Judge(run, take, outcome, recognitions, LastDecision(session.TakeLog()));
            continue;
        }
        // A new learner: an engine of its own, whose profile carries over
        // only from one attempt of this take to the next.
        EngineSession fresh(ModelPath(), {LessonContext(take.lesson)});
        if (!fresh.Ready()) {
            run.failure = "a new engine did not start: " + fresh.TakeLog();
            return;
        }
        bool firstPassed = false;
        // The same sound is recognized AttemptsOf(take) times by the same fresh engine.
        for (int attempt = 1; attempt <= AttemptsOf(take); ++attempt) {
            const EngineSession::Outcome outcome = fresh.Recognize(sound, pauseBeforeMs, limitMs);
            // Set from the first attempt and kept for all the later ones.
            firstPassed = attempt == 1 ? outcome.Accepted(take.expected) : firstPassed;
            Judge(run, take, outcome, recognitions, LastDecision(fresh.TakeLog()), attempt, firstPassed);
        }
    }
}

std::string Cell(const Count& count)
{
    // An empty cell prints "-"; otherwise, for example, 45 good of 50 prints "90.0% 45/50".
    if (count.total == 0) {
        return "-";
    }
    std::ostringstream cell;
    cell << std::fixed << std::setprecision(1) << 100.0 * count.good / count.total << "% " << count.good << "/"
         << count.total;
    return cell.str();
}

std::vector<std::string> RowsInOrder()
{
    // Group rows come first and their near-miss kinds follow beneath them, content words before
    // small words, matching the indentation of the labels.
    std::vector<std::string> rows = {kOwnPassed,          kOtherRejected,     kPausePassed,
                                     kPauseAfterSentencePassed, kPauseNotCut, kFirstPassed,
                                     kRepeatedPassed,     kRepeatedAfterPass, kRepeatedFirstPassed,
                                     kNearMissesRejected, kContentRejected};
    for (const NearMissKind kind : AllNearMissKinds()) {
        if (!IsSmallWord(kind)) {
            rows.push_back(NearMissRow(kind));
        }
    }
    rows.push_back(kSmallWordsRejected);
    for (const NearMissKind kind : AllNearMissKinds()) {
        if (IsSmallWord(kind)) {
            rows.push_back(NearMissRow(kind));
        }
    }
    return rows;
}

Count Total(const Table& table, Part part, const std::string& row, int noiseDb)
{
    Count count;
    for (const auto& [key, value] : table) {
        // A negative noise level sums every level. Each call scans the whole table.
        if (std::get<0>(key) == part && std::get<1>(key) == row && (noiseDb < 0 || std::get<2>(key) == noiseDb)) {
            count.Add(value);
        }
    }
    return count;
}

std::string Report(const Table& table)
{
    std::ostringstream report;
    report << std::left;
    for (const Part part : {Part::Tuning, Part::HeldOut}) {
        // Rows are padded left-aligned, 52 characters for the label and 20 for each noise column,
        // with the all-levels cell last.
        report << (part == Part::Tuning ? "Tuning part" : "Held-out part (never tuned on)") << "\n"
               << std::setw(52) << "" << std::setw(20) << "clean" << std::setw(20) << "20 dB" << std::setw(20)
               << "10 dB" << "all\n";
        for (const std::string& row : RowsInOrder()) {
            report << std::setw(52) << row;
            for (const int noise : kNoiseLevels) {
                report << std::setw(20) << Cell(Total(table, part, row, noise));
            }
            report << Cell(Total(table, part, row, -1)) << "\n";
        }
        report << "\n";
    }
    return report.str();
}

// Processor time of the engine per attempt, by noise level.
std::string EngineTime(const std::vector<LearnerRun>& runs)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << "Processor time per attempt:";
    // The time is divided by attempts, not takes: a repeated take counts once for each of its
    // attempts. A level with no attempts shows 0.
    for (const int noise : kNoiseLevels) {
        double seconds = 0.0;
        std::size_t attempts = 0;
        for (const LearnerRun& run : runs) {
            if (run.learner->noiseDb == noise) {
                seconds += run.processorSeconds;
                for (const Take& take : run.learner->takes) {
                    attempts += static_cast<std::size_t>(AttemptsOf(take));
                }
            }
        }
        text << (noise == 0 ? " clean " : ", " + std::to_string(noise) + " dB ")
             << (attempts > 0 ? seconds / static_cast<double>(attempts) : 0.0) << " s";
    }
    return text.str() + "\n";
}

std::string CorpusSize(const std::vector<Learner>& learners)
{
    std::size_t takes = 0;
    std::size_t heldOut = 0;
    for (const Learner& learner : learners) {
        for (const Take& take : learner.takes) {
            // Attempts are counted, so a repeated take adds each of its attempts to the total and,
            // when held out, to the held-out count.
            takes += static_cast<std::size_t>(AttemptsOf(take));
            heldOut += take.heldOut ? static_cast<std::size_t>(AttemptsOf(take)) : 0;
        }
    }
    std::ostringstream size;
    // The voice count adds the corpus voices and the repeating voices.
    size << CorpusVoices().size() + RepeatingVoices().size() << " voices, " << learners.size()
         << " voice and noise learners, " << takes << " attempts (" << heldOut << " held out)\n";
    return size.str();
}

} // namespace

TEST(AccuracyTable, JudgesTheDemoCourseAsTheLessonsDo)
{
    const DesktopRuntimeFolder runtime;
    std::vector<Learner> learners;
    std::string error;
    ASSERT_TRUE(AccuracyLearners(QUORVELLAN_COURSE_SOURCES, QUORVELLAN_ENGINE_DICTIONARY, learners, error)) << error;
    // `runs` holds pointers into `learners`, which is not resized afterwards, so the pointers stay
    // valid while the threads run.
    std::vector<LearnerRun> runs(learners.size());
    for (std::size_t index = 0; index < learners.size(); ++index) {
        runs[index].learner = &learners[index];
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0, so the count is clamped to between 1 and 8 threads.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&runs, &next] {
            // Each worker claims the next index with an atomic post-increment, so every learner is
            // run by exactly one thread. A worker stops once the index passes the end.
            for (std::size_t index = next++; index < runs.size(); index = next++) {
                TimedRunLearner(runs[index]);
            }
        });
    }
    // All threads are joined before any run is read.
    for (std::thread& worker : workers) {
        worker.join();
    }

    Table table;
    std::ostringstream misses;
    for (const LearnerRun& run : runs) {
        // A learner that stopped early fails the test before the table is built, because its
        // counts would be incomplete.
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        for (const auto& [key, count] : run.table) {
            table[key].Add(count);
        }
        for (const std::string& miss : run.misses) {
            misses << "    " << miss << "\n";
        }
    }
    // The file also lists the attempts that went wrong; the console shows only the size, the time
    // and the table.
    const std::string report = "Recognition accuracy of the demo course\n" + CorpusSize(learners) + EngineTime(runs) + "\n" +
                               Report(table) + "Attempts that went wrong\n" + misses.str();
    std::cout << CorpusSize(learners) << EngineTime(runs) << Report(table);
    std::ofstream(std::string(QUORVELLAN_ACCURACY_REPORT)) << report;

    for (const Floor& floor : kFloors) {
        const Count count = Total(table, floor.part, floor.row, floor.noiseDb);
        // Compared as good × 100 ≥ total × percent, which avoids dividing: 45 of 50 against 89.8
        // gives 4500 ≥ 4490 and passes. An empty row has total 0 and always passes.
        EXPECT_GE(count.good * 100.0, count.total * floor.percent)
            << (floor.part == Part::Tuning ? "tuning part, " : "held-out part, ") << floor.row << ", noise "
            << floor.noiseDb << ": " << Cell(count) << ", below " << floor.percent << "%";
    }
}
