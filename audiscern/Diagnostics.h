#pragma once

// The provider's diagnostic lines, on the standard output.
void PrintCaptureError(int code);
void PrintStreamError(int code);
void PrintHeapError(int code);
