/*
 * Turns an install journal into INI text, a Journal section with phase, version and count followed
 * by one FileN section per entry, and parses it back strictly, refusing the whole journal at the
 * first bad field. The writer sends the whole text through WriteFileReplacing to
 * UpgradePatch/install.journal below the root. The reader requires a known phase, a valid version
 * text, a count in 0..100000, and for each entry paths inside the installation, a whole
 * non-negative length and a hex digest, plus a six-character unique once committing. StagedPath
 * and KeptOldPath join the root with an entry's target and unique.
 */
#include "handover/InstallJournal.h"

#include <cctype>
#include <cstdlib>

#include "handover/StagedLeftovers.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchSigning.h"
#include "platform/FileOperations.h"
#include "platform/Ini.h"

namespace handover {

namespace {

constexpr const char* kJournalSection = "Journal";
constexpr int kEntryLimit = 100000;

std::string JournalPath(const std::string& root)
{
    // No separator is added: the root is given ended by "/".
    return root + "UpgradePatch/" + kJournalFileName;
}

const char* PhaseName(JournalPhase phase)
{
    return phase == JournalPhase::Committing ? "Committing" : "Staging";
}

// A path below the installation folder: relative, no "." or ".." level, no
// empty level.
bool IsInsideRelativePath(const std::string& path)
{
    // A leading "/" makes the path absolute; a trailing one leaves an empty last level.
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    std::size_t start = 0;
    // Splits on "/" up to and including the end: "Data/zel_1.bin" yields "Data" then "zel_1.bin";
    // "Data//x" yields an empty level and is refused.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string level = path.substr(start, end - start);
        if (level.empty() || level == "." || level == "..") {
            return false;
        }
        start = end + 1;
    }
    // A line end in a path is refused, as each INI value ends at one.
    return path.find_first_of("\r\n") == std::string::npos;
}

bool IsUnique(const std::string& unique)
{
    // Exactly six letters or digits; anything else could not be a name part this code reads as
    // unique.
    if (unique.size() != kStagedUniqueLength) {
        return false;
    }
    for (const char character : unique) {
        if (!std::isalnum(static_cast<unsigned char>(character))) {
            return false;
        }
    }
    return true;
}

std::string EntryText(int index, const JournalEntry& entry)
{
    return "[File" + std::to_string(index) + "]\n" + "Target=" + entry.target + "\n" + "Source=" + entry.source +
           "\n" + "Unique=" + entry.unique + "\n" + "Existed=" + (entry.targetExisted ? "1" : "0") + "\n" +
           "Length=" + std::to_string(entry.length) + "\n" +
           "Sha256=" + patchtrust::ToHex(entry.sha256.data(), entry.sha256.size()) + "\n\n";
}

bool ReadEntry(const std::string& path, int index, JournalPhase phase, JournalEntry& entry)
{
    const std::string section = "File" + std::to_string(index);
    const auto read = [&](const char* key) { return platform::ReadProfileString(section, key, "", path); };
    entry.target = read("Target");
    entry.source = read("Source");
    entry.unique = read("Unique");
    // Any value but "1" reads as a target that did not exist.
    entry.targetExisted = read("Existed") == "1";
    char* end = nullptr;
    const std::string length = read("Length");
    entry.length = std::strtoll(length.c_str(), &end, 10);
    // The length must be the whole value: "" and "12x" are refused, as is a negative number. While
    // staging the unique may be empty, since no copy is named yet.
    return IsInsideRelativePath(entry.target) && IsInsideRelativePath(entry.source) && !length.empty() &&
           *end == '\0' && entry.length >= 0 && patchtrust::FromHex(read("Sha256"), entry.sha256.data(), entry.sha256.size()) &&
           (phase == JournalPhase::Staging || IsUnique(entry.unique));
}

} // namespace

int WriteInstallJournal(const std::string& root, const InstallJournal& journal)
{
    std::string text = std::string("[") + kJournalSection + "]\n" + "Phase=" + PhaseName(journal.phase) + "\n" +
                       "Version=" + journal.version + "\n" + "Count=" + std::to_string(journal.entries.size()) +
                       "\n\n";
    for (std::size_t index = 0; index < journal.entries.size(); ++index) {
        text += EntryText(static_cast<int>(index), journal.entries[index]);
    }
    return platform::WriteFileReplacing(JournalPath(root), text.data(), text.size());
}

bool ReadInstallJournal(const std::string& root, InstallJournal& journal)
{
    const std::string path = JournalPath(root);
    const std::string phase = platform::ReadProfileString(kJournalSection, "Phase", "", path);
    if (phase != PhaseName(JournalPhase::Staging) && phase != PhaseName(JournalPhase::Committing)) {
        return false;
    }
    journal.phase = phase == PhaseName(JournalPhase::Committing) ? JournalPhase::Committing : JournalPhase::Staging;
    journal.version = platform::ReadProfileString(kJournalSection, "Version", "", path);
    if (!patchtrust::IsVersionText(journal.version)) {
        return false; // the installer writes only a version it has checked
    }
    // A missing Count reads as -1 and fails; the upper limit bounds the allocation below.
    const int count = platform::ReadProfileInt(kJournalSection, "Count", -1, path);
    if (count < 0 || count > kEntryLimit) {
        return false;
    }
    journal.entries.assign(static_cast<std::size_t>(count), JournalEntry{});
    for (int index = 0; index < count; ++index) {
        // Every index from 0 to count-1 must be there: a missing section reads an empty target,
        // which the path check refuses.
        if (!ReadEntry(path, index, journal.phase, journal.entries[static_cast<std::size_t>(index)])) {
            return false;
        }
    }
    return true;
}

std::string StagedPath(const std::string& root, const JournalEntry& entry)
{
    return StagedName(root + entry.target, entry.unique);
}

std::string KeptOldPath(const std::string& root, const JournalEntry& entry)
{
    return KeptOldName(root + entry.target, entry.unique);
}

} // namespace handover
