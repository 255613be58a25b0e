#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BuiltData.h"
#include "EngineSession.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"

// The engine on the installation's acoustic model, with a context of a few
// sentences written for the test.
class EngineFixture : public ::testing::Test {
protected:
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
