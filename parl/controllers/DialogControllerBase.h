#pragma once

#include <cstdint>
#include <string>

#include "controllers/AttemptOutcome.h"
#include "data/LessonFileFormat.h"
#include "events/IEventHandler.h"
#include "lists/DialogLineList.h"
#include "recognition/RecognitionRequests.h"

class DialogPage;

// What dialog training and the dialog test share: a list of the lines of one
// dialog of the open lesson, the page that shows it, the lesson texts and
// sounds of those lines, judging an attempt against a line, stopping and
// freezing everything that runs, and the dialog selector. Each mode's steps
// and states are its own class's. GUI thread.
class DialogControllerBase : public IEventHandler {
public:
    std::int32_t current = 0;
    DialogLineList* lines;
    std::int32_t state = 0;
    bool revealEnded = true;
    std::int32_t playId = 0;
    bool paused = false;

protected:
    explicit DialogControllerBase(DialogLineList& lineList);

    // The progress value that names the dialog of the list.
    virtual std::int32_t& DialogNumber() = 0;
    virtual DialogPage& Page() = 0;

    int Lesson() const;
    // True when the open lesson has dialog `dialog` (1-based).
    bool HasDialog(int dialog) const;
    // Lines of `dialog` of the open lesson; 0 for a dialog it does not have.
    int LineCountOf(int dialog) const;
    int LineCount() { return LineCountOf(DialogNumber()); }
    // Line `line` of the list's dialog; null outside it.
    const DialogLineRecord* LineRecord(int line);
    const char16_t* LineEnglish(int line);
    const char16_t* LineChinese(int line);
    std::u16string LineSoundPath(int line);
    // True when one of the first `count` candidates equals, byte for byte,
    // the 8-bit recognition text of the current line.
    bool MatchLineCandidates(const AsrCandidate* candidates, int count);

    // Rebuilds the list from `dialog` with the fields both modes fill alike
    // (speaker, texts, speed, not judged, no icon), makes it the list's
    // dialog and the first line current.
    void FillLines(int dialog);
    DialogLineItem* Item(int line) { return LineAt(*lines, line); }
    DialogLineItem* CurrentItem() { return Item(current); }

    // Judges the attempt that `message` ended against the current line and
    // keeps the outcome for the end of its result fade.
    AttemptOutcome JudgeLineAttempt(int message);
    AttemptOutcome LastOutcome() const { return m_lastOutcome; }

    // Ends every activity of the mode: recognition (or its no-microphone
    // substitute), sound, reveal, animations and result.
    void StopAll();
    // Freezes them for a pause: what is shown stays where it stood.
    void PauseAll();
    void PlayDingSound();
    void PlayLineSound(int line);
    void StartLessonRecognition();

    // The page runs again after a pause: the play button shows it, and its
    // next press pauses.
    void RunAgain();

    // Toolbar and selector: the mode's own button on, the four others off.
    void CheckModeButtons(int mode);
    // Selector buttons by the list's dialog and the lesson's dialog count.
    void RefreshDialogSelector();
    // Everything the learner could press while the goal dialog is up.
    void DisableDialogModeButtons();

private:
    AttemptOutcome m_lastOutcome = AttemptOutcome::kNoResult;
};
