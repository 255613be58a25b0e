/*
 * Drains the recognition front's queue of file notices and hands each, by its kind, to the
 * learner-file notes for the speaker profile or the recordings. Kinds it does not know are
 * dropped.
 */
#include "recognition/SpeechFileNotices.h"

#include "data/LearnerFileNotices.h"
#include "recognition/RecognitionFront.h"

namespace {

void NoteOne(const tagFileNotice& notice)
{
    switch (notice.kind) {
    case FileNoticeProfileDamaged:
        NoteDamagedFileKeptAside(LearnerFile::SpeakerProfile, notice.path, false);
        break;
    case FileNoticeProfileLeftDamaged:
        NoteDamagedFileLeftInPlace(LearnerFile::SpeakerProfile, notice.path, notice.error);
        break;
    case FileNoticeProfileUnreadable:
        NoteFileUnreadable(LearnerFile::SpeakerProfile, notice.path, notice.error);
        break;
    case FileNoticeProfileNotSaved:
        NoteFileNotWritable(LearnerFile::SpeakerProfile, notice.path, notice.error);
        break;
    case FileNoticeRecordingNotSaved:
        NoteFileNotWritable(LearnerFile::Recordings, notice.path, notice.error);
        break;
    default:
        break;
    }
}

} // namespace

void NoteSpeechFileTroubles()
{
    tagFileNotice notice{};
    while (TheRecognitionFront().TakeFileNotice(notice)) {
        // The path is terminated in the last byte, in case the front filled the buffer to its end.
        notice.path[sizeof notice.path - 1] = '\0';
        NoteOne(notice);
    }
}
