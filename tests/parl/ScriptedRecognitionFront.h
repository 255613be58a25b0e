/*
 * Public fields script what the code under test sees: microphone presence, the answer to
 * SetContext, and the status and text of a result. Each front operation that changes state appends
 * its name to `calls`, followed by the path where it takes one. IsMicrophoneAvailable and
 * GetAsrResult only read the script. File notices are queued by AddFileNotice and handed out first
 * in, first out by TakeFileNotice.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "recognition/RecognitionFront.h"

// A recognition front whose microphone and results a test sets, and which
// records every call it gets.
class ScriptedRecognitionFront : public RecognitionFront {
public:
    bool microphone = true;
    int contextAnswer = kContextLoaded; // what SetContext answers
    int status = 0;
    std::string text;
    std::vector<std::string> calls;

    bool IsMicrophoneAvailable() override { return microphone; }
    bool Create(HWND) override
    {
        calls.push_back("Create");
        return true;
    }
    void SetWavFileName(const char* path) override { calls.push_back(std::string("SetWavFileName ") + path); }
    void StopAsr() override { calls.push_back("StopAsr"); }
    int SetContext(const char* path) override
    {
        calls.push_back(std::string("SetContext ") + path);
        return contextAnswer;
    }
    void StartupAsr() override { calls.push_back("StartupAsr"); }
    // The view points into `text`'s buffer. It stays valid only until `text` is changed or the
    // front is destroyed.
    AsrResultView GetAsrResult() override { return AsrResultView{status, text.c_str()}; }
    void Close() override { calls.push_back("Close"); }
    void Destroy() override { calls.push_back("Destroy"); }
    bool TakeFileNotice(tagFileNotice& notice) override
    {
        // An empty queue answers false and leaves `notice` as the caller passed it.
        if (fileNotices.empty()) {
            return false;
        }
        notice = fileNotices.front();
        fileNotices.pop_front();
        return true;
    }

    // A trouble with the learner's files for the program to take.
    void AddFileNotice(int kind, int error, const std::string& path)
    {
        tagFileNotice notice{};
        notice.kind = kind;
        notice.error = error;
        // The struct is zero-initialised and at most size-1 bytes are copied, so a path that is
        // too long is cut and still ends in a terminator.
        std::strncpy(notice.path, path.c_str(), sizeof notice.path - 1);
        fileNotices.push_back(notice);
    }
    std::deque<tagFileNotice> fileNotices;

    bool Called(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};
