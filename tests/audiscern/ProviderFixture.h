#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
        TakeFileNotices(); // an earlier test's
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

    struct FileNotice {
        int kind;
        int error;
        std::string path;
    };
    // The provider's file notices not taken yet, oldest first.
    static std::vector<FileNotice> TakeFileNotices()
    {
        std::vector<FileNotice> notices;
        tagFileNotice notice{};
        while (_rp_TakeFileNotice(&notice) != 0) {
            notices.push_back(FileNotice{notice.kind, notice.error, notice.path});
        }
        return notices;
    }
    // The copies of `name` kept aside as damaged in `folder`.
    static std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& folder, const std::string& name)
    {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }

    testsupport::InstallationTree tree;
};
