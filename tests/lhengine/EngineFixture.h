#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EngineSession.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"

// The engine on the installation's acoustic model, with a context of a few
// sentences written for the test.
class EngineFixture : public ::testing::Test {
protected:
    static std::string ModelPath() { return std::string(QUORVELLAN_BUILT_DATA_DIR) + "/acmod3_800_enu_gen_car_f16_v3_1_0.dat"; }
    // The built context of a lesson of the demo course.
    static std::string LessonContext(int lesson)
    {
        return std::string(QUORVELLAN_BUILT_DATA_DIR) + "/context/zel_" + std::to_string(lesson) + ".fcf";
    }

    std::string WriteContext(const std::string& body, const std::string& name = "test.fcf")
    {
        testsupport::WriteWholeFile(folder.File(name), "fcf 1\nname\ttest\n" + body);
        return folder.File(name);
    }

    static platform::PcmSound Say(const std::string& text)
    {
        return testsupport::SpokenText(text, testsupport::Voice{"en-us+m3", 150});
    }

    testsupport::TempFolder folder;
};
