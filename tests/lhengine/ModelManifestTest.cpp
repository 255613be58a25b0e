/*
 * Checks that ParseModelManifest keeps a 13-value cepstral-mean line as floats, leaves the mean
 * empty when the line is absent, and rejects too few, too many, non-numeric or NaN values.
 */
#include <gtest/gtest.h>

#include "ModelManifest.h"

using namespace lhengine;

TEST(ModelManifest, KeepsTheCepstralMeanOfTypicalSpeech)
{
    const std::string head = "quorvellan-acoustic-model 1\nmodel /m\ndictionary /d\n";
    ModelManifest manifest;
    std::string error;
    ASSERT_TRUE(ParseModelManifest(head + "cepstral-mean 54 3 -5 36 -10 0.5 -6 -16 0.8 -15 12 -10 -2\n", manifest, error))
        << error;
    ASSERT_EQ(manifest.cepstralMean.size(), 13u);
    EXPECT_FLOAT_EQ(manifest.cepstralMean[5], 0.5f);
    // Parsing into the same manifest again shows that a second parse clears the mean left by the
    // first.
    ASSERT_TRUE(ParseModelManifest(head, manifest, error));
    EXPECT_TRUE(manifest.cepstralMean.empty());
    for (const char* damaged : {"cepstral-mean 1 2 3\n", "cepstral-mean 1 2 3 4 5 6 7 8 9 10 11 12 x\n",
                                "cepstral-mean 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n",
                                "cepstral-mean 1 2 3 4 5 6 7 8 9 10 11 12 nan\n"}) {
        EXPECT_FALSE(ParseModelManifest(head + damaged, manifest, error)) << damaged;
    }
}
