/*
 * TempFolder makes a uniquely named folder under the temporary folder and removes it, with
 * everything in it, on destruction. InstallationTree builds the four installation folders inside
 * one and makes Release the working folder for its lifetime. ReadWholeFile and WriteWholeFile move
 * a file's bytes unchanged.
 */
#include "TempFolder.h"

#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <sstream>

namespace testsupport {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvellan-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place; aborting on failure means every object
    // holds a real folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// The old working folder is captured before the body changes it; m_folder is declared first, so
// the temporary folder already exists here.
InstallationTree::InstallationTree() : m_previousWorkingFolder(std::filesystem::current_path())
{
    for (const char* folder : {"Release", "Data", "QuorvellanUiRes", "UpgradePatch"}) {
        std::filesystem::create_directory(m_folder.Path() / folder);
    }
    std::filesystem::current_path(Release());
}

InstallationTree::~InstallationTree()
{
    // Runs before m_folder's destructor, so the working folder leaves the tree before the tree is
    // deleted.
    std::filesystem::current_path(m_previousWorkingFolder);
}

void InstallationTree::CopyFrom(const std::filesystem::path& from, std::initializer_list<const char*> folders) const
{
    for (const char* folder : folders) {
        // Throws when a source folder is missing; existing files in the tree are overwritten.
        std::filesystem::copy(from / folder, Root() / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testsupport
