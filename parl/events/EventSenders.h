/*
 * Declares the entry points through which windows, timers and worker messages reach the mode
 * controller, so callers need not know which controller is active.
 */
#pragma once

// Senders: each builds its event and calls the current controller's
// operation for it at once, unless its guard drops it. GUI thread only.
void SendIntroductionEndEvent();
// index is zero-based; the controller receives index + 1.
void SendSelectCourseEvent(int index);
void SendDisplayGoalEvent();
void SendDisplayGoalEndEvent();
void SendAnimateSentenceEndFromKeySentenceWnd();
void SendAnimateSentenceEndFromDialogWnd();
void SendAnimateSentenceEndFromFreeParlWnd();
void SendPlaySoundEndEvent(int playId);
// micEvent is a microphone event code; only kMicBeginOfSpeech is forwarded.
void SendBeginOfSpeechEvent(int micEvent);
void SendAsrEndEvent(int message);
void SendSelectSentenceEvent(int line);
void SendChangeHintEvent(int line);
void SendStopPlaySoundEvent(int line);
void SendFeedbackEvent();
void SendGoNavigationEvent();
void SendOpenWebHomePageEvent();
void SendGoKeySentenceModeEvent();
void SendGoDialogParlModeEvent();
void SendGoFreeParlModeEvent();
void SendSelectDialogNoEvent(int dialogNumber);
// Takes no argument: the role comes from the stored progress value for the test role.
void SendSelectDialogRoleEvent();
void SendSetHintEvent();
void SendGoKeySentenceTestEvent();
void SendGoDialogTestEvent();
void SendPauseOrResumeEvent();
void SendPlayAsrResultAnimationEndFromKeySentenceWnd();
void SendPlayAsrResultAnimationEndFromKeySentenceTestWnd();
void SendPlayAsrResultAnimationEndFromDialogTrainingWnd();
void SendPlayAsrResultAnimationEndFromDialogTestWnd();
void SendPlayAsrResultAnimationEndFromFreeParlWnd();
void SendPlayUserRecordEvent();
