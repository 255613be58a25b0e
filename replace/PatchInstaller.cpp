#include "PatchInstaller.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <filesystem>
#include <optional>
#include <vector>

#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"
#include "platform/FileOperations.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace {

struct PlannedFile {
    const patchtrust::PatchEntry* entry = nullptr;
    std::string source;
    std::string target;
    bool targetExisted = false;
    bool alreadyInPlace = false; // an earlier, interrupted run put it there
    std::string staged;
    std::string backup; // the old target, kept under a second name until all are in place
};

constexpr const char* kStagedMark = ".new-";
constexpr const char* kBackupMark = ".old-";
constexpr std::size_t kUniqueLength = 6; // the XXXXXX of mkostemp

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('/'));
}

bool IsLeftoverOf(const std::string& name, const std::string& fileName)
{
    if (name.size() != fileName.size() + 5 + kUniqueLength || name.compare(0, fileName.size(), fileName) != 0) {
        return false;
    }
    const std::string mark = name.substr(fileName.size(), 5);
    return mark == kStagedMark || mark == kBackupMark;
}

// Copies and old files that a run ended half-way left beside the targets.
void RemoveLeftovers(const std::vector<PlannedFile>& planned)
{
    for (const PlannedFile& file : planned) {
        const std::string folder = FolderOf(file.target);
        std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
        if (!directory) {
            continue;
        }
        std::vector<std::string> leftovers;
        while (const dirent* entry = ::readdir(directory.get())) {
            if (IsLeftoverOf(entry->d_name, file.entry->fileName)) {
                leftovers.push_back(folder + "/" + entry->d_name);
            }
        }
        for (const std::string& leftover : leftovers) {
            platform::DeleteFile(leftover);
        }
    }
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string InstalledVersion(const std::string& root)
{
    return patchtrust::InstalledVersionOf(platform::ReadProfileString(
        patchtrust::kInstalledVersionSection, patchtrust::kInstalledVersionKey, "",
        root + "Release/" + patchtrust::kInstalledVersionFile));
}

bool ReadPatchKey(const std::string& root, patchtrust::PublicKey& key)
{
    const std::string text = platform::ReadProfileString("Service", "PatchKey", "", root + "Release/service.ini");
    return patchtrust::ParsePublicKey(text, key);
}

// The target folder of a client path ("..\Data\sounds\"), relative to the
// Release folder, made level by level below the installation folder. Nothing
// when a level is a link or not a folder, so that no write can be led out of
// the installation.
std::optional<std::string> PrepareTargetFolder(const std::string& root, const std::string& clientPath)
{
    std::string folder = root.substr(0, root.size() - 1);
    std::size_t start = clientPath.find('\\') + 1; // after ".."
    while (start < clientPath.size()) {
        const std::size_t end = clientPath.find('\\', start);
        const std::string part = clientPath.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        folder += "/" + part;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0) {
            if (!platform::CreateFolderChain(folder) || ::lstat(folder.c_str(), &info) != 0) {
                return std::nullopt;
            }
        }
        if (!S_ISDIR(info.st_mode)) {
            return std::nullopt;
        }
        start = end == std::string::npos ? clientPath.size() : end + 1;
    }
    return folder + "/";
}

bool EndsWithExe(const std::string& fileName)
{
    if (fileName.size() < 4) {
        return false;
    }
    std::string ending = fileName.substr(fileName.size() - 4);
    for (char& character : ending) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return ending == ".exe";
}

std::optional<std::string> PlanFiles(const std::string& root, const patchtrust::PatchList& list,
                                     std::vector<PlannedFile>& planned)
{
    for (const patchtrust::PatchEntry& entry : list.entries) {
        const auto folder = PrepareTargetFolder(root, entry.clientPath);
        if (!folder) {
            return "the target folder " + entry.clientPath + " leaves the installation or cannot be made";
        }
        PlannedFile file;
        file.entry = &entry;
        file.source = root + "UpgradePatch/" + entry.fileName;
        file.target = *folder + entry.fileName;
        struct stat info {};
        file.targetExisted = ::lstat(file.target.c_str(), &info) == 0;
        if (file.targetExisted && S_ISDIR(info.st_mode)) {
            return "the target " + entry.clientPath + entry.fileName + " is a folder";
        }
        planned.push_back(std::move(file));
    }
    return std::nullopt;
}

void RemoveStaged(std::vector<PlannedFile>& planned)
{
    for (PlannedFile& file : planned) {
        if (!file.staged.empty()) {
            platform::DeleteFile(file.staged);
            file.staged.clear();
        }
    }
}

// Copies every download beside its target and checks the copy: what is
// checked is exactly what will be put in place.
InstallReport StageAll(std::vector<PlannedFile>& planned)
{
    for (PlannedFile& file : planned) {
        if (!Exists(file.source) && IsRegularFile(file.target) &&
            patchtrust::CheckDownloadedFile(file.target, *file.entry) == patchtrust::FileVerdict::Matches) {
            file.alreadyInPlace = true;
            continue;
        }
        file.staged = platform::StageFileCopy(file.source, file.target, platform::StagedMode::FromTargetWhenPresent);
        if (file.staged.empty()) {
            const bool readable = platform::FileSize(file.source) >= 0;
            RemoveStaged(planned);
            return {readable ? InstallOutcome::NotStaged : InstallOutcome::FileRefused, 0,
                    "the download " + file.entry->fileName +
                        (readable ? " cannot be copied beside its target" : " is missing"),
                    {}};
        }
        const auto verdict = patchtrust::CheckDownloadedFile(file.staged, *file.entry);
        if (verdict != patchtrust::FileVerdict::Matches) {
            RemoveStaged(planned);
            return {InstallOutcome::FileRefused, 0,
                    "the download " + file.entry->fileName + " " + patchtrust::DescribeVerdict(verdict), {}};
        }
        if (!file.targetExisted && EndsWithExe(file.entry->fileName)) {
            std::error_code ignored;
            std::filesystem::permissions(file.staged, std::filesystem::perms::owner_exec |
                                                          std::filesystem::perms::group_exec |
                                                          std::filesystem::perms::others_exec,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    return {};
}

// Keeps the old target under the staged copy's name with ".old-": a second
// link to the same file, so that the target itself never goes missing.
bool KeepOldTarget(PlannedFile& file)
{
    if (!file.targetExisted) {
        return true;
    }
    file.backup = file.staged;
    file.backup.replace(file.backup.size() - kUniqueLength - 5, 5, kBackupMark);
    if (::link(file.target.c_str(), file.backup.c_str()) != 0) {
        file.backup.clear();
        return false;
    }
    return true;
}

// Undoes the files already put in place, last first; false when one of them
// cannot be undone.
bool PutOldFilesBack(const std::vector<PlannedFile*>& committed)
{
    bool restored = true;
    for (auto file = committed.rbegin(); file != committed.rend(); ++file) {
        const bool undone = (*file)->backup.empty() ? ::unlink((*file)->target.c_str()) == 0
                                                    : std::rename((*file)->backup.c_str(), (*file)->target.c_str()) == 0;
        if (undone) {
            (*file)->backup.clear();
        }
        restored = restored && undone;
    }
    return restored;
}

void RemoveCopies(std::vector<PlannedFile>& planned)
{
    for (PlannedFile& file : planned) {
        for (std::string* copy : {&file.staged, &file.backup}) {
            if (!copy->empty()) {
                platform::DeleteFile(*copy);
                copy->clear();
            }
        }
    }
}

InstallReport CommitAll(std::vector<PlannedFile>& planned, const CommitStep& commit)
{
    std::vector<PlannedFile*> committed;
    for (PlannedFile& file : planned) {
        if (file.alreadyInPlace) {
            continue;
        }
        if (!KeepOldTarget(file) || !commit(file.staged, file.target)) {
            const bool restored = PutOldFilesBack(committed);
            RemoveCopies(planned);
            InstallReport report;
            report.outcome = restored ? InstallOutcome::RolledBack : InstallOutcome::PartlyInstalled;
            report.problem = "cannot put in place: " + file.entry->clientPath + file.entry->fileName +
                             (restored ? "; the old files are back" : "; some old files could not be put back");
            return report;
        }
        file.staged.clear();
        committed.push_back(&file);
    }
    RemoveCopies(planned);
    InstallReport report;
    for (const PlannedFile& file : planned) {
        ++report.filesInstalled;
        if (!file.alreadyInPlace) {
            platform::DeleteFile(file.source);
        }
    }
    return report;
}

} // namespace

InstallReport InstallPatchList(const std::string& root, const CommitStep& commit)
{
    patchtrust::PublicKey key{};
    if (!ReadPatchKey(root, key)) {
        return {InstallOutcome::NoPublicKey, 0, "the installation has no valid PatchKey in Release/service.ini", {}};
    }
    patchtrust::PatchList list;
    const auto verdict = patchtrust::VerifyPatchListFile(root + "UpgradePatch/patch.ini", key, list);
    if (verdict != patchtrust::ListVerdict::Verified) {
        return {InstallOutcome::ListRefused, 0, std::string("the patch list ") + patchtrust::DescribeVerdict(verdict),
                {}};
    }
    // Only a list of the installed version's own files (a run ended after
    // recording it) or one made for a tree of the installed version; any
    // other would leave a mixed tree recorded as new.
    const std::string installed = InstalledVersion(root);
    const auto upgrade = patchtrust::CheckUpgrade(list, installed);
    if (upgrade != patchtrust::UpgradeVerdict::Upgrades && upgrade != patchtrust::UpgradeVerdict::AlreadyInstalled) {
        return {InstallOutcome::ListRefused, 0,
                "the patch list " + patchtrust::DescribeVerdict(upgrade, list, installed), list.version};
    }
    std::vector<PlannedFile> planned;
    if (auto problem = PlanFiles(root, list, planned)) {
        return {InstallOutcome::TargetRefused, 0, *problem, list.version};
    }
    RemoveLeftovers(planned);
    InstallReport report = StageAll(planned);
    if (report.outcome == InstallOutcome::Installed) {
        report = CommitAll(planned, commit ? commit : CommitStep(platform::CommitStagedFile));
    }
    report.version = list.version;
    return report;
}
