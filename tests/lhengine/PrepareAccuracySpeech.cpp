// Makes the speech of the accuracy table at build time, so that the test
// itself only reads it:  PrepareAccuracySpeech COURSE_FOLDER STAMP_FILE
#include <fstream>
#include <iostream>

#include "AccuracyCorpus.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: PrepareAccuracySpeech COURSE_FOLDER STAMP_FILE\n";
        return 2;
    }
    std::string error;
    if (!PrepareAccuracySpeech(argv[1], error)) {
        std::cerr << "PrepareAccuracySpeech: " << error << "\n";
        return 1;
    }
    std::ofstream(argv[2]) << "made\n";
    return 0;
}
