#include <filesystem>

#include "app/QuorvellanApp.h"
#include "platform/Processes.h"
#include "recognition/VoxrelayRecognitionFront.h"

int main()
{
    // Every path of the program is relative to Release/: started from a file
    // manager, a launcher or another folder, it must still find its data.
    const std::filesystem::path program = platform::CurrentProgramPath();
    platform::SetWorkingFolder(program.parent_path().string());
    InstallRecognitionFront(MakeVoxrelayRecognitionFront());
    CQuorvellanApp application;
    return application.Run();
}
