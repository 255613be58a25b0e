/*
 * Starts and stops speech recognition on the GUI thread through the shared recognition front, and
 * reads its last result as scored candidates. When no front was created or no microphone is
 * present, StartRecognition arms the ASR timeout timer, whose AsrTimeoutTimerProc stands in for a
 * recognition. StopRecognition kills that timer and purges queued timeout, result and microphone
 * messages, so a stopped step leaves nothing behind. A context that fails to load is reported once
 * per run, through the recognitionProblemTold flag kept on the front.
 */
#include "recognition/RecognitionRequests.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "events/EventRoad.h"
#include "events/Messages.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Text.h"
#include "recognition/RecognitionFront.h"
#include "usage/UsageRecord.h"

bool IsMicrophoneAvailable()
{
    return TheRecognitionFront().IsMicrophoneAvailable();
}

namespace {

// A context that cannot be loaded leaves recognition off for the rest of the
// run: the microphone greys and every attempt fails. The learner is told
// why, once.
void TellRecognitionProblemOnce(RecognitionFront& front, int loaded, const char* contextName)
{
    // The flag lives on the front, so the warning shows at most once, whichever context fails.
    if (loaded == kContextLoaded || front.recognitionProblemTold) {
        return;
    }
    front.recognitionProblemTold = true;
    // Only kContextRefused names the context file; any other failure code gets the message that
    // the engine itself cannot start.
    const std::u16string text =
        loaded == kContextRefused
            ? u"语音识别文件“" + platform::Utf8ToUtf16(contextName) +
                  u".fcf”无法读取或已损坏，本次运行中将无法进行语音识别。请重新安装。"
            : std::u16string(u"语音识别引擎无法启动，本次运行中将无法进行语音识别。请重新安装。");
    platform::ShowSystemMessageBox(MainWindow, text, u"Quorvellan", platform::MB_OK | platform::MB_ICONWARNING);
}

} // namespace

void StartRecognition(const char* contextName)
{
    RecognitionFront& front = TheRecognitionFront();
    // A real recognition needs both a created front and a microphone; anything else falls through
    // to the timer substitute.
    if (RecognitionFrontCreated && front.IsMicrophoneAvailable()) {
        char path[260];
        // The 260-byte buffer cuts off an overlong context name rather than overflowing.
        std::snprintf(path, sizeof path, "../data/context/%s.fcf", contextName);
        // The running recognition stops before the context is swapped, and StartupAsr is still
        // called when SetContext failed.
        front.StopAsr();
        TellRecognitionProblemOnce(front, front.SetContext(path), contextName);
        front.StartupAsr();
        return;
    }
    // Killing first means a repeated start always waits a full kAsrTimeoutMs from now.
    platform::KillTimer(MainWindow, TIMER_ASR_TIMEOUT);
    platform::SetTimer(MainWindow, TIMER_ASR_TIMEOUT, kAsrTimeoutMs, AsrTimeoutTimerProc);
}

void StopRecognition()
{
    if (RecognitionFrontCreated) {
        TheRecognitionFront().StopAsr();
    }
    // The substitute stands for the step that asked for it and for no other.
    platform::KillTimer(MainWindow, TIMER_ASR_TIMEOUT);
    // The purge comes after the kill, so a timeout posted just before it is removed too.
    platform::RemoveQueuedMessages(MainWindow, UM_ASR_TIMEOUT);
    platform::RemoveQueuedMessages(MainWindow, UM_ASR_RESULT);
    platform::RemoveQueuedMessages(MainWindow, UM_ASR_MIC_EVENT);
}

namespace {

// Decimal as atoi reads it, from at most the first nine characters.
std::int32_t ParseScore(const char* text, std::size_t length)
{
    // Ten zeroed bytes hold nine copied characters plus a terminator; "1234567890\t" reads as
    // 123456789.
    char digits[10] = {};
    std::memcpy(digits, text, std::min<std::size_t>(length, 9));
    return static_cast<std::int32_t>(std::atoi(digits));
}

} // namespace

int CompareCandidateScores(const AsrCandidate& a, const AsrCandidate& b)
{
    // Positive when b scores higher, so sorting by "< 0" puts the higher score first.
    return b.score - a.score;
}

int GetAsrCandidates(AsrCandidate* out, int* count)
{
    // Any status but done is returned as it is, and *count is left untouched.
    const AsrResultView result = TheRecognitionFront().GetAsrResult();
    if (result.status != AsrStatusDone) {
        return result.status;
    }
    *count = 0;
    const char* text = result.text != nullptr ? result.text : "";
    if (*text == '\0') {
        return AsrStatusTimeout;
    }
    const char* position = text;
    // Each line reads as "score<TAB>words"; a line without a tab ends the parse, along with all
    // that follows it.
    while (*count < kMaxAsrCandidates) {
        const char* tab = std::strchr(position, '\t');
        if (tab == nullptr) {
            break;
        }
        AsrCandidate& candidate = out[*count];
        candidate.score = ParseScore(position, static_cast<std::size_t>(tab - position));
        const char* words = tab + 1;
        const char* lineEnd = std::strchr(words, '\n');
        const std::size_t length = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - words) : std::strlen(words);
        // Words beyond 1023 bytes are cut off so the terminator still fits.
        const std::size_t kept = std::min(length, sizeof candidate.text - 1);
        std::memcpy(candidate.text, words, kept);
        candidate.text[kept] = '\0';
        ++*count;
        if (lineEnd == nullptr) {
            break;
        }
        position = lineEnd + 1;
    }
    // The stable sort keeps equal scores in arrival order; "80\ta\n95\tb" yields b (95), then a
    // (80).
    std::stable_sort(out, out + *count,
                     [](const AsrCandidate& a, const AsrCandidate& b) { return CompareCandidateScores(a, b) < 0; });
    return AsrStatusDone;
}

void CheckMicrophone()
{
    // State 1 records a microphone present, 2 records it absent.
    if (IsMicrophoneAvailable()) {
        RecordMicrophoneState(1);
        return;
    }
    RecordMicrophoneState(2);
    platform::ShowSystemMessageBox(MainWindow, u"本程序要配套耳麦才能进行语音识别!", u"Quorvellan", platform::MB_OK);
}
