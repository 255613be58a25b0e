/*
 * Runs the key-sentence practice. The lesson's key sentences become a sorted SentenceList, and
 * each selected sentence goes through its model sound with the text revealed, a ding, listening
 * with a per-sentence wav file named for the recognition front, and a judged result. state holds
 * the step, with kStateGoal or-ed on while the study-goal dialog is up, and OnPlaySoundEnd moves
 * the step on from model to ding to listening. The learner's recording can be played back.
 */
#include "controllers/KeySentenceController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controllers/AttemptOutcome.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "lists/SentenceList.h"
#include "platform/MessageQueue.h"
#include "platform/Paths.h"
#include "platform/Saturating.h"
#include "platform/Text.h"
#include "recognition/RecognitionFront.h"
#include "sound/SoundPlayer.h"

// OnStart and OnSetHint keep this equal to the stored show-Chinese value.
bool ShowKeySentenceChinese = false;

namespace {

std::string UserRecordPath(int lesson, int recordIndex)
{
    // Example: lesson 2 and record 5 give ../Data/user_records/key_sentence_lesson2_sentence5.wav.
    // The record index is the one before sorting, so each file stays with its record.
    char path[259];
    std::snprintf(path, sizeof path, "../Data/user_records/key_sentence_lesson%d_sentence%d.wav", lesson,
                  recordIndex);
    return path;
}

} // namespace

const char16_t* BuildModelSoundPath(int i, IEventHandler* handler)
{
    // Static buffer: each call overwrites the previous result, so callers must use it before the
    // next call. An empty string comes back when there is no such item or no open lesson.
    static char16_t path[260];
    path[0] = u'\0';
    const SentenceItem* item = SentenceAt(i);
    if (item == nullptr || handler->lessonData == nullptr || !handler->lessonData->IsOpen()) {
        return path;
    }
    const KeySentenceRecord& record = handler->lessonData->keyRecords[item->recordIndex];
    const std::u16string full = u"../data/sounds/zel_" +
                                platform::ToUtf16(handler->progressStore->CurrentLesson()) + u"/" +
                                handler->lessonData->Text(record.sound) + u".mp3";
    platform::CopyUtf16(path, 260, full);
    return path;
}

bool MatchSentenceCandidates(const LessonData* lesson, int current, const AsrCandidate* candidates, int count)
{
    const SentenceItem* item = SentenceAt(current);
    // An attempt with no candidates, no item or no open lesson fails; no score check is made here.
    if (item == nullptr || lesson == nullptr || !lesson->IsOpen() || count <= 0) {
        return false;
    }
    const KeySentenceRecord& record = lesson->keyRecords[item->recordIndex];
    // The whole text is compared: a text cut to a buffer could match a
    // candidate that says only its beginning.
    const std::string expected = platform::Utf16ToUtf8(lesson->Text(record.recognition));
    for (int index = 0; index < count; ++index) {
        // Any one candidate equal to the full text passes.
        if (expected == candidates[index].text) {
            return true;
        }
    }
    return false;
}

bool UserRecordExists(int lesson, int recordIndex)
{
    return platform::FileExists(UserRecordPath(lesson, recordIndex));
}

void KeySentenceController::BuildSentenceList()
{
    SentenceList.clear();
    const int count = lessonData != nullptr ? lessonData->KeySentenceCount() : 0;
    // The first record's number is where the renumbering below starts.
    const int first = count > 0 ? lessonData->keyRecords[0].number : 0;
    for (int index = 0; index < count; ++index) {
        const KeySentenceRecord& record = lessonData->keyRecords[index];
        SentenceItem item;
        item.number = record.number;
        item.text = lessonData->Text(record.english);
        item.chinese = lessonData->Text(record.chinese);
        item.msPerChar = record.msPerChar;
        item.recordIndex = index;
        item.sortKey = record.sortKey;
        SentenceList.push_back(item);
    }
    // Example: records numbered 11, 12 and 13 that are sorted into a new order are renumbered 11,
    // 12, 13 in list order, while recordIndex still names each item's record.
    std::sort(SentenceList.begin(), SentenceList.end(), CompareSentenceItems);
    for (std::size_t position = 0; position < SentenceList.size(); ++position) {
        SentenceList[position].number = first + static_cast<int>(position);
    }
    // The list was rebuilt, so the selection goes back to its first item.
    current = 0;
}

void KeySentenceController::PlaySentence()
{
    if (CurrentItem() == nullptr) {
        return; // a lesson without key sentences has nothing to play
    }
    KeySentenceWindow().ScrollToSentence(current);
    KeySentenceWindow().StartTextReveal(current);
    PlayClip(BuildModelSoundPath(current, this));
    MarkSentencePlaying(current);
    UpdateRecordIcon();
    Frame().RefreshKeySentenceList(current);
    // Both flags must turn true again, through the reveal's end and the sound's end, before the
    // ding plays.
    revealEnded = false;
    soundIdle = false;
    state = kStateModel;
}

void KeySentenceController::PlayDing()
{
    // StopAll clears the model's sound and reveal and sets both flags first.
    StopAll();
    PlayClip(kDingSound);
    state = kStateDing;
}

void KeySentenceController::PlayDingIfReady()
{
    // Both the model sound and the reveal must have ended; whichever ends last brings the ding.
    if (soundIdle && revealEnded) {
        PlayDing();
    }
}

void KeySentenceController::StartListening()
{
    const SentenceItem* item = CurrentItem();
    // Without a microphone or a sentence no recording file is named, but listening still starts.
    if (item != nullptr && IsMicrophoneAvailable()) {
        TheRecognitionFront().SetWavFileName(UserRecordPath(Lesson(), item->recordIndex).c_str());
    }
    ListenToLesson();
    MarkSentenceListening(current);
    HighlightSentence(current);
    Frame().RefreshKeySentenceList(current);
    state = kStateListening;
}

void KeySentenceController::PlayUserRecord()
{
    SentenceItem* item = CurrentItem();
    if (item == nullptr) {
        return;
    }
    const std::u16string path = platform::Utf8ToUtf16(UserRecordPath(Lesson(), item->recordIndex));
    PlayClip(path.c_str());
    MarkSentenceRecordPlaying(current);
    // The record button is off while the recording plays; OnPlaySoundEnd turns it back on.
    item->recordButton = kRecordButtonDisabled;
    state = kStateOwnRecording;
}

void KeySentenceController::StartMicAnimation()
{
    if (SentenceItem* item = CurrentItem()) {
        item->colour = kColourActive;
    }
    KeySentenceWindow().StartMicAnimation(current);
    KeySentenceWindow().StartPointAnimation(current);
}

void KeySentenceController::StopAll()
{
    // Called with or without a microphone: a pending no-microphone
    // substitute belongs to the step being ended, not to the next one.
    StopRecognition();
    StopSound(this);
    KeySentenceWindow().StopTextReveal();
    KeySentenceWindow().StopAnimations();
    Frame().ClearKeySentenceResult();
    // Both flags set to true let PlayDingIfReady ding straight after a stop.
    soundIdle = true;
    revealEnded = true;
}

void KeySentenceController::PauseAll()
{
    StopRecognition();
    StopSound(this);
    if (SentenceItem* item = CurrentItem()) {
        item->recordButton = kRecordButtonDisabled;
    }
    KeySentenceWindow().PauseEffects();
    soundIdle = true;
    revealEnded = true;
}

void KeySentenceController::RefreshToolbar()
{
    MainFrameOperations& frame = Frame();
    frame.CheckKeySentenceButton();
    frame.UncheckKeySentenceTestButton();
    frame.UncheckDialogTrainingButton();
    frame.UncheckDialogTestButton();
    frame.UncheckFreeParlButton();
    frame.EnableGoalButton();
    frame.UncheckPlayButton();
    // The show-Chinese button follows the stored setting; any non-zero value counts as on.
    if (progressStore->values[progress::kKeySentenceShowChinese] != 0) {
        frame.CheckShowChineseButton();
    } else {
        frame.UncheckShowChineseButton();
    }
}

// Disabled while the goal dialog is up; both paths of OnDisplayGoalEnd refresh the toolbar again.
void KeySentenceController::DisableKeySentenceModeButtons()
{
    for (int command : {kButtonKeySentence, kButtonKeySentenceTest, kButtonDialogTraining, kButtonDialogTest,
                        kButtonFreeParl, kButtonShowChinese, kButtonGoal}) {
        Frame().DisableButton(command);
    }
}

void KeySentenceController::UpdateRecordIcon()
{
    // The record button is on only when a recording file for this sentence exists.
    if (SentenceItem* item = CurrentItem()) {
        item->recordButton =
            UserRecordExists(Lesson(), item->recordIndex) ? kRecordButtonEnabled : kRecordButtonDisabled;
    }
}

void KeySentenceController::SetRecordIconOn()
{
    if (SentenceItem* item = CurrentItem()) {
        item->recordButton = kRecordButtonEnabled;
    }
}

void KeySentenceController::OnStart(const StartEvent&)
{
    current = 0;
    state = kStateNothing;
    revealEnded = false;
    soundIdle = true;
    playId = 0;
    paused = false;

    const int lesson = Lesson();
    // Stores this mode as the lesson's last one and counts the start, stopping at the maximum
    // instead of wrapping.
    progressStore->PerLesson(progress::kLastMode, lesson) = kModeKeySentence;
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kKeySentenceStarts, lesson));
    ShowKeySentenceChinese = progressStore->values[progress::kKeySentenceShowChinese] != 0;

    BuildSentenceList();
    if (SentenceItem* first = SentenceAt(0)) {
        first->recordButton = kRecordButtonDisabled;
    }
    Frame().ShowPage(kModeKeySentence);
    ShowStudyGoalCaption();
    RefreshToolbar();

    // With a non-zero open count the first sentence plays at once. With zero, the goal dialog
    // comes first, and state is exactly kStateGoal, so the dialog's end plays the current
    // sentence.
    if (progressStore->PerLesson(progress::kOpenCount, lesson) != 0) {
        KeySentenceWindow().SetCurrentSentence(0);
        PlaySentence();
    } else {
        platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(lesson), 0);
        DisableKeySentenceModeButtons();
        state |= kStateGoal;
    }
}

void KeySentenceController::OnDisplayGoal(const DisplayGoalEvent&)
{
    // The buttons are disabled and the step is paused before the dialog is asked for.
    DisableKeySentenceModeButtons();
    PauseAll();
    platform::PostMessage(MainWindow, UM_SHOW_GOAL, static_cast<WPARAM>(Lesson()), 0);
    state |= kStateGoal;
}

void KeySentenceController::OnDisplayGoalEnd(const DisplayGoalEndEvent&)
{
    StopSound(this);
    // Exactly kStateGoal means no step had begun, so the current sentence plays from the start.
    // Otherwise the bit is cleared and Resume restarts the held step, refreshing the toolbar
    // itself.
    if (state == kStateGoal) {
        RefreshToolbar();
        if (SentenceItem* item = CurrentItem()) {
            item->recordButton = kRecordButtonDisabled;
        }
        PlaySentence();
        return;
    }
    state &= ~kStateGoal;
    Resume();
}

void KeySentenceController::OnAnimateSentenceEnd(const AnimateSentenceEndEvent&)
{
    revealEnded = true;
    // The reveal has ended; if the sound is already done, the ding plays now.
    if (soundIdle) {
        PlayDing();
    }
}

void KeySentenceController::OnPlaySoundEnd(const PlaySoundEndEvent& event)
{
    // Ends of clips other than this controller's latest one are ignored.
    if (!TakeOwnClipEnd(event.Value())) {
        return;
    }
    // While the goal dialog is up nothing moves on.
    if ((state & kStateGoal) != 0) {
        return;
    }
    switch (state) {
    case kStateModel:
        PlayDingIfReady();
        break;
    case kStateDing:
        // The ding's end opens the microphone.
        StartListening();
        break;
    case kStateOwnRecording:
        // Playback of the learner's recording has ended, and the record button comes back on.
        MarkSentenceResult(current);
        SetRecordIconOn();
        break;
    default:
        break;
    }
}

void KeySentenceController::OnBeginOfSpeech(const BeginOfSpeechEvent&)
{
    Frame().RefreshKeySentenceList(current);
    StartMicAnimation();
}

void KeySentenceController::OnAsrEnd(const AsrEndEvent& event)
{
    // Everything of the listening step is stopped before the attempt is judged and its result is
    // drawn.
    StopAll();
    const AttemptOutcome outcome = JudgeAttempt(event.Value(), [this](const AsrCandidate* candidates, int count) {
        return CurrentSentenceMatches(candidates, count);
    });
    // A stopped recognition leaves the sentence without a result or a mark.
    if (outcome == AttemptOutcome::kStopped) {
        return;
    }
    const bool passed = outcome == AttemptOutcome::kPassed;
    const SentenceItem* item = CurrentItem();
    if (passed) {
        MarkSentencePassed(current);
    } else {
        MarkSentenceFailed(current);
    }
    // A passed attempt shows the sentence's own text, and a failed one shows the try-again text.
    const char16_t* resultText = passed && item != nullptr ? item->text : kTryAgainText;
    KeySentenceWindow().ShowResultText(current, resultText, passed);
    // A new recording may exist now, so the record button's state is looked up again.
    UpdateRecordIcon();
    MarkSentenceResult(current);
    state = kStateResult;
}

void KeySentenceController::OnSelectSentence(const SelectSentenceEvent& event)
{
    // An index outside the list is ignored, and whatever is running is left untouched.
    if (SentenceAt(event.Value()) == nullptr) {
        return;
    }
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    current = event.Value();
    PlaySentence();
}

void KeySentenceController::OnPlayUserRecord(const PlayUserRecordEvent&)
{
    StopAll();
    Frame().UncheckPlayButton();
    paused = false;
    PlayUserRecord();
}

void KeySentenceController::OnSetHint(const SetHintEvent&)
{
    std::int32_t& showChinese = progressStore->values[progress::kKeySentenceShowChinese];
    // Toggles between 0 and 1, and the list is redrawn with the new setting.
    showChinese = showChinese != 0 ? 0 : 1;
    ShowKeySentenceChinese = showChinese != 0;
    if (ShowKeySentenceChinese) {
        Frame().CheckShowChineseButton();
    } else {
        Frame().UncheckShowChineseButton();
    }
    Frame().RefreshKeySentenceList(current);
}

void KeySentenceController::OnPauseOrResume(const PauseOrResumeEvent&)
{
    // Resume restarts the held step from its beginning rather than continuing it.
    if (paused) {
        Resume();
        paused = false;
        return;
    }
    PauseAll();
    PauseSentenceVisual(current);
    Frame().CheckPlayButton();
    if (SentenceItem* item = CurrentItem()) {
        item->recordButton = kRecordButtonDisabled;
    }
    paused = true;
}

void KeySentenceController::Resume()
{
    // Everything that the pause held is stopped, so each step restarts from its beginning.
    StopAll();
    RefreshToolbar();
    // Model and ding steps replay the sentence; listening and result steps ding and listen again;
    // playback of a recording is asked for again by an event.
    switch (state) {
    case kStateNothing:
    case kStateModel:
    case kStateDing:
        PlaySentence();
        break;
    case kStateListening:
    case kStateResult:
        PlayDingIfReady();
        break;
    case kStateOwnRecording:
        SendPlayUserRecordEvent();
        break;
    default:
        break;
    }
    ResumeSentenceVisual(current);
}

void KeySentenceController::Leave()
{
    StopAll();
}

int KeySentenceController::GetModeId() const
{
    return kModeKeySentence;
}
