#pragma once

#include "HeapInterface.h"
#include "platform/Export.h"

// The private heap that the recognition engine allocates from. Closing the
// heap frees every block still allocated from it. Blocks may be allocated
// and freed from any thread.

inline constexpr int PH_OK = 0;
inline constexpr int PH_ERROR_ARGUMENT = 1;
inline constexpr int PH_ERROR_NO_MEMORY = 2;

extern "C" {

// Fills the heap interface and the heap handle.
QUORVELLAN_EXPORT int ph_CreateWin32PrivateHeap(HeapInterface* heapInterface, void** heap);
QUORVELLAN_EXPORT int ph_CloseWin32PrivateHeap(void* heap);

} // extern "C"
