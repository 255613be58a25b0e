/*
 * Turns one recognition result into a printed table and the result text. For each hypothesis a row
 * is printed and a line of score, tab and words is appended, and the fetched hypothesis and words
 * are handed back to the result. A named recording is written first, and the speaker profile is
 * saved after any non-empty result. Recording failures are queued as file notices.
 */
#include <cstdio>
#include <cstring>

#include "FileNotices.h"
#include "ProviderState.h"
#include "SpeakerProfileFile.h"
#include "WavRecording.h"

namespace {

// Appends a line to the result text, cutting what does not fit.
void AppendToResult(const char* line)
{
    rp_ProviderState& state = ProviderState();
    const std::size_t used = std::strlen(state.resultText);
    // The room keeps one byte for the terminator: with 2040 of 2048 bytes used, at most 7
    // characters are added.
    const std::size_t room = sizeof state.resultText - 1 - used;
    std::strncat(state.resultText, line, room);
}

void WriteRecordingIfNamed()
{
    rp_ProviderState& state = ProviderState();
    if (state.wavName[0] == '\0') {
        return;
    }
    int length = 0;
    const short* speech = audioin_GetSpeechData(&length);
    if (speech != nullptr && length > 0) {
        const int writeError = WriteWavRecording(state.wavName, speech, static_cast<std::size_t>(length));
        if (writeError != 0) {
            rp_NoteFileTrouble(FileNoticeRecordingNotSaved, writeError, state.wavName);
        }
    }
    // Cleared after the attempt, so a run writes its recording at most once, even if it yields
    // several results.
    state.wavName[0] = '\0';
}

void PrintTableHead()
{
    std::printf("\n");
    std::printf(" __________RESULT_____________________________\n");
    std::printf("|        |        |\n");
    std::printf("| result | confi- | result string [start rule]\n");
    std::printf("| number | dence  |\n");
    std::printf("|________|________|___________________________\n");
    std::printf("|        |        |\n");
}

bool ProcessHypothesis(LH_OBJ result, std::uint32_t index)
{
    rp_ProviderState& state = ProviderState();
    const LH_HYPOTHESIS* hypothesis = nullptr;
    const char* words = nullptr;
    if (lh_NBestResultFetchHypothesis(result, index, &hypothesis) != LH_OK || hypothesis == nullptr) {
        return false;
    }
    if (lh_NBestResultFetchWords(result, index, &words) != LH_OK || words == nullptr) {
        // The hypothesis is handed back even when the words cannot be fetched.
        lh_NBestResultReturnHypothesis(result, hypothesis);
        return false;
    }
    std::printf("| %6lu | %6lu | '%s' [%s]\n", static_cast<unsigned long>(index),
                static_cast<unsigned long>(hypothesis->score), words,
                hypothesis->startRule != nullptr ? hypothesis->startRule : "");
    // A line longer than the buffer is cut to fit. The table prints the score unsigned, while the
    // result text prints it signed.
    std::snprintf(state.lineBuffer, sizeof state.lineBuffer, "%d\t%s\n", static_cast<int>(hypothesis->score), words);
    AppendToResult(state.lineBuffer);
    const bool returned = lh_NBestResultReturnWords(result, words) == LH_OK &&
                          lh_NBestResultReturnHypothesis(result, hypothesis) == LH_OK;
    return returned;
}

} // namespace

bool rp_ProcessResult(LH_OBJ result)
{
    WriteRecordingIfNamed();
    PrintTableHead();
    std::uint32_t count = 0;
    if (lh_NBestResultGetNbrHypotheses(result, &count) != LH_OK) {
        return false;
    }
    for (std::uint32_t index = 0; index < count; ++index) {
        // A failing hypothesis stops the loop, leaving the result text partial and the profile
        // unsaved.
        if (!ProcessHypothesis(result, index)) {
            return false;
        }
    }
    std::printf("|________|________|___________________________\n");
    std::printf("\n");
    if (count > 0) {
        // An accepted utterance taught the engine about the speaker: kept
        // now, so that a program that never closes cleanly loses nothing.
        SaveSpeakerProfile();
    }
    return true;
}
