/*
 * Program entry point; the exit code is whatever RunUninstall returns.
 */
#include "Uninstall.h"

int main()
{
    return RunUninstall();
}
