#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// An empty installation tree (Release, Data, QuorvellanUiRes, UpgradePatch)
// in a temporary folder; while it lives, the working folder is its Release
// folder, as the programs expect.
class InstallationTree {
public:
    InstallationTree();
    ~InstallationTree();

    std::filesystem::path Root() const { return m_folder.Path(); }
    std::filesystem::path Release() const { return m_folder.Path() / "Release"; }
    std::filesystem::path Data() const { return m_folder.Path() / "Data"; }
    std::filesystem::path Skin() const { return m_folder.Path() / "QuorvellanUiRes"; }
    std::filesystem::path Upgrade() const { return m_folder.Path() / "UpgradePatch"; }

    // Copies these folders of the installation at `from` over the tree's.
    // In-process runs need no Release: the test program is the program.
    void CopyFrom(const std::filesystem::path& from,
                  std::initializer_list<const char*> folders = {"Release", "Data", "QuorvellanUiRes",
                                                                "UpgradePatch"}) const;

private:
    TempFolder m_folder;
    std::filesystem::path m_previousWorkingFolder;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace testsupport
