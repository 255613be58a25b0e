/*
 * Gathers the speech side's file troubles into the learner file notices and shows them all in one
 * box.
 */
#include "app/LearnerFileNoticeBox.h"

#include "data/LearnerFileNotices.h"
#include "events/EventRoad.h"
#include "platform/MessageBox.h"
#include "recognition/SpeechFileNotices.h"

void ShowLearnerFileNotices()
{
    // Runs first so that its notices are taken too.
    NoteSpeechFileTroubles();
    const std::u16string text = TakeLearnerFileNotices();
    if (!text.empty()) {
        platform::ShowSystemMessageBox(MainWindow, text, u"Quorvellan", platform::MB_OK | platform::MB_ICONWARNING);
    }
}
