/*
 * Defines the shared free-dialog state; clearing keeps only showHint.
 */
#include "lists/FreeParlDisplayState.h"

FreeParlDisplayState FreeParlDisplay;

void FreeParlDisplayState::ClearAllButHint()
{
    const bool hint = showHint;
    *this = FreeParlDisplayState{};
    showHint = hint;
}
