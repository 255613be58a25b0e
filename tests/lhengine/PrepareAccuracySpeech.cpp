// Makes the speech of the accuracy table at build time, so that the test
// itself only reads it:
//   PrepareAccuracySpeech COURSE_FOLDER DICTIONARY STAMP_FILE
// or lists the corpus, one attempt a line, without making anything:
//   PrepareAccuracySpeech --list COURSE_FOLDER DICTIONARY
#include <fstream>
#include <iostream>
#include <string>

#include "AccuracyCorpus.h"

namespace {

// Gives the kind column of the listing. A near miss is named by its own NearMissKind, so each
// rule's near misses show separately; the final "?" is reached only for a TakeKind value the
// switch does not name.
const char* KindName(const Take& take)
{
    switch (take.kind) {
    case TakeKind::OwnSentence: return "own sentence";
    case TakeKind::NearMiss: return NearMissKindName(take.nearMiss);
    case TakeKind::PauseInside: return "pause inside";
    case TakeKind::PauseAfterSentence: return "pause after a sentence";
    case TakeKind::FirstAttempt: return "first attempt";
    case TakeKind::Repeated: return "said again and again";
    }
    return "?";
}

int List(const std::string& courseFolder, const std::string& dictionary)
{
    std::vector<Learner> learners;
    std::string error;
    if (!AccuracyLearners(courseFolder, dictionary, learners, error)) {
        std::cerr << "PrepareAccuracySpeech: " << error << "\n";
        return 1;
    }
    for (const Learner& learner : learners) {
        for (const Take& take : learner.takes) {
            // Writes one tab-separated line per take: held-out or tuning set, voice label, noise
            // level, lesson, kind, the parts joined by " | ", and the expected result.
            std::cout << (take.heldOut ? "held-out" : "tuning") << "\t" << learner.voice.label << "\t"
                      << learner.noiseDb << "\t" << take.lesson << "\t" << KindName(take) << "\t";
            for (std::size_t index = 0; index < take.parts.size(); ++index) {
                std::cout << (index > 0 ? " | " : "") << take.parts[index];
            }
            std::cout << "\t" << take.expected << "\n";
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Both modes take four arguments, so only the first one tells --list apart; any other first
    // argument is read as the course folder.
    if (argc == 4 && std::string(argv[1]) == "--list") {
        return List(argv[2], argv[3]);
    }
    if (argc != 4) {
        std::cerr << "usage: PrepareAccuracySpeech COURSE_FOLDER DICTIONARY STAMP_FILE\n"
                     "       PrepareAccuracySpeech --list COURSE_FOLDER DICTIONARY\n";
        return 2;
    }
    std::string error;
    if (!PrepareAccuracySpeech(argv[1], argv[2], error)) {
        std::cerr << "PrepareAccuracySpeech: " << error << "\n";
        return 1;
    }
    // The stamp is written only after the speech was made, so a failed run (exit 1) or bad usage
    // (exit 2) leaves no stamp saying it was made.
    std::ofstream(argv[3]) << "made\n";
    return 0;
}
