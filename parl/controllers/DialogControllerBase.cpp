/*
 * Shared behaviour of the dialog modes. It finds the lines of the dialog chosen by DialogNumber()
 * in the lesson data and fills the page's line list. It plays line sounds and a ding under fresh
 * play ids, judges spoken attempts against the current line, and sets the frame's mode and dialog
 * buttons. Line indices are relative to the chosen dialog, so FillLines sets the dialog before
 * reading any line, and current names the line attempts are judged against.
 */
#include "controllers/DialogControllerBase.h"

#include <string>

#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "platform/Text.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char16_t* kDingPath = u"../data/sounds/ding.mp3";

} // namespace

// Keeps a pointer to the list, which must outlive the controller.
DialogControllerBase::DialogControllerBase(DialogLineList& lineList) : lines(&lineList) {}

int DialogControllerBase::Lesson() const
{
    return progressStore->CurrentLesson();
}

bool DialogControllerBase::HasDialog(int dialog) const
{
    // A missing or closed lesson, or a negative first line, means the dialog is not there.
    return lessonData != nullptr && lessonData->IsOpen() && lessonData->FirstLineOfDialog(dialog) >= 0;
}

int DialogControllerBase::LineCountOf(int dialog) const
{
    if (!HasDialog(dialog)) {
        return 0;
    }
    const int first = lessonData->FirstLineOfDialog(dialog);
    int line = first;
    // Every indexed dialog ends with its marker inside the file.
    while (line < lessonData->DialogLineCount() && lessonData->lineRecords[line].english != kDialogEndMarker) {
        ++line;
    }
    // Lines are counted up to the end marker or the end of the records. A first line of 12 with
    // the marker at 17 gives 5 lines.
    return line - first;
}

const DialogLineRecord* DialogControllerBase::LineRecord(int line)
{
    const int dialog = DialogNumber();
    // Each call counts the dialog's lines again, so an index at or past the marker gives nullptr.
    if (line < 0 || line >= LineCountOf(dialog)) {
        return nullptr;
    }
    return &lessonData->lineRecords[lessonData->FirstLineOfDialog(dialog) + line];
}

const char16_t* DialogControllerBase::LineEnglish(int line)
{
    const DialogLineRecord* record = LineRecord(line);
    return record == nullptr ? nullptr : lessonData->Text(record->english);
}

const char16_t* DialogControllerBase::LineChinese(int line)
{
    const DialogLineRecord* record = LineRecord(line);
    return record == nullptr ? nullptr : lessonData->Text(record->chinese);
}

std::u16string DialogControllerBase::LineSoundPath(int line)
{
    const DialogLineRecord* record = LineRecord(line);
    if (record == nullptr) {
        return {};
    }
    // Lesson 3 with sound name a01 gives "../data/sounds/zel_3/a01.mp3".
    return u"../data/sounds/zel_" + platform::ToUtf16(Lesson()) + u"/" + lessonData->Text(record->sound) + u".mp3";
}

bool DialogControllerBase::MatchLineCandidates(const AsrCandidate* candidates, int count)
{
    const DialogLineRecord* record = LineRecord(current);
    if (record == nullptr) {
        return false;
    }
    // A candidate must equal the line's recognition text exactly, after conversion to UTF-8.
    const std::string expected = platform::Utf16ToUtf8(lessonData->Text(record->recognition));
    for (int index = 0; index < count; ++index) {
        if (expected == candidates[index].text) {
            return true;
        }
    }
    return false;
}

void DialogControllerBase::FillLines(int dialog)
{
    // The dialog number is set first because LineRecord reads it.
    DialogNumber() = dialog;
    const int count = LineCountOf(dialog);
    lines->clear();
    for (int k = 0; k < count; ++k) {
        const DialogLineRecord* record = LineRecord(k);
        DialogLineItem item;
        item.side = k % 2 == 0 ? 1 : 2;
        item.text = lessonData->Text(record->english);
        item.secondText = lessonData->Text(record->chinese);
        item.msPerChar = record->msPerChar;
        lines->push_back(item);
    }
    // Attempts are judged against the first line again.
    current = 0;
}

AttemptOutcome DialogControllerBase::JudgeLineAttempt(int message)
{
    m_lastOutcome = JudgeAttempt(message, [this](const AsrCandidate* candidates, int count) {
        return MatchLineCandidates(candidates, count);
    });
    return m_lastOutcome;
}

void DialogControllerBase::StopAll()
{
    // Called with or without a microphone: a pending no-microphone
    // substitute belongs to the step being ended, not to the next one.
    StopRecognition();
    StopSound(this);
    DialogPage& page = Page();
    page.StopTextReveal();
    page.StopMicAnimation();
    page.StopPointAnimation();
    page.ClearResultText();
    // Both flags read as finished, since the reveal and the sound were just halted.
    revealEnded = true;
    soundIdle = true;
}

void DialogControllerBase::PauseAll()
{
    DialogPage& page = Page();
    // Unlike StopAll, the reveal, animations and result text are paused rather than stopped or
    // cleared.
    page.PauseTextReveal();
    StopRecognition();
    StopSound(this);
    page.PauseAnimations();
    page.PauseResultText();
    revealEnded = true;
    soundIdle = true;
}

void DialogControllerBase::PlayDingSound()
{
    // Each play takes a new number from the shared counter, so its id differs from every earlier
    // play's.
    playId = ++PlayCounter;
    PlaySoundFile(kDingPath, this, playId);
}

void DialogControllerBase::PlayLineSound(int line)
{
    playId = ++PlayCounter;
    const std::u16string path = LineSoundPath(line);
    PlaySoundFile(path.c_str(), this, playId);
}

void DialogControllerBase::StartLessonRecognition()
{
    // Lesson 3 gives the context "zel_3", the same name as its sound folder.
    const std::string context = "zel_" + std::to_string(Lesson());
    StartRecognition(context.c_str());
}

void DialogControllerBase::RunAgain()
{
    paused = false;
    Frame().UncheckPlayButton();
}

void DialogControllerBase::CheckModeButtons(int mode)
{
    MainFrameOperations& frame = Frame();
    // Only the given mode's button is checked; a mode none of them stands for unchecks all five.
    if (mode == kModeKeySentence) {
        frame.CheckKeySentenceButton();
    } else {
        frame.UncheckKeySentenceButton();
    }
    if (mode == kModeKeySentenceTest) {
        frame.CheckKeySentenceTestButton();
    } else {
        frame.UncheckKeySentenceTestButton();
    }
    if (mode == kModeDialogParl) {
        frame.CheckDialogTrainingButton();
    } else {
        frame.UncheckDialogTrainingButton();
    }
    if (mode == kModeDialogTest) {
        frame.CheckDialogTestButton();
    } else {
        frame.UncheckDialogTestButton();
    }
    if (mode == kModeFreeParl) {
        frame.CheckFreeParlButton();
    } else {
        frame.UncheckFreeParlButton();
    }
}

void DialogControllerBase::RefreshDialogSelector()
{
    MainFrameOperations& frame = Frame();
    const int chosen = DialogNumber();
    // Button 1 is never disabled. Buttons 2 and 3 are disabled when the lesson has fewer dialogs
    // and neither is the one chosen. With three dialogs and dialog 1 chosen, button 1 is checked,
    // 2 and 3 are unchecked and 4 is disabled. Without lesson data, buttons 2 to 4 are disabled
    // unless chosen.
    const int dialogs = lessonData != nullptr ? lessonData->dialogCount : 0;
    if (chosen == 1) {
        frame.CheckDialogButton1();
    } else {
        frame.UncheckDialogButton1();
    }
    if (chosen == 2) {
        frame.CheckDialogButton2();
    } else if (dialogs >= 2) {
        frame.UncheckDialogButton2();
    } else {
        frame.DisableDialogButton2();
    }
    if (chosen == 3) {
        frame.CheckDialogButton3();
    } else if (dialogs >= 3) {
        frame.UncheckDialogButton3();
    } else {
        frame.DisableDialogButton3();
    }
    // A fifth dialog has no button: button 4 stands for "exactly four".
    if (chosen == 4) {
        frame.CheckDialogButton4();
    } else if (dialogs == 4) {
        frame.UncheckDialogButton4();
    } else {
        frame.DisableDialogButton4();
    }
}

void DialogControllerBase::DisableDialogModeButtons()
{
    for (int command : {kButtonKeySentence, kButtonKeySentenceTest, kButtonDialogTraining, kButtonDialogTest,
                        kButtonFreeParl, kButtonGoal, kButtonDialog1, kButtonDialog2, kButtonDialog3, kButtonDialog4,
                        kButtonRole, kButtonPlayPause, kButtonShowChinese}) {
        Frame().DisableButton(command);
    }
}
