/*
 * Holds troubles with the learner's files in a mutex-guarded queue until the front takes them:
 * rp_NoteFileTrouble prints and queues a notice, and _rp_TakeFileNotice pops the oldest.
 */
#include "FileNotices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "Audiscern.h"

namespace {

std::mutex g_noticesLock;
std::deque<tagFileNotice> g_notices;

} // namespace

void rp_NoteFileTrouble(EnumFileNoticeKind kind, int error, const std::string& path)
{
    std::printf("File trouble %d (error %d): %s\n", static_cast<int>(kind), error, path.c_str());
    tagFileNotice notice{};
    notice.kind = kind;
    notice.error = error;
    // The notice starts zeroed, so a path cut at the buffer's size still ends in a terminator.
    std::strncpy(notice.path, path.c_str(), sizeof notice.path - 1);
    const std::lock_guard<std::mutex> hold(g_noticesLock);
    // A recording that fails at every attempt is one trouble, not a pile.
    const bool waiting = std::any_of(g_notices.begin(), g_notices.end(),
                                     [kind](const tagFileNotice& queued) { return queued.kind == kind; });
    // Only one notice of each kind waits at a time; once it is taken, the same kind can be queued
    // again.
    if (!waiting) {
        g_notices.push_back(notice);
    }
}

extern "C" int _rp_TakeFileNotice(tagFileNotice* notice)
{
    const std::lock_guard<std::mutex> hold(g_noticesLock);
    // Returns 0 with nothing copied for a null pointer or an empty queue, and 1 otherwise.
    if (notice == nullptr || g_notices.empty()) {
        return 0;
    }
    *notice = g_notices.front();
    g_notices.pop_front();
    return 1;
}
