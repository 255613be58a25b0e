/*
 * Runs the free-dialog conversation as a state machine driven by page and sound events. PlayLine
 * says a line as the partner. When both its sound and its word reveal have ended, PlayDing plays
 * the ding, and the ding's end leads to StartListening. OnAsrEnd then judges the answer against
 * every line of the lesson. The handlers share state, current, retries and playId: playId ties
 * each sound end to the latest sound, and kStateGoal is or-ed onto the step while the study-goal
 * dialog is up, so that sound ends are ignored until OnDisplayGoalEnd restarts or resumes the
 * step.
 */
#include "controllers/FreeParlController.h"

#include <cstdio>
#include <string>

#include "controllers/FreeParlLines.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "lists/FreeParlDisplayState.h"
#include "platform/MessageQueue.h"
#include "platform/Saturating.h"
#include "platform/Text.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char16_t* kDingPath = u"../data/sounds/ding.mp3";
constexpr const char16_t* kTryAgain = u"Sorry, please try again!";

} // namespace

void DisableFreeParlModeButtons()
{
    for (int command : {kButtonKeySentence, kButtonKeySentenceTest, kButtonDialogTraining, kButtonDialogTest,
                        kButtonFreeParl, kButtonGoal, kButtonHint, kButtonPlayPause}) {
        Frame().DisableButton(command);
    }
}

int FreeParlController::Lesson() const
{
    return progressStore->CurrentLesson();
}

bool FreeParlController::HintWanted() const
{
    // Only the stored value 1 counts as on; OnSetHint writes 0 or 1.
    return progressStore->values[progress::kFreeDialogHint] == 1;
}

int FreeParlController::PreviousLine() const
{
    // -1 when the lesson has no lines; English() then yields null for it.
    return FreeParlLines(lessonData).Previous(current);
}

bool FreeParlController::MatchLines(const AsrCandidate* candidates, int count)
{
    const FreeParlLines lines(lessonData);
    const int records = lines.RecordCount();
    // Candidates are taken in the order given, and each one is tried against every record before
    // the next candidate is looked at, so the first candidate that matches decides.
    for (int index = 0; index < count; ++index) {
        const AsrCandidate& candidate = candidates[index];
        if (candidate.score < kMinimumMatchScore) {
            continue;
        }
        for (int step = 0; step < records; ++step) {
            // Example: with 5 records and current 3, the lines tried are 3, 4, 0, 1, 2; end
            // markers fail inside LineMatches.
            const int line = (current + step) % records;
            if (LineMatches(lessonData, line, candidate.text)) {
                current = line;
                return true;
            }
        }
    }
    return false;
}

void FreeParlController::ShowLineTexts()
{
    const FreeParlLines lines(lessonData);
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphone;
    // The partner's line is revealed word by word, while the learner's side shows the line before
    // it in the conversation.
    FreeParlDisplay.partnerText = lines.English(current);
    FreeParlDisplay.partnerTextComplete = 0;
    FreeParlWindow().StartWordReveal(FreeParlDisplay.partnerText);
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    FreeParlDisplay.learnerText = lines.English(PreviousLine());
}

void FreeParlController::PlayLine()
{
    const FreeParlLines lines(lessonData);
    if (!lines.IsLine(current)) {
        return; // a lesson without dialog lines has nothing to say
    }
    // Whoever says line `current`, the learner answers the line after it.
    retries = 0;
    ShowLineTexts();
    // A fresh id for every sound; OnPlaySoundEnd ignores a sound end whose value is not this id.
    playId = ++PlayCounter;
    // IsLine was checked above, so SoundName is not null here; lesson 3 gives a path under
    // ../data/sounds/zel_3/.
    const std::u16string path = u"../data/sounds/zel_" + platform::ToUtf16(Lesson()) + u"/" +
                                lines.SoundName(current) + u".mp3";
    PlaySoundFile(path.c_str(), this, playId);
    // The ding waits for this to turn true in OnAnimateSentenceEnd.
    revealEnded = false;
    state = kStatePartner;
}

void FreeParlController::AdvanceAndPlay()
{
    // Next wraps from the last line to the first, so the conversation never runs out of lines.
    current = FreeParlLines(lessonData).Next(current);
    PlayLine();
}

void FreeParlController::PlayDing()
{
    // A ding that replaces a ding leads where the first one did.
    if (state != kStateDing) {
        // Only ReplayPartnerLine reads this: after a partner line `current` is still that line,
        // while after listening or a result it is the learner's line.
        m_dingFollowsPartnerLine = state == kStatePartner || state == kStateNothing;
    }
    // The ding cuts off whatever sound or recognition is running.
    StopSound(this);
    StopRecognition();
    playId = ++PlayCounter;
    PlaySoundFile(kDingPath, this, playId);
    state = kStateDing;
}

void FreeParlController::PlayDingIfReady()
{
    // All three are needed: the partner's sound has ended, its words are all shown, and there is a
    // line to listen for. StopAll sets the first two, so handlers that call it first can ding at
    // once.
    if (soundIdle && revealEnded && FreeParlLines(lessonData).IsLine(current)) {
        PlayDing();
    }
}

void FreeParlController::StartHint(const char16_t* text)
{
    // A null text (no line) shows no hint.
    if (text != nullptr) {
        FreeParlWindow().StartHintFade(text);
    }
}

void FreeParlController::SetListeningTexts()
{
    const FreeParlLines lines(lessonData);
    // The partner's side now shows its finished line, greyed; the learner's side shows the
    // expected line, which the hint fades in when wanted.
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphoneGrey;
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.partnerText = lines.English(PreviousLine());
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophone;
    FreeParlDisplay.learnerText = lines.English(current);
    if (HintWanted()) {
        StartHint(FreeParlDisplay.learnerText);
    }
}

void FreeParlController::StartListening()
{
    if (!FreeParlLines(lessonData).IsLine(current)) {
        return;
    }
    // No recording file is named: the front's file name serves one
    // recognition only, so free-dialog attempts leave no recordings.
    char context[32];
    // "zel_" plus any int is at most 15 characters, well inside the 32 bytes.
    std::snprintf(context, sizeof context, "zel_%d", Lesson());
    StartRecognition(context);
    SetListeningTexts();
    state = kStateListening;
}

void FreeParlController::AdvanceAndListen()
{
    current = FreeParlLines(lessonData).Next(current);
    StartListening();
}

void FreeParlController::ReplayPartnerLine()
{
    // Example: in kStateDing after a partner line, `current` is that line and is said again; in a
    // ding after a failed attempt, `current` is the learner's line, so the partner line before it
    // is said.
    const bool partnerIsCurrent = state == kStatePartner || (state == kStateDing && m_dingFollowsPartnerLine);
    if (partnerIsCurrent) {
        PlayLine();
    } else if (state == kStateListening || state == kStateResult || state == kStateDing) {
        // Stepping back makes the partner say the line that leads to the learner's line; PlayLine
        // also sets retries back to 0.
        current = PreviousLine();
        PlayLine();
    }
}

void FreeParlController::StopAll()
{
    FreeParlPage& page = FreeParlWindow();
    page.StopWordReveal();
    page.ResetFreeParlHint();
    // Called with or without a microphone: a pending no-microphone
    // substitute belongs to the step being ended, not to the next one.
    StopRecognition();
    StopSound(this);
    page.ClearFreeParlResult();
    page.StopMicAnimation();
    page.StopPointAnimation();
    // Nothing is left playing or revealing, so both waits count as done.
    soundIdle = true;
    revealEnded = true;
}

void FreeParlController::PauseAll()
{
    FreeParlPage& page = FreeParlWindow();
    page.HoldWordReveal();
    page.HoldHintFade();
    StopRecognition();
    StopSound(this);
    page.HoldFreeParlResult();
    page.HoldAnimations();
}

void FreeParlController::RefreshToolbar()
{
    MainFrameOperations& frame = Frame();
    // Only the free-dialog button is checked, the goal button is enabled, and the hint button
    // follows the stored setting.
    frame.EnableGoalButton();
    frame.UncheckPlayButton();
    frame.CheckFreeParlButton();
    frame.UncheckKeySentenceButton();
    frame.UncheckDialogTrainingButton();
    frame.UncheckKeySentenceTestButton();
    frame.UncheckDialogTestButton();
    if (HintWanted()) {
        frame.CheckHintButton();
    } else {
        frame.UncheckHintButton();
    }
}

void FreeParlController::OnStart(const StartEvent&)
{
    const FreeParlLines lines(lessonData);
    revealEnded = true;
    soundIdle = true;
    // A lesson without lines keeps current at 0; PlayLine then plays nothing and the state stays
    // kStateNothing.
    current = lines.HasLines() ? lines.First() : 0;
    state = kStateNothing;
    retries = 0;
    playId = 0;
    paused = false;
    m_lastOutcome = AttemptOutcome::kNoResult;
    m_dingFollowsPartnerLine = true;

    const int lesson = Lesson();
    // Records this mode as the lesson's last one and counts the start; the count stops at its
    // maximum instead of wrapping.
    progressStore->PerLesson(progress::kLastMode, lesson) = kModeFreeParl;
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kFreeDialogStarts, lesson));
    FreeParlDisplay.showHint = HintWanted();
    Frame().ShowPage(kModeFreeParl);
    ShowStudyGoalCaption();
    RefreshToolbar();
    PlayLine();
}

void FreeParlController::OnAnimateSentenceEnd(const AnimateSentenceEndEvent&)
{
    revealEnded = true;
    // The ding waits for whichever of the reveal and the partner's sound ends last; this is the
    // reveal's side.
    if (state == kStatePartner && soundIdle) {
        PlayDing();
    }
}

void FreeParlController::OnPlaySoundEnd(const PlaySoundEndEvent& event)
{
    if (event.Value() != playId) {
        return;
    }
    soundIdle = true;
    // While the goal dialog is up nothing moves on; OnDisplayGoalEnd decides what runs next.
    if ((state & kStateGoal) != 0) {
        return;
    }
    if (state == kStatePartner) {
        PlayDingIfReady();
    } else if (state == kStateDing) {
        // Example: after the partner's line retries is 0, so the ding moves on to the learner's
        // line; after one or two failures the learner tries the same line again; with 3 or more
        // the program says the line.
        if (retries == 0) {
            AdvanceAndListen();
        } else if (retries < kRetriesBeforeTheProgramSaysIt) {
            StartListening();
        } else {
            PlayLine();
        }
    }
}

void FreeParlController::OnBeginOfSpeech(const BeginOfSpeechEvent&)
{
    FreeParlWindow().RestartFreeParlAnimation();
    FreeParlWindow().RestartPointAnimation();
}

void FreeParlController::ShowFailureOrSayTheLine()
{
    // Example: the third failed attempt makes retries 3, so the partner says the expected line
    // itself. PlayLine then sets retries to 0, so the ding after it moves on to the next line.
    if (retries >= kRetriesBeforeTheProgramSaysIt) {
        PlayLine(); // the program says the expected line itself
        return;
    }
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    state = kStateResult;
    FreeParlWindow().SetFreeParlResult(kTryAgain, false);
}

void FreeParlController::OnAsrEnd(const AsrEndEvent& event)
{
    // MatchLines may move `current` to any line of the lesson when a candidate matches.
    const AttemptOutcome outcome = JudgeAttempt(event.Value(), [this](const AsrCandidate* candidates, int count) {
        return MatchLines(candidates, count);
    });
    // Whatever the outcome, the step's sound, recognition and effects are cleared before a result
    // is shown.
    StopAll();
    if (outcome == AttemptOutcome::kStopped) {
        return; // nothing was said: no failure to show, none to count
    }
    m_lastOutcome = outcome;
    if (outcome != AttemptOutcome::kPassed) {
        // A time-out or an engine error fails like a wrong line, and every
        // failure counted is one the learner sees.
        retries += 1;
        ShowFailureOrSayTheLine();
        return;
    }
    retries = 0;
    // `current` is now the line the learner said, whichever it was, and it is shown as passed.
    FreeParlDisplay.learnerText = FreeParlLines(lessonData).English(current);
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    state = kStateResult;
    FreeParlWindow().ResetFreeParlHint();
    FreeParlWindow().SetFreeParlResult(FreeParlDisplay.learnerText, true);
}

void FreeParlController::OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent&)
{
    if (state != kStateResult || paused) {
        return; // the fade of a result that a click, a pause or the goal has ended
    }
    FreeParlWindow().ClearFreeParlResult();
    // The outcome of the attempt whose result has faded: reading the front's
    // record again would judge a no-microphone substitute by the last real
    // recognition. A pass has made `current` the line the learner said.
    if (m_lastOutcome == AttemptOutcome::kPassed) {
        retries = 0;
        // After a pass, the partner answers with the line after the one that was said.
        AdvanceAndPlay();
    } else if (retries < kRetriesBeforeTheProgramSaysIt) {
        // A failure with attempts left: ding, then listen for the same line again.
        PlayDingIfReady();
    } else {
        PlayLine();
    }
}

void FreeParlController::OnSelectSentence(const SelectSentenceEvent& event)
{
    // Any click ends a pause, and the play button is shown unpressed again.
    paused = false;
    Frame().UncheckPlayButton();
    StopAll();
    // Value 0 replays the partner's line and value 1 goes back to listening by way of the ding;
    // other values only stop.
    if (event.Value() == 0) {
        ReplayPartnerLine();
    } else if (event.Value() == 1) {
        PlayDingIfReady();
    }
}

void FreeParlController::OnStopPlaySound(const StopPlaySoundEvent& event)
{
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    // Before the first line has started, or with the goal bit set, nothing restarts.
    if (state != kStatePartner && state != kStateListening && state != kStateResult && state != kStateDing) {
        return;
    }
    if (event.Value() == 0) {
        ReplayPartnerLine();
    } else {
        PlayDingIfReady();
    }
}

void FreeParlController::OnPauseOrResume(const PauseOrResumeEvent&)
{
    // Pausing holds the page as it is and greys both icons. Resuming does not continue from where
    // it was held but restarts the step through Resume.
    if (!paused) {
        PauseAll();
        Frame().CheckPlayButton();
        FreeParlDisplay.partnerIcon = kFreeParlIconEarphoneGrey;
        FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
        FreeParlWindow().StopMicAnimation();
        paused = true;
        return;
    }
    StopAll();
    Resume();
    Frame().UncheckPlayButton();
    FreeParlWindow().ResetFreeParlHint();
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphone;
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    paused = false;
}

void FreeParlController::Resume()
{
    // Each step restarts from its beginning; kStateNothing and states with the goal bit do nothing
    // here.
    switch (state) {
    case kStatePartner:
        PlayLine();
        break;
    case kStateListening:
        // Listening restarts with the partner line that leads to it.
        current = PreviousLine();
        PlayLine();
        break;
    case kStateResult:
        // retries is 0 only after a pass, since each failure that is shown has raised it.
        if (retries == 0) {
            FreeParlWindow().SetFreeParlResult(FreeParlDisplay.learnerText, true);
        } else {
            FreeParlWindow().SetFreeParlResult(kTryAgain, false);
        }
        break;
    case kStateDing:
        // The state is already kStateDing, so PlayDing keeps m_dingFollowsPartnerLine.
        PlayDingIfReady();
        break;
    default:
        break;
    }
}

void FreeParlController::OnSetHint(const SetHintEvent&)
{
    // Toggles the stored setting between 0 and 1; any hint that is fading in is reset either way.
    std::int32_t& hint = progressStore->values[progress::kFreeDialogHint];
    FreeParlWindow().ResetFreeParlHint();
    if (hint == 1) {
        FreeParlDisplay.showHint = false;
        hint = 0;
        Frame().UncheckHintButton();
        return;
    }
    FreeParlDisplay.showHint = true;
    hint = 1;
    Frame().CheckHintButton();
    const FreeParlLines lines(lessonData);
    if (state == kStatePartner) {
        // While the partner speaks, the hint is for the line the learner will answer with, the one
        // after `current`.
        StartHint(lines.English(lines.Next(current)));
    } else if (state == kStateListening || state == kStateResult) {
        StartHint(lines.English(current));
    }
}

void FreeParlController::OnDisplayGoal(const DisplayGoalEvent&)
{
    PauseAll();
    soundIdle = true;
    revealEnded = true;
    FreeParlWindow().StopWordReveal();
    // The lesson number travels as the message's wParam.
    platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(Lesson()), 0);
    DisableFreeParlModeButtons();
    // The goal bit keeps OnPlaySoundEnd from moving on while the dialog is up; for example,
    // kStatePartner 4 becomes 68.
    state |= kStateGoal;
}

void FreeParlController::OnDisplayGoalEnd(const DisplayGoalEndEvent&)
{
    // The dialog held the page as it stood, animation frames too; the step
    // starts over on a page where nothing of it is left running or frozen.
    StopAll();
    RefreshToolbar();
    paused = false; // whatever ran before the dialog starts over, and the button shows it
    // When only the goal bit is set, no step was running (kStateNothing), so the conversation
    // starts with `current`.
    if (state == kStateGoal) {
        PlayLine();
        return;
    }
    // Example: 68 clears back to 4, and Resume says the partner's line again.
    state &= ~kStateGoal;
    Resume();
}

void FreeParlController::Leave()
{
    StopAll();
    FreeParlDisplay.ClearAllButHint();
}

int FreeParlController::GetModeId() const
{
    return kModeFreeParl;
}
