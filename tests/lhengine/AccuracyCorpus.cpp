#include "AccuracyCorpus.h"

#include <atomic>
#include <thread>

#include "LessonSource.h"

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

std::vector<testsupport::Voice> AccuracyLearners()
{
    return {{"en-us+m1", 135}, {"en-us+m1", 170}, {"en-us+f2", 135}, {"en-us+f2", 170}};
}

bool PrepareAccuracySpeech(const std::string& courseFolder, std::string& error)
{
    std::vector<std::string> texts;
    for (int lesson = 1; lesson <= kAccuracyLessons; ++lesson) {
        for (const LessonSentence& sentence : SentencesOf(courseFolder, lesson, error)) {
            texts.push_back(sentence.english);
        }
        if (!error.empty()) {
            return false;
        }
    }
    for (const NearMissVariant& variant : NearMissVariants()) {
        texts.push_back(variant.spoken);
    }
    std::atomic<bool> failed{false};
    std::vector<std::thread> makers;
    for (const testsupport::Voice& voice : AccuracyLearners()) {
        makers.emplace_back([&texts, &failed, voice] {
            for (const std::string& text : texts) {
                if (testsupport::SpokenTextFile(text, voice).empty()) {
                    failed.store(true);
                }
            }
        });
    }
    for (std::thread& maker : makers) {
        maker.join();
    }
    if (failed.load()) {
        error = "espeak-ng or sox could not make the speech";
    }
    return !failed.load();
}
