#include "app/QuorvellanApp.h"

int main()
{
    CQuorvellanApp application;
    return application.Run();
}
