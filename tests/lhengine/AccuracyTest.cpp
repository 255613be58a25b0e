// The accuracy table of the demo course: every key sentence and dialog line
// in two espeak-ng voices at two speeds, judged against its own text and
// against every other sentence of its lesson, and near-miss variants judged
// against the original. The four learners run side by side; the table is
// printed and written to recognition-accuracy.txt in the build folder.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "AccuracyCorpus.h"
#include "EngineSession.h"

namespace {

struct Tally {
    int spoken = 0;
    int ownPassed = 0;
    int otherJudgements = 0;
    int otherPassed = 0;
    int variants = 0;
    int variantsRejected = 0;
    std::vector<std::string> misses;
};

std::string Percent(int part, int whole)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    text << (whole > 0 ? 100.0 * part / whole : 0.0) << "%";
    return text.str();
}

void Add(Tally& total, const Tally& tally)
{
    total.spoken += tally.spoken;
    total.ownPassed += tally.ownPassed;
    total.otherJudgements += tally.otherJudgements;
    total.otherPassed += tally.otherPassed;
    total.variants += tally.variants;
    total.variantsRejected += tally.variantsRejected;
}

// One learner (a voice at a speed) working through the five lessons with one
// engine, so that the speaker profile grows as it would.
struct StyleRun {
    testsupport::Voice voice;
    std::map<int, Tally> lessons;
    std::string failure;
};

void RunStyle(StyleRun& run)
{
    const std::string data(QUORVELLAN_BUILT_DATA_DIR);
    EngineSession session(data + "/acmod3_800_enu_gen_car_f16_v3_1_0.dat", {});
    if (!session.Ready()) {
        run.failure = "the engine did not start: " + session.TakeLog();
        return;
    }
    for (int lesson = 1; lesson <= kAccuracyLessons; ++lesson) {
        if (!session.SetContexts({data + "/context/zel_" + std::to_string(lesson) + ".fcf"})) {
            run.failure = "the context of lesson " + std::to_string(lesson) + " did not load";
            return;
        }
        std::string error;
        const std::vector<LessonSentence> sentences = SentencesOf(QUORVELLAN_COURSE_SOURCES, lesson, error);
        if (!error.empty()) {
            run.failure = error;
            return;
        }
        Tally& tally = run.lessons[lesson];
        std::map<std::string, std::string> recognitionOf;
        for (const LessonSentence& sentence : sentences) {
            recognitionOf[sentence.english] = sentence.recognition;
            const EngineSession::Outcome outcome =
                session.Recognize(testsupport::SpokenText(sentence.english, run.voice));
            ++tally.spoken;
            if (outcome.Accepted(sentence.recognition)) {
                ++tally.ownPassed;
            } else {
                tally.misses.push_back("not passed: \"" + sentence.english + "\"");
            }
            for (const LessonSentence& other : sentences) {
                if (other.recognition == sentence.recognition) {
                    continue;
                }
                ++tally.otherJudgements;
                if (outcome.Accepted(other.recognition)) {
                    ++tally.otherPassed;
                    tally.misses.push_back("\"" + sentence.english + "\" passed as \"" + other.english + "\"");
                }
            }
        }
        for (const NearMissVariant& variant : NearMissVariants()) {
            if (variant.lesson != lesson) {
                continue;
            }
            if (recognitionOf.count(variant.original) == 0) {
                run.failure = std::string("no such sentence in the lesson: ") + variant.original;
                return;
            }
            const EngineSession::Outcome outcome = session.Recognize(testsupport::SpokenText(variant.spoken, run.voice));
            ++tally.variants;
            if (!outcome.Accepted(recognitionOf[variant.original])) {
                ++tally.variantsRejected;
            } else {
                tally.misses.push_back("near miss passed: \"" + std::string(variant.spoken) + "\"");
            }
        }
    }
}

std::string Row(const std::string& label, const Tally& tally)
{
    std::ostringstream row;
    row << "  " << label << std::string(12 - std::min<std::size_t>(label.size(), 11), ' ') << tally.spoken << "\t"
        << Percent(tally.ownPassed, tally.spoken) << "\t\t" << tally.otherPassed << " of " << tally.otherJudgements
        << "\t\t" << tally.variantsRejected << " of " << tally.variants << " ("
        << Percent(tally.variantsRejected, tally.variants) << ")\n";
    return row.str();
}

} // namespace

TEST(AccuracyTable, JudgesTheDemoCourseAsTheLessonsDo)
{
    std::vector<StyleRun> runs;
    for (const testsupport::Voice& voice : AccuracyLearners()) {
        runs.push_back({voice, {}, {}});
    }
    std::vector<std::thread> learners;
    for (StyleRun& run : runs) {
        learners.emplace_back(RunStyle, std::ref(run));
    }
    for (std::thread& learner : learners) {
        learner.join();
    }

    std::ostringstream table;
    table << "Recognition accuracy of the demo course\n"
          << "  voice       spoken\town text passed\tother sentences passed\tnear misses rejected\n";
    Tally total;
    for (const StyleRun& run : runs) {
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        Tally style;
        for (const auto& [lesson, tally] : run.lessons) {
            Add(style, tally);
        }
        Add(total, style);
        table << Row(run.voice.name + "/" + std::to_string(run.voice.wordsPerMinute), style);
    }
    table << Row("all", total);
    for (int lesson = 1; lesson <= kAccuracyLessons; ++lesson) {
        Tally byLesson;
        for (const StyleRun& run : runs) {
            Add(byLesson, run.lessons.at(lesson));
        }
        table << Row("lesson " + std::to_string(lesson), byLesson);
    }
    for (const StyleRun& run : runs) {
        for (const auto& [lesson, tally] : run.lessons) {
            for (const std::string& miss : tally.misses) {
                table << "    " << run.voice.name << "/" << run.voice.wordsPerMinute << " lesson " << lesson << ": "
                      << miss << "\n";
            }
        }
    }
    std::cout << table.str();
    std::ofstream(std::string(QUORVELLAN_ACCURACY_REPORT)) << table.str();

    EXPECT_GE(total.ownPassed * 100, total.spoken * 95) << "own text passed";
    EXPECT_EQ(total.otherPassed, 0) << "another sentence of the lesson passed";
    // The aim is 90%; below 89% the engine has become worse.
    EXPECT_GE(total.variantsRejected * 100, total.variants * 89) << "near misses rejected";
}
