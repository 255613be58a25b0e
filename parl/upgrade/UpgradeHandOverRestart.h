#pragma once

// Runs this program's file afresh in this process: after an install was
// finished or undone at start, or waited for, the running image and the
// libraries it loaded may be the old ones. Returns only when that fails.
void RestartFromProgramFile();

// True when the file at this program's path is no longer the one it runs
// from: an install put a new one there since it started.
bool ProgramFileReplaced();
