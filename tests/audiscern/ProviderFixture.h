#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Audiscern.h"
#include "ScriptedEngine.h"
#include "TempFolder.h"

// The provider in an installation tree, against the scripted engine and
// capture device. Every test leaves the provider closed.
class ProviderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted::ResetDoubles();
        testsupport::WriteWholeFile(tree.Data() / "model.dat", "acoustic model");
        testsupport::WriteWholeFile(tree.Data() / "zel_1.fcf", "context one");
        testsupport::WriteWholeFile(tree.Data() / "zel_2.fcf", "context two");
    }
    void TearDown() override { _rp_Close(); }

    int Create() { return _rp_Create("../data/model.dat", 10000, 2000, 60000); }
    // Creates the provider and forgets the calls that made it.
    void CreateQuietly()
    {
        ASSERT_EQ(Create(), RP_OK);
        scripted::ForgetCalls();
    }
    int SetContext(std::string list) { return _rp_SetContext(list.data()); }

    static std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) != 0) {
                kept.push_back(call);
            }
        }
        return kept;
    }

    testsupport::InstallationTree tree;
};
