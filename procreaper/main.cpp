/*
 * Entry point of the helper; exits with RunProcreaper's result.
 */
#include "Procreaper.h"

int main()
{
    return RunProcreaper();
}
