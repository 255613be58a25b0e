/*
 * Runs the dialog test. The learner speaks every other line and the lesson plays the partner's
 * lines; which parity is the learner's comes from the stored role. A partner line plays its model
 * and then a ding. The ding's end marks the partner line passed and starts listening on the next
 * line. A learner line is judged, and after the result fade it either advances, retries after a
 * ding, or first replays the model. The state field, the per-line failures count, and the
 * soundIdle and revealEnded flags together decide each next step. Each line item's text, second
 * text, colour and visual carry what the page draws.
 */
#include "controllers/DialogTestController.h"

#include <string_view>

#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "platform/MessageQueue.h"
#include "platform/Saturating.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char16_t* kTryAgain = u"Sorry, please try again!";
// A learner line's first text until it is passed, and after a failure.
constexpr const char16_t* kHiddenLine = u"...";
// The text of a learner line judged as failed; RestoreLineColours maps the failed colour back to
// it.
constexpr const char16_t* kFailedLine = u" ";
constexpr const char16_t* kNoSecondText = u"";

int PartnerOf(int line)
{
    return line % 2 == 0 ? line + 1 : line - 1;
}

} // namespace

DialogTestController::DialogTestController() : DialogControllerBase(TestLineList) {}

std::int32_t& DialogTestController::DialogNumber()
{
    return progressStore->values[progress::kTestDialogNo];
}

DialogPage& DialogTestController::Page()
{
    return DialogTestWindow();
}

int DialogTestController::Role() const
{
    // Any stored value other than 1 counts as role 0.
    return progressStore->values[progress::kTestRole] == 1 ? 1 : 0;
}

bool DialogTestController::IsLearnerLine(int line) const
{
    return (line % 2 == 0) == (Role() == 1);
}

// Learner lines start with hidden text and partner lines without a second text. Only the first two
// lines get icons, chosen by role.
void DialogTestController::BuildTestLines(int dialog)
{
    FillLines(dialog);
    for (int line = 0; line < static_cast<int>(lines->size()); ++line) {
        DialogLineItem& item = (*lines)[static_cast<std::size_t>(line)];
        item.learner = IsLearnerLine(line) ? 1 : 0;
        if (item.learner != 0) {
            item.text = kHiddenLine;
        } else {
            item.secondText = kNoSecondText;
        }
    }
    if (DialogLineItem* first = Item(0)) {
        first->visual = Role() == 1 ? kVisualMicrophone : kVisualEarphone;
    }
    if (DialogLineItem* second = Item(1)) {
        second->visual = Role() == 1 ? kVisualEarphoneGrey : kVisualMicrophoneGrey;
    }
}

void DialogTestController::StartDialogTest()
{
    if (Role() != 1) {
        PlayLine();
    } else {
        PlayDing();
    }
}

void DialogTestController::PlayLine()
{
    DialogLineItem* item = CurrentItem();
    if (item == nullptr) {
        return; // a dialog without lines has nothing to play
    }
    SetLineIcons(current);
    Page().ScrollToLine(current);
    Page().StartTextReveal(current);
    PlayLineSound(current);
    revealEnded = false;
    // A learner line plays its model too, after an attempt with no result; state tells the two
    // kinds apart for the end handlers.
    if (IsLearnerLine(current)) {
        item->visual = kVisualMicrophoneGrey;
        state = kStateLearnerModel;
    } else {
        state = kStatePartnerModel;
    }
    Page().Refresh(current);
}

void DialogTestController::PlayDing()
{
    // Goes through only when both the sound and the reveal have ended, so whichever handler sees
    // the second end brings the ding.
    if (!soundIdle || !revealEnded || CurrentItem() == nullptr) {
        return;
    }
    StopSound(this);
    StopRecognition();
    PlayDingSound();
    state = kStateDing;
}

// The text is hidden again before each attempt, and no recording file name is set.
void DialogTestController::StartListening()
{
    DialogLineItem* item = CurrentItem();
    if (item == nullptr) {
        return;
    }
    StopRecognition();
    HighlightDialogLine(*lines, current);
    SetLineIcons(current);
    item->text = kHiddenLine;
    StartLessonRecognition(); // the test keeps no recordings
    state = kStateListening;
    Page().Refresh(current);
    Frame().UncheckPlayButton();
}

// The partner's line counts as passed, and the following line, which is the learner's, listens at
// once with no model or ding. After the last line only its icon greys.
void DialogTestController::FinishPartnerLine()
{
    if (DialogLineItem* item = CurrentItem()) {
        item->colour = kColourPassed;
    }
    failures = 0;
    if (current + 1 < LineCount()) {
        current += 1;
        StartListening();
    } else {
        DimLineIcon(current);
    }
    Page().Refresh(current);
    Frame().UncheckPlayButton();
}

// On the last line the test stops with its icon greyed; nothing wraps around.
void DialogTestController::AdvanceLine()
{
    if (current + 1 < LineCount()) {
        current += 1;
        PlayLine();
    } else {
        DimLineIcon(current);
    }
    Page().Refresh(current);
}

void DialogTestController::PlayOrListen(int line)
{
    if (IsLearnerLine(line)) {
        PlayDing();
    } else {
        PlayLine();
    }
}

void DialogTestController::ChangeToLine(int line)
{
    // The count is kept when the same line is chosen again.
    if (line != current) {
        failures = 0; // three attempts for every line
    }
    SetLineIcons(line);
    current = line;
    PlayOrListen(line);
}

// Expects a current item. When the line shows its translation, its second text becomes the English
// line alongside the failure text.
void DialogTestController::ShowFailure()
{
    DialogLineItem* item = CurrentItem();
    item->text = kFailedLine;
    if (ShowsTranslation(current)) {
        item->secondText = LineEnglish(current);
    }
    Page().ShowResultText(current, kTryAgain, false);
}

void DialogTestController::SetLineIcons(int line)
{
    const bool learner = IsLearnerLine(line);
    const int partner = PartnerOf(line);
    for (int index = 0; index < static_cast<int>(lines->size()); ++index) {
        std::int32_t& visual = (*lines)[static_cast<std::size_t>(index)].visual;
        if (index == line) {
            visual = learner ? kVisualMicrophone : kVisualEarphone;
        } else if (index == partner) {
            visual = learner ? kVisualEarphoneGrey : kVisualMicrophoneGrey;
        } else {
            visual = kVisualNone;
        }
    }
}

// Greys a microphone or earphone icon; a line without one keeps none.
void DialogTestController::DimLineIcon(int line)
{
    DialogLineItem* item = Item(line);
    if (item == nullptr) {
        return;
    }
    if (item->visual == kVisualMicrophone || item->visual == kVisualMicrophoneGrey) {
        item->visual = kVisualMicrophoneGrey;
    } else if (item->visual == kVisualEarphone || item->visual == kVisualEarphoneGrey) {
        item->visual = kVisualEarphoneGrey;
    }
}

void DialogTestController::RestoreLineColours()
{
    // Only lines still in the active colour, left mid-attempt, are restored from savedColour; all
    // others keep theirs.
    for (int line = 0; line < static_cast<int>(lines->size()); ++line) {
        DialogLineItem& item = (*lines)[static_cast<std::size_t>(line)];
        if (item.colour != kColourActive) {
            continue;
        }
        item.colour = item.savedColour;
        // A learner line left while it was heard shows its verdict again.
        if (item.learner != 0) {
            item.text = item.colour == kColourPassed   ? LineEnglish(line)
                        : item.colour == kColourFailed ? kFailedLine
                                                       : kHiddenLine;
        }
    }
}

void DialogTestController::MarkLinePassed(int line)
{
    if (DialogLineItem* item = Item(line)) {
        item->colour = kColourPassed;
    }
    // The count belongs to the current line; a pass clears it.
    failures = 0;
}

void DialogTestController::MarkLineFailed(int line)
{
    if (DialogLineItem* item = Item(line)) {
        item->colour = kColourFailed;
    }
    failures += 1;
}

bool DialogTestController::ShowsTranslation(int line)
{
    const DialogLineItem* item = Item(line);
    // Translations are Chinese, English lines ASCII: the first unit tells.
    return item != nullptr && item->secondText != nullptr && item->secondText[0] > 127;
}

// Flips the line's second text between the Chinese and the English text.
void DialogTestController::ToggleSecondText(int line)
{
    DialogLineItem* item = Item(line);
    if (item == nullptr) {
        return;
    }
    item->secondText = ShowsTranslation(line) ? LineEnglish(line) : LineChinese(line);
}

void DialogTestController::RefreshRoleButton()
{
    if (Role() == 1) {
        Frame().CheckRoleButton();
    } else {
        Frame().UncheckRoleButton();
    }
}

void DialogTestController::RefreshToolbar()
{
    Frame().EnableGoalButton();
    CheckModeButtons(kModeDialogTest);
    Frame().UncheckPlayButton();
    RefreshDialogSelector();
    RefreshRoleButton();
}

// Resets every step flag, records the test as the lesson's last mode, counts one more test start,
// and starts on dialog 1.
void DialogTestController::OnStart(const StartEvent&)
{
    current = 0;
    state = kStateIdle;
    failures = 0;
    playId = 0;
    paused = false;
    revealEnded = true;
    soundIdle = true;

    const int lesson = Lesson();
    progressStore->PerLesson(progress::kLastMode, lesson) = kModeDialogTest;
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kDialogTestStarts, lesson));

    BuildTestLines(1);
    Frame().ShowPage(kModeDialogTest);
    ShowStudyGoalCaption();
    RefreshToolbar();
    StartDialogTest();
}

void DialogTestController::OnPlaySoundEnd(const PlaySoundEndEvent& event)
{
    // Ends of older sounds carry other ids and are ignored; during the goal dialog no step
    // advances.
    if (event.Value() != playId) {
        return;
    }
    soundIdle = true;
    if ((state & kStateGoal) != 0) {
        return;
    }
    switch (state) {
    case kStatePartnerModel:
    case kStateLearnerModel:
        PlayDing();
        break;
    case kStateDing:
        // The ding before a learner line leads to listening; the ding after a partner line closes
        // that line.
        if (IsLearnerLine(current)) {
            StartListening();
        } else {
            FinishPartnerLine();
        }
        break;
    default:
        break;
    }
}

void DialogTestController::OnAnimateSentenceEnd(const AnimateSentenceEndEvent&)
{
    revealEnded = true;
    if (state == kStatePartnerModel || state == kStateLearnerModel) {
        PlayDing(); // only once the model sound has ended too
    }
}

void DialogTestController::OnBeginOfSpeech(const BeginOfSpeechEvent&)
{
    DialogLineItem* item = CurrentItem();
    if (item == nullptr) {
        return;
    }
    // Speech has begun: the line turns active, its text stays hidden, and the microphone and point
    // animations run.
    item->colour = kColourActive;
    item->text = kHiddenLine;
    Page().Refresh(current);
    Page().StartMicAnimation(current);
    Page().StartPointAnimation(current);
}

void DialogTestController::OnAsrEnd(const AsrEndEvent& event)
{
    // The outcome is kept for the result fade. A pass shows the English line and waits in
    // kStateResult, so the advance happens in OnPlayAsrResultAnimationEnd.
    const AttemptOutcome outcome = JudgeLineAttempt(event.Value());
    StopAll();
    DialogLineItem* item = CurrentItem();
    if (item == nullptr || outcome == AttemptOutcome::kStopped) {
        return; // nothing was said to judge; the learner clicks on
    }
    item->visual = kVisualMicrophoneGrey;
    if (outcome == AttemptOutcome::kPassed) {
        MarkLinePassed(current);
        item->text = LineEnglish(current);
        Page().ShowResultText(current, item->text, true);
        state = kStateResult;
        return;
    }
    // A time-out or an engine error fails the attempt like a wrong line: the
    // learner sees it did not count, and the walk goes on.
    MarkLineFailed(current);
    // Once failures reaches kAttemptsPerLine the count resets and the test moves on at once,
    // without waiting for a fade.
    if (failures >= kAttemptsPerLine) {
        failures = 0;
        AdvanceLine();
        return;
    }
    ShowFailure();
    state = kStateResult;
}

void DialogTestController::OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent&)
{
    if (state != kStateResult || paused) {
        return; // the fade of a result that a click, a pause or the goal has ended
    }
    // Acts on the outcome JudgeLineAttempt kept. No result replays the model, a pass advances, and
    // a wrong line hides the text and dings for another try.
    switch (LastOutcome()) {
    case AttemptOutcome::kNoResult:
        PlayLine(); // the learner hears the line before the next try
        break;
    case AttemptOutcome::kPassed:
        failures = 0;
        AdvanceLine();
        break;
    case AttemptOutcome::kWrong:
        if (DialogLineItem* item = CurrentItem()) {
            item->text = kHiddenLine;
        }
        PlayDing();
        break;
    case AttemptOutcome::kStopped:
        break;
    }
}

void DialogTestController::OnStopPlaySound(const StopPlaySoundEvent& event)
{
    // The event names a line. Stopping everything and restoring interrupted colours before the
    // jump leaves no line in the active colour.
    const int line = event.Value();
    if (Item(line) == nullptr) {
        return;
    }
    StopAll();
    RestoreLineColours();
    Frame().UncheckPlayButton();
    paused = false;
    ChangeToLine(line);
}

void DialogTestController::OnChangeHint(const ChangeHintEvent& event)
{
    const int line = event.Value();
    if (Item(line) == nullptr) {
        return;
    }
    // A hint click on another line jumps there. On the current line every other line gets its
    // Chinese second text and a learner line flips its own. Listening is not interrupted; any
    // other step restarts.
    if (state != kStateListening) {
        StopAll();
    }
    if (line != current) {
        StopAll();
        RestoreLineColours();
        RunAgain();
        ChangeToLine(line);
        return;
    }
    for (int index = 0; index < static_cast<int>(lines->size()); ++index) {
        if (index != current) {
            (*lines)[static_cast<std::size_t>(index)].secondText = LineChinese(index);
        } else if (IsLearnerLine(index)) {
            ToggleSecondText(index);
        }
    }
    if (state == kStateListening) {
        return; // listening goes on with the changed hint, or stays paused
    }
    RunAgain();
    PlayOrListen(current);
}

void DialogTestController::OnSelectSentence(const SelectSentenceEvent& event)
{
    const int line = event.Value();
    if (Item(line) == nullptr) {
        return;
    }
    // The learner line being left gets its second text flipped before current moves.
    paused = false;
    if (line != current) {
        failures = 0;
    }
    Frame().UncheckPlayButton();
    StopAll();
    RestoreLineColours();
    ToggleSecondText(current);
    current = line;
    PlayOrListen(line);
}

void DialogTestController::OnPauseOrResume(const PauseOrResumeEvent&)
{
    if (paused) {
        Page().StopTextReveal();
        RestoreLineColours();
        Resume();
        RefreshToolbar();
        SetLineIcons(current);
        paused = false;
        return;
    }
    PauseAll();
    // The frozen reveal may never report its end, so revealEnded is set to let PlayDing's guard
    // pass after resuming.
    revealEnded = true;
    DimLineIcon(current);
    Frame().CheckPlayButton();
    Page().StopMicAnimation();
    paused = true;
}

// Restarts the current step. A model replays the line; listening or a ding dings again. A result
// is shown again: in kStateResult, failures 0 can only follow MarkLinePassed, so it means a pass,
// and a still-hidden text becomes the English line.
void DialogTestController::Resume()
{
    StopAll();
    Page().StopPointAnimation();
    Page().ClearResultText();
    switch (state) {
    case kStatePartnerModel:
    case kStateLearnerModel:
        PlayLine();
        break;
    case kStateListening:
    case kStateDing:
        PlayDing();
        break;
    case kStateResult:
        if (DialogLineItem* item = CurrentItem()) {
            if (failures == 0) {
                if (item->text != nullptr && std::u16string_view(item->text) == kHiddenLine) {
                    item->text = LineEnglish(current);
                }
                Page().ShowResultText(current, item->text, true);
            } else {
                ShowFailure();
            }
            SetLineIcons(current);
        }
        break;
    default:
        break;
    }
}

void DialogTestController::OnDisplayGoal(const DisplayGoalEvent&)
{
    StopAll();
    revealEnded = true;
    DisableDialogModeButtons();
    // Asks the main window, with the lesson as wParam, to show the goal; the goal bit keeps the
    // interrupted step in state.
    platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(Lesson()), 0);
    DisableDialogModeButtons();
    state |= kStateGoal;
}

void DialogTestController::OnDisplayGoalEnd(const DisplayGoalEndEvent&)
{
    StopSound(this);
    RefreshToolbar();
    paused = false; // whatever ran before the dialog starts over, and the button shows it
    // With no step under the goal bit the test starts from its first line; otherwise the bit is
    // cleared and the step resumes.
    if (state == kStateGoal) {
        StartDialogTest();
        return;
    }
    state &= ~kStateGoal;
    Resume();
}

void DialogTestController::OnSelectDialogNo(const SelectDialogNoEvent& event)
{
    const int dialog = event.Value();
    if (!HasDialog(dialog)) {
        return; // its selector button is disabled; nothing to test
    }
    Frame().UncheckPlayButton();
    StopAll();
    revealEnded = true;
    paused = false;
    // A new dialog starts with no failures and plays from its first line.
    failures = 0;
    BuildTestLines(dialog);
    RefreshDialogSelector();
    StartDialogTest();
}

void DialogTestController::OnSelectDialogRole(const SelectDialogRoleEvent& event)
{
    StopAll();
    revealEnded = true;
    RunAgain();
    failures = 0;
    // The role is stored as 0 or 1. The current dialog is kept when the lesson has it, else dialog
    // 1, and the lines are rebuilt for the new parity.
    progressStore->values[progress::kTestRole] = event.Value() != 0 ? 1 : 0;
    const int dialog = HasDialog(DialogNumber()) ? DialogNumber() : 1;
    BuildTestLines(dialog);
    RefreshRoleButton();
    StartDialogTest();
}

void DialogTestController::Leave()
{
    StopAll();
}

int DialogTestController::GetModeId() const
{
    return kModeDialogTest;
}
