/*
 * Runs the key-sentence test over SentenceList. OnStart builds one item per key sentence and plays
 * a ding, and the ding's end starts listening. OnAsrEnd then judges the attempt as a pass or a
 * counted failure. When the result has faded, the test goes to the next open sentence, tries the
 * same sentence again, or asks the closing question once all have passed. The shared state field
 * steers every handler, and retries and m_verdict carry the last attempt from its judgement to its
 * fade.
 */
#include "controllers/KeySentenceTestController.h"

#include <cstdlib>
#include <string>

#include "controllers/AttemptOutcome.h"
#include "controllers/KeySentenceController.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "lists/SentenceList.h"
#include "platform/MessageQueue.h"
#include "platform/Saturating.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char16_t* kTestPassedSound = u"../data/sounds/test_passed.mp3";
// PassedTestText masks its index to 0..3, so this table needs exactly four entries.
constexpr const char16_t* kPraise[] = {u"恭喜你", u"太棒了", u"你真优秀", u"你真牛"};
constexpr int kAnswerYes = 2;
constexpr int kAnswerNo = 3;

} // namespace

bool AllTestSentencesPassed()
{
    for (const SentenceItem& item : SentenceList) {
        if (item.colour != kColourPassed) {
            return false;
        }
    }
    return true;
}

std::u16string PassedTestText(int draw)
{
    // Masking with 3 keeps any draw inside the table; a draw of 6 picks index 2.
    return u" " + std::u16string(kPraise[draw & 3]) + u"，完成100%！";
}

const char16_t* KeySentenceTestController::GetEnglishText(int recordIndex) const
{
    // A missing lesson or an index outside the lesson's key records yields null, and AcceptPass
    // then leaves the item's text as it is.
    if (lessonData == nullptr || recordIndex < 0 || recordIndex >= lessonData->KeySentenceCount()) {
        return nullptr;
    }
    return lessonData->Text(lessonData->keyRecords[recordIndex].english);
}

void KeySentenceTestController::BuildSentenceList()
{
    SentenceList.clear();
    const int count = lessonData != nullptr ? lessonData->KeySentenceCount() : 0;
    for (int index = 0; index < count; ++index) {
        const KeySentenceRecord& record = lessonData->keyRecords[index];
        SentenceItem item;
        // The text field is what the window shows and may be blanked while the learner speaks;
        // english keeps the sentence so ShowSpokenSentenceAgain can restore it. Every item starts
        // at the translation hint.
        item.text = lessonData->Text(record.english);
        item.english = item.text;
        item.hint = lessonData->Text(record.hint);
        item.chinese = lessonData->Text(record.chinese);
        item.hintLevel = kHintTranslation;
        item.recordIndex = index;
        SentenceList.push_back(item);
    }
    current = 0;
    MarkSentenceResult(0);
}

void KeySentenceTestController::PlayDing()
{
    // No ding starts while this controller's clip is still running or when there is no current
    // item, as in a lesson without key sentences; the state then stays as it was.
    if (!soundIdle || CurrentItem() == nullptr) {
        return;
    }
    StopSound(this);
    StopRecognition();
    PlayClip(kDingSound);
    MarkSentenceListening(current);
    // OnPlaySoundEnd sees this state at the ding's end and turns it into listening.
    state = kStateDing;
}

void KeySentenceTestController::StartListening()
{
    // No recording is named: a test attempt leaves none.
    StopRecognition();
    ListenToLesson();
    MarkSentenceListening(current);
    KeySentenceTestWindow().RefreshKeySentenceTestList(current);
    state = kStateListening;
}

void KeySentenceTestController::AdvanceHint(bool keepFirst)
{
    // Only the current item's hint moves, cycling from translation to hint text to the English
    // sentence and back to translation; every other item drops to translation. With keepFirst, a
    // current item at translation stays there.
    for (std::size_t index = 0; index < SentenceList.size(); ++index) {
        SentenceItem& item = SentenceList[index];
        if (static_cast<int>(index) != current) {
            item.hintLevel = kHintTranslation;
        } else if (item.hintLevel == kHintTranslation) {
            item.hintLevel = keepFirst ? kHintTranslation : kHintText;
        } else if (item.hintLevel == kHintText) {
            item.hintLevel = kHintEnglish;
        } else {
            item.hintLevel = kHintTranslation;
        }
    }
}

// Searches from start to the end, then wraps to the items before start. For four items with start
// 2, items 2 and 3 passed and item 0 open, it returns 0; it returns -1 only when every item has
// passed.
int KeySentenceTestController::FindNextOpenSentence(int start) const
{
    const int count = static_cast<int>(SentenceList.size());
    for (int index = start; index < count; ++index) {
        if (SentenceList[static_cast<std::size_t>(index)].colour != kColourPassed) {
            return index;
        }
    }
    for (int index = 0; index < start && index < count; ++index) {
        if (SentenceList[static_cast<std::size_t>(index)].colour != kColourPassed) {
            return index;
        }
    }
    return -1;
}

void KeySentenceTestController::RefreshToolbar()
{
    MainFrameOperations& frame = Frame();
    frame.EnableGoalButton();
    frame.UncheckPlayButton();
    frame.CheckKeySentenceTestButton();
    frame.UncheckKeySentenceButton();
    frame.UncheckDialogTrainingButton();
    frame.UncheckDialogTestButton();
    frame.UncheckFreeParlButton();
}

void KeySentenceTestController::DisableKeySentenceTestModeButtons()
{
    for (int command : {kButtonGoal, kButtonKeySentence, kButtonKeySentenceTest, kButtonDialogTraining,
                        kButtonDialogTest, kButtonFreeParl}) {
        Frame().DisableButton(command);
    }
}

void KeySentenceTestController::StartMicAnimation()
{
    KeySentenceTestWindow().StartMicAnimation(current);
    KeySentenceTestWindow().RestartKeySentenceTestAnimation(current);
}

void KeySentenceTestController::ShowSpokenSentenceAgain()
{
    // A passed sentence that is tested again hides its text while the learner
    // speaks; a step that ends without a verdict must not leave it blank.
    for (SentenceItem& item : SentenceList) {
        item.text = item.english;
    }
}

void KeySentenceTestController::StopAll()
{
    // Called with or without a microphone: a pending no-microphone
    // substitute belongs to the step being ended, not to the next one.
    StopRecognition();
    StopSound(this);
    KeySentenceTestWindow().StopAnimations();
    KeySentenceTestWindow().ClearKeySentenceTestResult();
    // Marking the sound idle here keeps the next PlayDing from being refused because of the
    // stopped clip.
    soundIdle = true;
    ShowSpokenSentenceAgain();
}

void KeySentenceTestController::PauseAll()
{
    StopRecognition();
    StopSound(this);
    KeySentenceTestWindow().PauseEffects();
    soundIdle = true;
    ShowSpokenSentenceAgain();
}

void KeySentenceTestController::OnStart(const StartEvent&)
{
    current = 0;
    state = kStateIdle;
    retries = 0;
    soundIdle = true;
    playId = 0;
    paused = false;
    m_verdict = Verdict::kNone;
    const int lesson = Lesson();

    BuildSentenceList();
    Frame().ShowPage(kModeKeySentenceTest);
    // The test becomes the lesson's last mode, so opening the lesson from the course list comes
    // back here; the start count saturates instead of wrapping.
    progressStore->PerLesson(progress::kLastMode, lesson) = kModeKeySentenceTest;
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kKeySentenceTestStarts, lesson));

    ShowStudyGoalCaption();
    RefreshToolbar();
    PlayDing(); // a lesson without key sentences has nothing to test
}

void KeySentenceTestController::OnPlaySoundEnd(const PlaySoundEndEvent& event)
{
    // Only the end of the clip this controller last started counts. An older clip's end, or a ding
    // end that arrives after listening has begun, changes nothing.
    if (!TakeOwnClipEnd(event.Value())) {
        return;
    }
    if (state == kStateDing) {
        StartListening();
    }
}

void KeySentenceTestController::OnBeginOfSpeech(const BeginOfSpeechEvent&)
{
    StartMicAnimation();
    if (SentenceItem* item = CurrentItem()) {
        // A single space hides the sentence while the learner speaks; StopAll and PauseAll put the
        // English text back.
        item->text = u" ";
    }
}

void KeySentenceTestController::OnAsrEnd(const AsrEndEvent& event)
{
    const AttemptOutcome outcome = JudgeAttempt(event.Value(), [this](const AsrCandidate* candidates, int count) {
        return CurrentSentenceMatches(candidates, count);
    });
    // StopAll restores the hidden text before AcceptPass or CountFailure writes the result. A
    // stopped recognition counts as neither a pass nor a failure and leaves the test stopped.
    StopAll();
    if (outcome == AttemptOutcome::kPassed) {
        AcceptPass();
    } else if (outcome != AttemptOutcome::kStopped) {
        CountFailure();
    }
}

void KeySentenceTestController::AcceptPass()
{
    SentenceItem* item = CurrentItem();
    if (item == nullptr) {
        return;
    }
    // On a pass the shown text becomes the lesson's English sentence. Retries return to zero,
    // which Resume later reads as the sign of a pass.
    MarkTestSentencePassed(current);
    if (const char16_t* english = GetEnglishText(item->recordIndex)) {
        item->text = english;
    }
    KeySentenceTestWindow().SetKeySentenceTestResult(current, item->text, true);
    retries = 0;
    m_verdict = Verdict::kPassed;
    state = kStateResult;
    MarkSentenceResult(current);
}

void KeySentenceTestController::CountFailure()
{
    SentenceItem* item = CurrentItem();
    if (item == nullptr) {
        return;
    }
    retries += 1;
    MarkTestSentenceFailed(current, retries);
    // The third failure in a row (retries 3) moves on without showing a result. Below that the
    // hint grows, but once the English sentence is shown it is kept, because AdvanceHint would
    // wrap it back to translation.
    if (retries >= kFailuresBeforeMovingOn) {
        MoveOn();
        return;
    }
    KeySentenceTestWindow().SetKeySentenceTestResult(current, kTryAgainText, false);
    if (item->hintLevel != kHintEnglish) {
        AdvanceHint(false);
    }
    m_verdict = Verdict::kFailed;
    state = kStateResult;
    MarkSentenceResult(current);
}

void KeySentenceTestController::MoveOn()
{
    // The next sentence in list order, passed or not; no verdict is shown.
    current = current + 1 >= static_cast<int>(SentenceList.size()) ? 0 : current + 1;
    PlayDing();
    retries = 0;
}

void KeySentenceTestController::OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent&)
{
    if (state != kStateResult || paused) {
        return; // the fade of a result that a click, a pause or the goal has ended
    }
    if (m_verdict == Verdict::kPassed) {
        retries = 0;
        // Here the current item has just passed. Unless every item has passed, some item is still
        // open, so FindNextOpenSentence finds one.
        if (AllTestSentencesPassed()) {
            OnTestPassed();
            return;
        }
        current = FindNextOpenSentence(current);
        PlayDing();
        return;
    }
    // A failure below the limit replays the same sentence with its stronger hint; a kNone verdict
    // does nothing.
    if (m_verdict == Verdict::kFailed && retries < kFailuresBeforeMovingOn) {
        PlayDing(); // the same sentence again
    }
}

void KeySentenceTestController::OnTestPassed()
{
    StopAll();
    PlayClip(kTestPassedSound);
    // The low two bits of rand pick one of the four praises.
    const std::u16string text = PassedTestText(std::rand() & 3);
    // The clip keeps playing while the question is up; its end arrives
    // inside the question's loop and finds nothing to do.
    const int reply = Frame().ShowMessageBox(text.c_str());
    StopAll();
    if (reply == kAnswerYes) {
        SwitchMode(GetModeId(), kModeDialogParl);
    } else if (reply == kAnswerNo) {
        SwitchMode(GetModeId(), kModeKeySentence);
    }
}

void KeySentenceTestController::OnStopPlaySound(const StopPlaySoundEvent& event)
{
    const int index = event.Value();
    if (SentenceAt(index) == nullptr) {
        return;
    }
    Frame().UncheckPlayButton();
    const bool wasPaused = paused;
    paused = false;
    // Picking another sentence resets the failure count, while picking the same one keeps it.
    const bool same = index == current;
    if (!same) {
        retries = 0;
    }
    current = index;
    switch (state) {
    case kStateListening:
        if (same) {
            AdvanceHint(false);
            if (!wasPaused) {
                return; // the learner asked for more hint; listening goes on
            }
            // The pause stopped the listening: start the attempt over rather
            // than show "playing" with nothing running.
        }
        StopAll();
        PlayDing();
        break;
    case kStateResult:
        StopAll();
        PlayDing();
        break;
    case kStateDing:
        // The ding is not stopped; its end finds the test listening and is
        // ignored.
        StartListening();
        break;
    default:
        break;
    }
}

void KeySentenceTestController::OnSelectSentence(const SelectSentenceEvent& event)
{
    const int index = event.Value();
    if (SentenceAt(index) == nullptr) {
        return;
    }
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    if (index != current) {
        retries = 0;
    }
    current = index;
    PlayDing();
}

void KeySentenceTestController::OnPauseOrResume(const PauseOrResumeEvent&)
{
    // A second press resumes the step that the pause interrupted.
    if (paused) {
        Resume();
        paused = false;
        return;
    }
    PauseAll();
    PauseSentenceVisual(current);
    Frame().CheckPlayButton();
    paused = true;
}

void KeySentenceTestController::Resume()
{
    KeySentenceTestWindow().StopPointAnimation();
    RefreshToolbar();
    switch (state) {
    case kStateListening:
    case kStateDing:
        PlayDing(); // the attempt starts over with a ding
        break;
    case kStateResult:
        if (const SentenceItem* item = CurrentItem()) {
            // AcceptPass leaves retries at zero and CountFailure at one or more, so retries tells
            // which result to redraw.
            const bool passed = retries == 0;
            KeySentenceTestWindow().SetKeySentenceTestResult(current, passed ? item->text : kTryAgainText, passed);
            MarkSentenceListening(current);
        }
        break;
    default:
        break;
    }
}

void KeySentenceTestController::OnDisplayGoal(const DisplayGoalEvent&)
{
    DisableKeySentenceTestModeButtons();
    StopAll();
    platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(Lesson()), 0);
    DisableKeySentenceTestModeButtons();
    // The step before the dialog is kept under the goal bit, so listening (4) becomes 20, and
    // OnDisplayGoalEnd can clear the bit and resume that step.
    state |= kStateGoal;
}

void KeySentenceTestController::OnDisplayGoalEnd(const DisplayGoalEndEvent&)
{
    StopSound(this);
    // The test runs again after the dialog, paused before or not; the play
    // button shows it, and its next press must pause.
    paused = false;
    // A state equal to kStateGoal alone means the test was idle when the dialog opened, so it
    // starts with a ding instead of resuming.
    if (state == kStateGoal) {
        RefreshToolbar();
        PlayDing();
        return;
    }
    state &= ~kStateGoal;
    Resume();
}

void KeySentenceTestController::Leave()
{
    StopAll();
    // With the state back to idle, a late result fade or ding end finds nothing to continue.
    state = kStateIdle;
}

int KeySentenceTestController::GetModeId() const
{
    return kModeKeySentenceTest;
}
