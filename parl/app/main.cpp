#include "app/QuorvellanApp.h"
#include "recognition/VoxrelayRecognitionFront.h"

int main()
{
    InstallRecognitionFront(MakeVoxrelayRecognitionFront());
    CQuorvellanApp application;
    return application.Run();
}
