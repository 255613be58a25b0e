/*
 * Entry point of the patch installer; exits with RunReplace's result.
 */
#include "Replace.h"

int main()
{
    return RunReplace();
}
