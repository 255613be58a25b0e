/*
 * Removes a maintenance program's copy, and any half-written copies of it, from the copies'
 * folder. The folder is opened by descriptor and listed without recursion, and entries are
 * unlinked by name relative to it. The folder itself is then removed only if empty.
 */
#include "StateFolderCopies.h"

#include <fcntl.h>
#include <unistd.h>

#include "FolderWalk.h"
#include "platform/FileOperations.h"
#include "platform/ShellFolders.h"

void RemoveStateFolderCopies(const std::string& programFileName)
{
    std::string copies;
    // Nothing is done for an empty name or when the folder's path cannot be had.
    if (programFileName.empty() || platform::GetShellFolder(platform::ShellFolder::Templates, false, copies) != 0) {
        return;
    }
    const FolderHandle folder = FolderHandle::Open(copies);
    const std::string halfWritten = programFileName + ".new-";
    FolderVisitor removal;
    removal.dotNames = true;
    removal.file = [&](const FolderHandle& parent, const std::string& name, const std::string&) {
        // The name must equal the program's name or start with "<name>.new-": "Replace.exe.new-1a"
        // goes, "Replace.exe.old" stays.
        if (name == programFileName || name.rfind(halfWritten, 0) == 0) {
            ::unlinkat(parent.Descriptor(), name.c_str(), 0);
        }
    };
    // When the open failed, the walk does nothing and returns false. Folders inside are not
    // entered because recursion is off.
    WalkFolder(folder, copies, removal, false);
    platform::RemoveEmptyFolder(copies);
}
