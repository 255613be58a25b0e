#include "PatchInstaller.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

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
    std::string staged;
};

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
        file.staged = platform::StageFileCopy(file.source, file.target, platform::StagedMode::FromTargetWhenPresent);
        if (file.staged.empty()) {
            const bool readable = platform::FileSize(file.source) >= 0;
            RemoveStaged(planned);
            return {readable ? InstallOutcome::NotStaged : InstallOutcome::FileRefused, 0,
                    "the download " + file.entry->fileName +
                        (readable ? " cannot be copied beside its target" : " is missing")};
        }
        const auto verdict = patchtrust::CheckDownloadedFile(file.staged, *file.entry);
        if (verdict != patchtrust::FileVerdict::Matches) {
            RemoveStaged(planned);
            return {InstallOutcome::FileRefused, 0,
                    "the download " + file.entry->fileName + " " + patchtrust::DescribeVerdict(verdict)};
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

InstallReport CommitAll(std::vector<PlannedFile>& planned)
{
    InstallReport report;
    std::vector<std::string> installedSources;
    for (PlannedFile& file : planned) {
        if (platform::CommitStagedFile(file.staged, file.target)) {
            ++report.filesInstalled;
            installedSources.push_back(file.source);
        } else {
            platform::DeleteFile(file.staged);
            report.outcome = InstallOutcome::PartlyInstalled;
            report.problem += (report.problem.empty() ? "cannot put in place: " : ", ") + file.entry->clientPath +
                              file.entry->fileName;
        }
        file.staged.clear();
    }
    for (const std::string& source : installedSources) {
        platform::DeleteFile(source);
    }
    return report;
}

} // namespace

InstallReport InstallPatchList(const std::string& root)
{
    patchtrust::PublicKey key{};
    if (!ReadPatchKey(root, key)) {
        return {InstallOutcome::NoPublicKey, 0, "the installation has no valid PatchKey in Release/service.ini"};
    }
    patchtrust::PatchList list;
    const auto verdict = patchtrust::VerifyPatchListFile(root + "UpgradePatch/patch.ini", key, list);
    if (verdict != patchtrust::ListVerdict::Verified) {
        return {InstallOutcome::ListRefused, 0, std::string("the patch list ") + patchtrust::DescribeVerdict(verdict)};
    }
    std::vector<PlannedFile> planned;
    if (auto problem = PlanFiles(root, list, planned)) {
        return {InstallOutcome::TargetRefused, 0, *problem};
    }
    InstallReport staging = StageAll(planned);
    if (staging.outcome != InstallOutcome::Installed) {
        return staging;
    }
    return CommitAll(planned);
}
