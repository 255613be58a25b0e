/*
 * Checks, case by case, that ReadInstallJournal accepts a Committing journal only when its Version
 * line holds a full four-field version, and that FinishInterruptedInstall then either rolls it
 * forward into an Installed hand-over record or reports NoJournal. In every case the journal file
 * is gone afterwards. Each case runs in a fresh temporary folder, so no journal or record carries
 * over between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "handover/HandOverRecord.h"
#include "handover/InstallJournal.h"

using handover::HandOverState;
using handover::InstallJournal;
using handover::JournalEnd;
using testsupport::TempFolder;

namespace {

// Creates the UpgradePatch folder under the temporary folder and returns the folder path with a
// trailing slash, the root form that the journal functions prefix onto their own file names.
std::string RootOf(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.Path() / "UpgradePatch");
    return folder.Path().string() + "/";
}

void WriteJournalText(const std::string& root, const std::string& text)
{
    // Binary mode writes the text byte for byte, so the carriage return and NULs of the last case
    // reach the file unchanged.
    std::ofstream(root + "UpgradePatch/" + handover::kJournalFileName, std::ios::binary) << text;
}

} // namespace

// The installer writes only a version it has checked into the journal; a
// journal naming anything else was spoilt by hand and is not acted on, so no
// such text reaches the hand-over record that holds a version back.
TEST(InstallJournalTest, AJournalWhoseVersionIsNoVersionIsRemovedUnread)
{
    // Each case has a label for failure messages, the Version line written between a Phase line
    // and a Count line, and whether the journal must read back.
    const struct {
        const char* name;
        std::string versionLine;
        bool readable;
    } cases[] = {
        {"a version", "Version=2.0.0.1", true},
        {"no version", "Version=", false},
        {"two fields", "Version=2.0", false},
        {"a letter after it", "Version=2.0.0.1b", false},
        {"a carriage return and NULs inside", std::string("Version=2.0\r\0\0\0.0.1", 18), false},
    };
    for (const auto& item : cases) {
        TempFolder folder;
        const std::string root = RootOf(folder);
        WriteJournalText(root, "[Journal]\nPhase=Committing\n" + item.versionLine + "\nCount=0\n");
        InstallJournal journal;
        EXPECT_EQ(handover::ReadInstallJournal(root, journal), item.readable) << item.name;

        // The finish runs after the separate read, so it decides on the same file contents that
        // the read just checked.
        const JournalEnd end = handover::FinishInterruptedInstall(root);
        EXPECT_EQ(end, item.readable ? JournalEnd::RolledForward : JournalEnd::NoJournal) << item.name;
        EXPECT_FALSE(std::filesystem::exists(root + "UpgradePatch/" + handover::kJournalFileName)) << item.name;
        const handover::HandOverRecord record = handover::ReadHandOverRecord(root + "UpgradePatch");
        if (item.readable) {
            EXPECT_EQ(record.state, HandOverState::Installed) << item.name;
            EXPECT_EQ(record.version, "2.0.0.1") << item.name;
        } else {
            // Only Installed is ruled out, because the record left behind for an unread journal
            // may be in any other state.
            EXPECT_NE(record.state, HandOverState::Installed) << item.name;
        }
    }
}
