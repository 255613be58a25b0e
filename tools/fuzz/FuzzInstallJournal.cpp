// Fuzz target of the install journal ("UpgradePatch/install.journal"): the
// input is the journal an interrupted install left, and the next start
// finishes or undoes that install on a sandbox installation in the working
// folder, made afresh for every input: an install ended half-way through
// putting its new files in place. Whatever the journal says, nothing outside
// the installation changes, a journal that cannot be read is removed unread,
// and one that was acted on is gone once the install is finished or undone,
// with the outcome on record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "handover/FileChecks.h"
#include "handover/HandOverRecord.h"
#include "handover/InstallJournal.h"
#include "patchtrust/PatchSigning.h"

namespace {

constexpr const char* kSandbox = "installation";
constexpr const char* kNeighbour = "neighbour/keep.txt";
constexpr const char* kNeighbourText = "a learner's file beside the installation";

// The installation as an install left it after putting its first new file in
// place: the new lesson is in place with the old one kept beside it, the new
// program and version record are staged beside the old ones, a new lesson
// the installation did not have is staged, and the downloads are there.
const std::vector<std::pair<std::string, std::string>>& SandboxFiles()
{
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Release/Parl.exe", "old program"},
        {"Release/Parl.exe.new-abc123", "new program"},
        {"Release/version.ini", "[Version]\nVersion=1.0.0.0\n"},
        {"Release/version.ini.new-abc123", "[Version]\nVersion=2.0.0.1\n"},
        {"Data/zel_1.bin", "new lesson one"},
        {"Data/zel_1.bin.old-abc123", "old lesson one"},
        {"Data/zel_2.bin.new-abc123", "new lesson two"},
        {"UpgradePatch/Parl.exe", "new program"},
        {"UpgradePatch/zel_1.bin", "new lesson one"},
        {"UpgradePatch/zel_2.bin", "new lesson two"},
        {"UpgradePatch/version.ini", "[Version]\nVersion=2.0.0.1\n"},
        {"UpgradePatch/patch.ini", "[Parl]\nVersion=2.0.0.1\nMayIReplace=1\n"},
    };
    return files;
}

std::string Root()
{
    static const std::string root = std::filesystem::absolute(kSandbox).lexically_normal().string() + "/";
    return root;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    fuzz::WriteInputFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void MakeSandbox()
{
    std::error_code error;
    std::filesystem::remove_all(kSandbox, error);
    for (const auto& [path, text] : SandboxFiles()) {
        WriteText(Root() + path, text);
    }
    static const bool neighbour = [] {
        WriteText(kNeighbour, kNeighbourText);
        return true;
    }();
    fuzz::Require(neighbour);
}

// What the working folder holds besides the sandbox (and the mark of the
// reader's reach).
std::vector<std::string> EntriesBesideSandbox()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".", error)) {
        const std::string name = entry.path().string();
        if (name.rfind("./" + std::string(kSandbox), 0) != 0 && name != std::string("./") + fuzz::kReachedMark) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

handover::JournalEntry EntryFor(const std::string& target, const std::string& source, bool existed,
                                const std::string& unique)
{
    handover::JournalEntry entry;
    entry.target = target;
    entry.source = source;
    entry.unique = unique;
    entry.targetExisted = existed;
    fuzz::Require(patchtrust::DigestOfFile(Root() + source, entry.sha256, entry.length));
    return entry;
}

// Journals as the installer writes them, for the sandbox: one it finishes,
// one it undoes (still staging), and one whose digest no longer matches.
void WriteSeeds()
{
    MakeSandbox();
    handover::InstallJournal journal;
    journal.phase = handover::JournalPhase::Committing;
    journal.version = "2.0.0.1";
    journal.entries = {EntryFor("Release/Parl.exe", "UpgradePatch/Parl.exe", true, "abc123"),
                       EntryFor("Data/zel_1.bin", "UpgradePatch/zel_1.bin", true, "abc123"),
                       EntryFor("Data/zel_2.bin", "UpgradePatch/zel_2.bin", false, "abc123"),
                       EntryFor(handover::kVersionRecordTarget, handover::kVersionRecordSource, true, "abc123")};
    const std::string path = Root() + "UpgradePatch/" + handover::kJournalFileName;
    fuzz::Require(handover::WriteInstallJournal(Root(), journal) == 0);
    fuzz::KeepSeed(path, "committing");
    journal.entries[1].sha256[0] ^= 1;
    fuzz::Require(handover::WriteInstallJournal(Root(), journal) == 0);
    fuzz::KeepSeed(path, "committing_digest_changed");
    journal.entries[1].sha256[0] ^= 1;
    journal.phase = handover::JournalPhase::Staging;
    for (handover::JournalEntry& entry : journal.entries) {
        entry.unique.clear();
    }
    fuzz::Require(handover::WriteInstallJournal(Root(), journal) == 0);
    fuzz::KeepSeed(path, "staging");
}

void RequireOutcome(handover::JournalEnd end, const handover::InstallJournal& journal)
{
    const handover::HandOverRecord record = handover::ReadHandOverRecord(Root() + "UpgradePatch");
    if (end == handover::JournalEnd::RolledForward) {
        fuzz::Require(record.state == handover::HandOverState::Installed && record.version == journal.version);
        for (const handover::JournalEntry& entry : journal.entries) {
            fuzz::Require(handover::IsFileWithDigest(Root() + entry.target, entry.length, entry.sha256));
        }
    } else {
        fuzz::Require(record.state == handover::HandOverState::Failed);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MakeSandbox();
    static const std::vector<std::string> beside = EntriesBesideSandbox();
    const std::string path = Root() + "UpgradePatch/" + handover::kJournalFileName;
    fuzz::WriteInputFile(path, data, size);
    handover::InstallJournal journal;
    const bool readable = handover::ReadInstallJournal(Root(), journal);
    if (readable) {
        fuzz::Reached();
    }
    const handover::JournalEnd end = handover::FinishInterruptedInstall(Root());
    fuzz::Require(FileText(kNeighbour) == kNeighbourText && EntriesBesideSandbox() == beside);
    fuzz::Require(readable == (end != handover::JournalEnd::NoJournal));
    fuzz::Require((end == handover::JournalEnd::Unfinished) == handover::SomethingAt(path));
    if (readable && end != handover::JournalEnd::Unfinished) {
        RequireOutcome(end, journal);
    }
    return 0;
}
