/*
 * Runs dialog training on one dialog of the open lesson. A chosen line's model sound plays while
 * the page reveals its text. When both have ended (soundIdle and revealEnded), a ding plays, and
 * the ding's end starts recognition, which writes the attempt to a per-line wav file. The state
 * field names the running step, and the reveal-end, sound-end, speech-begin and recognition-end
 * handlers move it on. kStateGoal is or-ed onto it while the goal dialog is up, so sound ends are
 * ignored until that closes. A pause freezes everything, and resuming restarts the step that state
 * names. The record icon follows whether the line's file exists.
 */
#include "controllers/DialogParlController.h"

#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "platform/MessageQueue.h"
#include "platform/Paths.h"
#include "platform/Saturating.h"
#include "platform/Text.h"
#include "recognition/RecognitionFront.h"
#include "sound/SoundPlayer.h"

namespace {

// Shown as the result text in place of the line after an attempt that did not pass.
constexpr const char16_t* kTryAgain = u"Sorry, please try again!";

} // namespace

std::string DialogRecordPath(int lesson, int dialog, int line)
{
    return "../Data/user_records/dialog_training_lesson" + std::to_string(lesson) + "_no" + std::to_string(dialog) +
           "_sentence" + std::to_string(line) + ".wav";
}

bool DialogRecordExists(int lesson, int dialog, int line)
{
    return platform::FileExists(DialogRecordPath(lesson, dialog, line));
}

DialogParlController::DialogParlController() : DialogControllerBase(TrainingLineList) {}

std::int32_t& DialogParlController::DialogNumber()
{
    // Returned by reference, so setting the list's dialog writes straight into the stored training
    // progress.
    return progressStore->values[progress::kTrainingDialogNo];
}

DialogPage& DialogParlController::Page()
{
    return DialogTrainingWindow();
}

// The base fill comes first; then every record icon is reset and only the first line gets the
// earphone visual.
void DialogParlController::BuildLineList(int dialog)
{
    FillLines(dialog);
    for (DialogLineItem& item : *lines) {
        item.recordIcon = kRecordButtonNotSet;
    }
    // Item returns null for a dialog without lines, so the icon is only set when a first line
    // exists.
    if (DialogLineItem* first = Item(0)) {
        first->visual = kVisualEarphone;
    }
}

void DialogParlController::PlayLine()
{
    if (CurrentItem() == nullptr) {
        return; // a dialog without lines has nothing to play
    }
    // The line is scrolled into view before its reveal starts. revealEnded is cleared so the ding
    // waits for OnAnimateSentenceEnd, and state is set last to kStateModel for the two end
    // handlers.
    Page().ScrollToLine(current);
    Page().StartTextReveal(current);
    PlayLineSound(current);
    Page().Refresh(current);
    MarkTrainingLinePlaying(current);
    UpdateRecordIcon();
    revealEnded = false;
    state = kStateModel;
}

void DialogParlController::PlayDing()
{
    // Ends any sound this controller still plays before the ding; the ding's end, seen in
    // kStateDing, starts listening.
    StopSound(this);
    PlayDingSound();
    MarkTrainingLineListening(current);
    state = kStateDing;
}

void DialogParlController::PlayDingIfReady()
{
    // Called from the sound-end handler; the reveal-end handler checks the same pair itself, so
    // whichever of the two ends second brings the ding.
    if (soundIdle && revealEnded && CurrentItem() != nullptr) {
        PlayDing();
    }
}

void DialogParlController::StartListening()
{
    // A file name is only given when a microphone exists, so without one no recording is written.
    if (IsMicrophoneAvailable()) {
        TheRecognitionFront().SetWavFileName(DialogRecordPath(Lesson(), DialogNumber(), current).c_str());
    }
    // Any earlier recognition session is ended before a new one starts for this line.
    StopRecognition();
    StartLessonRecognition();
    HighlightDialogLine(*lines, current);
    MarkTrainingLineListening(current);
    Page().Refresh(current);
    state = kStateListening;
}

void DialogParlController::StartMicAnimation()
{
    // The active colour and the microphone and point animations show that speech has been heard.
    if (DialogLineItem* item = CurrentItem()) {
        item->colour = kColourActive;
    }
    Page().Refresh(current);
    Page().StartMicAnimation(current);
    Page().StartPointAnimation(current);
}

void DialogParlController::PlayOwnRecording()
{
    if (CurrentItem() == nullptr) {
        return;
    }
    // A fresh id from PlayCounter lets OnPlaySoundEnd ignore the ends of any earlier sounds.
    playId = ++PlayCounter;
    const std::u16string path = platform::Utf8ToUtf16(DialogRecordPath(Lesson(), DialogNumber(), current));
    PlaySoundFile(path.c_str(), this, playId);
    MarkTrainingLineRecordPlaying(current);
    SetRecordIcon(kRecordButtonDisabled); // no second playback while one runs
    state = kStateOwnRecording;
}

void DialogParlController::UpdateRecordIcon()
{
    // Enabled exactly when this line's recording file is on disk.
    SetRecordIcon(DialogRecordExists(Lesson(), DialogNumber(), current) ? kRecordButtonEnabled
                                                                        : kRecordButtonDisabled);
}

void DialogParlController::SetRecordIcon(std::int32_t icon)
{
    if (DialogLineItem* item = CurrentItem()) {
        item->recordIcon = icon;
    }
}

void DialogParlController::RefreshShowChineseButton()
{
    if (progressStore->values[progress::kTrainingShowChinese] != 0) {
        Frame().CheckShowChineseButton();
    } else {
        Frame().UncheckShowChineseButton();
    }
}

void DialogParlController::RefreshToolbar()
{
    Frame().EnableGoalButton();
    Frame().UncheckPlayButton();
    CheckModeButtons(kModeDialogParl);
    RefreshDialogSelector();
    RefreshShowChineseButton();
}

// Resets every step flag, records training as the lesson's last mode, and counts one more training
// start for the lesson.
void DialogParlController::OnStart(const StartEvent&)
{
    current = 0;
    state = kStateIdle;
    playId = 0;
    paused = false;
    revealEnded = true;
    soundIdle = true;

    const int lesson = Lesson();
    progressStore->PerLesson(progress::kLastMode, lesson) = kModeDialogParl;
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kTrainingStarts, lesson));
    // The stored show-Chinese setting is copied into the flag that the page reads.
    TrainingTranslationShown = progressStore->values[progress::kTrainingShowChinese] != 0;

    // Training always opens on dialog 1 and plays its first line at once.
    BuildLineList(1);
    SetRecordIcon(kRecordButtonDisabled);
    Frame().ShowPage(kModeDialogParl);
    ShowStudyGoalCaption();
    RefreshToolbar();
    Page().SetRecordLine(0);
    PlayLine();
}

void DialogParlController::OnSelectSentence(const SelectSentenceEvent& event)
{
    // An index outside the list is ignored; otherwise the running step is dropped, the pause is
    // cleared, and the chosen line starts from its model.
    if (Item(event.Value()) == nullptr) {
        return;
    }
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    current = event.Value();
    PlayLine();
}

void DialogParlController::OnAnimateSentenceEnd(const AnimateSentenceEndEvent&)
{
    revealEnded = true;
    // The ding only follows if the model sound has ended too and no other step has taken over.
    if (soundIdle && state == kStateModel) {
        PlayDing();
    }
}

void DialogParlController::OnPlaySoundEnd(const PlaySoundEndEvent& event)
{
    // An end with another id belongs to an older sound. Even during the goal dialog soundIdle is
    // set, but no step advances.
    if (event.Value() != playId) {
        return;
    }
    soundIdle = true;
    if ((state & kStateGoal) != 0) {
        return;
    }
    // Model end brings the ding (if the reveal is done), ding end starts listening, and the end of
    // the own recording greys the mic and re-enables playback.
    switch (state) {
    case kStateModel:
        PlayDingIfReady();
        break;
    case kStateDing:
        StartListening();
        break;
    case kStateOwnRecording:
        MarkTrainingLineMicGrey(current);
        SetRecordIcon(kRecordButtonEnabled);
        break;
    default:
        break;
    }
}

void DialogParlController::OnBeginOfSpeech(const BeginOfSpeechEvent&)
{
    StartMicAnimation();
}

void DialogParlController::OnAsrEnd(const AsrEndEvent& event)
{
    // Everything stops before judging. A stopped attempt or a missing line shows nothing, and the
    // line then waits in kStateVerdict with no advance.
    StopAll();
    const AttemptOutcome outcome = JudgeLineAttempt(event.Value());
    DialogLineItem* item = CurrentItem();
    if (outcome == AttemptOutcome::kStopped || item == nullptr) {
        return;
    }
    const bool passed = outcome == AttemptOutcome::kPassed;
    item->colour = passed ? kColourPassed : kColourFailed;
    // A pass shows the line's own text; a failure shows kTryAgain.
    Page().ShowResultText(current, passed ? item->text : kTryAgain, passed);
    UpdateRecordIcon(); // the engine writes the recording when it delivers a result
    MarkTrainingLineMicGrey(current);
    state = kStateVerdict;
}

void DialogParlController::OnPlayUserRecord(const PlayUserRecordEvent&)
{
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    PlayOwnRecording();
}

void DialogParlController::OnPauseOrResume(const PauseOrResumeEvent&)
{
    // Resuming stops the frozen reveal and restarts the step that state names; the flag is cleared
    // last.
    if (paused) {
        Page().StopTextReveal();
        Resume();
        RefreshToolbar();
        paused = false;
        return;
    }
    // Pausing freezes every activity, shows the play button checked, and blocks playback of the
    // recording.
    PauseAll();
    PauseTrainingLineVisual(current);
    Frame().CheckPlayButton();
    SetRecordIcon(kRecordButtonDisabled);
    paused = true;
}

// Restarts the current step from its start. Idle, model and ding replay the line; listening and
// verdict ding again if ready; own-recording sends a play-user-record event, the kind that
// OnPlayUserRecord handles.
void DialogParlController::Resume()
{
    StopAll();
    RefreshToolbar();
    switch (state) {
    case kStateIdle:
    case kStateModel:
    case kStateDing:
        PlayLine();
        break;
    case kStateListening:
    case kStateVerdict:
        PlayDingIfReady();
        break;
    case kStateOwnRecording:
        SendPlayUserRecordEvent();
        break;
    default:
        break;
    }
    ResumeTrainingLineVisual(current);
}

void DialogParlController::OnDisplayGoal(const DisplayGoalEvent&)
{
    StopAll();
    DisableDialogModeButtons();
    // Asks the main window, with the lesson number as wParam, to show the goal. The goal bit keeps
    // the interrupted step in state.
    platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(Lesson()), 0);
    state |= kStateGoal;
}

void DialogParlController::OnDisplayGoalEnd(const DisplayGoalEndEvent&)
{
    StopSound(this);
    RefreshToolbar();
    paused = false; // whatever ran before the dialog starts over, and the button shows it
    // A state that is only the goal bit had no step to resume; otherwise the bit is cleared and
    // Resume restarts the step.
    if (state == kStateGoal) {
        RefreshToolbar();
    } else {
        state &= ~kStateGoal;
        Resume();
    }
    SetRecordIcon(kRecordButtonDisabled);
}

void DialogParlController::OnSelectDialogNo(const SelectDialogNoEvent& event)
{
    const int dialog = event.Value();
    if (!HasDialog(dialog)) {
        return; // its selector button is disabled; nothing to show
    }
    Frame().UncheckPlayButton();
    StopAll();
    paused = false;
    // The new dialog is built but not played; the earphone that BuildLineList put on its first
    // line is cleared.
    BuildLineList(dialog);
    RefreshDialogSelector();
    if (DialogLineItem* first = Item(0)) {
        first->visual = kVisualNone;
    }
    Page().SetRecordLine(0);
    // The new dialog may be shorter: measure it so that it is not shown
    // scrolled past its end.
    Page().Refresh(0);
}

void DialogParlController::OnSetHint(const SetHintEvent&)
{
    std::int32_t& showChinese = progressStore->values[progress::kTrainingShowChinese];
    // Flips the stored value between 0 and 1 and mirrors it into the page flag.
    showChinese = showChinese != 0 ? 0 : 1;
    TrainingTranslationShown = showChinese != 0;
    RefreshShowChineseButton();
    Page().Refresh(current);
}

void DialogParlController::Leave()
{
    StopAll();
}

int DialogParlController::GetModeId() const
{
    return kModeDialogParl;
}
