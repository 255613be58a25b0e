#pragma once

#include <string>

#include "Voxrelay.h"

// Queues a trouble with one of the learner's files for _rp_TakeFileNotice;
// also printed on the standard output. Any thread.
void rp_NoteFileTrouble(EnumFileNoticeKind kind, int error, const std::string& path);
