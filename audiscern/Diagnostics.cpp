/*
 * Prints the provider's error lines on standard output; only the capture error code is turned into
 * text, through audioin_ErrorGetString.
 */
#include "Diagnostics.h"

#include <cstdio>

#include "Wavetap.h"

void PrintCaptureError(int code)
{
    std::printf("Audioin generated the following error:\n");
    std::printf(" %s\n", audioin_ErrorGetString(code));
}

void PrintStreamError(int code)
{
    std::printf("Error from the stream component, error code = %d.\n", code);
}

void PrintHeapError(int code)
{
    std::printf("Error from the private heap component, error code = %d.\n", code);
}
