/*
 * Checks the sounds shipped with the demo course by decoding them with libmpg123. Each lesson test
 * walks LessonNumbers and opens the built lesson. SoundsOf collects the sound names of its key
 * sentences and of the two alternating dialog speakers, and SoundPath maps each name to an MP3
 * under the data folder. The tests require: every named sound decodes as 16 kHz mono speech of
 * plausible length and loudness; a lesson's sound folder holds no file without a sentence; speaker
 * B's voice is clearly higher than speaker A's; and the shared signal sounds are short and
 * decodable. Each test calls mpg123_init before decoding.
 */
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "DemoCourse.h"
#include "platform/Text.h"

using democourse::BuiltLesson;
using democourse::LessonNumbers;
using democourse::Text;

namespace {

// decoded becomes true only when the stream reached its end with no failure recorded; otherwise
// failure says why.
struct DecodedSound {
    bool decoded = false;
    std::string failure;
    long rate = 0;
    int channels = 0;
    std::vector<short> samples;

    // samples holds every channel's values, so this is the real duration only for mono, which the
    // tests also require.
    double Seconds() const { return rate == 0 ? 0.0 : double(samples.size()) / double(rate); }
    double Peak() const
    {
        int peak = 0;
        for (short sample : samples) {
            peak = std::max(peak, std::abs(int(sample)));
        }
        // Largest absolute sample as a fraction of full scale: -32768 gives exactly 1.0, and a
        // peak of 9830 gives 0.3.
        return peak / 32768.0;
    }
};

// Decodes a whole MP3 the way the program's clip decoder does: libmpg123,
// 16-bit output.
DecodedSound Decode(const std::filesystem::path& path)
{
    DecodedSound sound;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        sound.failure = "no decoder";
        return sound;
    }
    int encoding = 0;
    // getformat after open reports the stream's rate, channel count and sample encoding.
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &sound.rate, &sound.channels, &encoding) != MPG123_OK) {
        sound.failure = mpg123_strerror(handle);
        mpg123_delete(handle);
        return sound;
    }
    // Decoding continues after this, but decoded stays false because failure is no longer empty.
    if (encoding != MPG123_ENC_SIGNED_16) {
        sound.failure = "unexpected sample encoding";
    }
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        // done counts bytes, so done / 2 samples are appended; this also runs on the read that
        // reports MPG123_DONE, so its last samples are kept.
        const auto* samples = reinterpret_cast<const short*>(buffer.data());
        sound.samples.insert(sound.samples.end(), samples, samples + done / sizeof(short));
        if (result == MPG123_DONE) {
            sound.decoded = sound.failure.empty();
            break;
        }
        // A format change is tolerated since the format was read already; any other result stops
        // with the library's message and decoded false.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            sound.failure = mpg123_strerror(handle);
            break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return sound;
}

// Median pitch of the voiced frames, by normalised autocorrelation over the
// range of speaking voices (70 to 400 Hz). 0 when no frame is voiced.
double MedianPitch(const DecodedSound& sound)
{
    // At 16000 Hz a frame is 640 samples (40 ms), and lags run from 40 samples (400 Hz) to 228
    // samples (about 70 Hz).
    const int frame = int(sound.rate / 25);
    const int shortestLag = int(sound.rate / 400);
    const int longestLag = int(sound.rate / 70);
    // A frame counts only when its RMS reaches a tenth of the file's peak, so pauses and quiet
    // noise give no pitch.
    const double loudEnough = 0.1 * sound.Peak() * 32768.0;
    std::vector<double> pitches;
    // Frames overlap by half, and the loop stops while frame + longestLag samples still remain, so
    // x[i + lag] stays inside the samples.
    for (std::size_t start = 0; start + frame + longestLag < sound.samples.size(); start += frame / 2) {
        const short* x = sound.samples.data() + start;
        double energy = 0;
        for (int i = 0; i < frame; ++i) {
            energy += double(x[i]) * x[i];
        }
        if (std::sqrt(energy / frame) < loudEnough) {
            continue;
        }
        double best = 0;
        int bestLag = 0;
        for (int lag = shortestLag; lag <= longestLag; ++lag) {
            double product = 0;
            double shifted = 0;
            for (int i = 0; i < frame; ++i) {
                product += double(x[i]) * x[i + lag];
                shifted += double(x[i + lag]) * x[i + lag];
            }
            // The correlation lies between -1 and 1; the added 1.0 keeps the division finite when
            // the shifted window is silent.
            const double correlation = product / std::sqrt(energy * shifted + 1.0);
            if (correlation > best) {
                best = correlation;
                bestLag = lag;
            }
        }
        // Only clearly periodic frames count. The pitch is rate / lag, so a best lag of 80 at 16
        // kHz gives 200 Hz.
        if (best > 0.6) {
            pitches.push_back(double(sound.rate) / bestLag);
        }
    }
    if (pitches.empty()) {
        return 0;
    }
    // nth_element places the element at size / 2 without a full sort; for an even count that is
    // the upper middle value, with no averaging.
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

std::filesystem::path SoundPath(int lesson, const std::u16string& name)
{
    // Sounds lie in sounds/zel_N/<name>.mp3; the name is stored as UTF-16 in the lesson and
    // converted to UTF-8 for the path.
    return democourse::kDataFolder / "sounds" / ("zel_" + std::to_string(lesson)) /
           (platform::Utf16ToUtf8(name) + ".mp3");
}

void ExpectSpeech(const std::filesystem::path& path)
{
    const DecodedSound sound = Decode(path);
    // ASSERT leaves only this helper, so the remaining checks of a file that fails to decode are
    // skipped while the caller goes on.
    ASSERT_TRUE(sound.decoded) << path << ": " << sound.failure;
    EXPECT_EQ(sound.rate, 16000) << path;
    EXPECT_EQ(sound.channels, 1) << path;
    EXPECT_GT(sound.Seconds(), 0.5) << path;
    EXPECT_LT(sound.Seconds(), 10.0) << path;
    EXPECT_GT(sound.Peak(), 0.3) << path << " is (nearly) silent";
}

// The sounds of one lesson by the line records that name them.
struct LessonSounds {
    std::vector<std::u16string> keySentences;
    std::vector<std::u16string> speakerA;
    std::vector<std::u16string> speakerB;
};

LessonSounds SoundsOf(const LessonData& data)
{
    LessonSounds sounds;
    for (int index = 0; index < data.KeySentenceCount(); ++index) {
        // Records hold text positions, not strings; Text reads the sound name stored at that
        // position.
        sounds.keySentences.push_back(Text(data, data.keyRecords[index].sound));
    }
    for (int dialog = 1; dialog <= data.dialogCount; ++dialog) {
        int position = 0;
        // A dialog's lines run from FirstLineOfDialog up to the record whose english equals
        // kDialogEndMarker.
        for (int record = data.FirstLineOfDialog(dialog); data.lineRecords[record].english != kDialogEndMarker;
             ++record, ++position) {
            // position restarts at 0 for each dialog and lines alternate starting with A, so even
            // positions are speaker A and odd ones speaker B.
            auto& speaker = position % 2 == 0 ? sounds.speakerA : sounds.speakerB;
            speaker.push_back(Text(data, data.lineRecords[record].sound));
        }
    }
    return sounds;
}

} // namespace

TEST(DemoCourseSounds, EveryKeySentenceAndDialogLineHasASoundThatDecodes)
{
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    for (int lesson : LessonNumbers()) {
        BuiltLesson built(lesson);
        ASSERT_EQ(built.loadResult, LessonLoadResult::Ok) << lesson;
        const LessonSounds sounds = SoundsOf(built.data);
        // Holds every named sound's full path, built the same way the folder scan below builds its
        // entries, so the two compare equal.
        std::set<std::filesystem::path> named;
        for (const auto* group : {&sounds.keySentences, &sounds.speakerA, &sounds.speakerB}) {
            for (const std::u16string& name : *group) {
                named.insert(SoundPath(lesson, name));
                ExpectSpeech(SoundPath(lesson, name));
            }
        }
        // Nothing else lies in the lesson's folder: a sound left from an
        // earlier version of the source would be shipped for nothing.
        for (const auto& entry : std::filesystem::directory_iterator(
                 democourse::kDataFolder / "sounds" / ("zel_" + std::to_string(lesson)))) {
            // directory_iterator joins the folder and the file name as SoundPath does, so a
            // sentence's sound is found in named.
            EXPECT_TRUE(named.contains(entry.path())) << entry.path() << " belongs to no sentence";
        }
    }
}

TEST(DemoCourseSounds, TheTwoSpeakersOfTheDialogsHaveClearlyDifferentVoices)
{
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    for (int lesson : LessonNumbers()) {
        BuiltLesson built(lesson);
        ASSERT_EQ(built.loadResult, LessonLoadResult::Ok) << lesson;
        const LessonSounds sounds = SoundsOf(built.data);
        // Averages the per-file median pitches; a file with no voiced frame adds 0 and lowers the
        // average, and an empty list gives 0.
        auto averagePitch = [&](const std::vector<std::u16string>& names) {
            double sum = 0;
            for (const std::u16string& name : names) {
                sum += MedianPitch(Decode(SoundPath(lesson, name)));
            }
            return names.empty() ? 0.0 : sum / double(names.size());
        };
        const double pitchA = averagePitch(sounds.speakerA);
        const double pitchB = averagePitch(sounds.speakerB);
        // Above 70 Hz shows that speaker A's voice was detected at all.
        EXPECT_GT(pitchA, 70.0) << "lesson " << lesson;
        // B must be at least 40% higher: with A at 120 Hz, B needs more than 168 Hz.
        EXPECT_GT(pitchB, pitchA * 1.4) << "lesson " << lesson << ": A at " << pitchA << " Hz, B at " << pitchB
                                        << " Hz";
    }
}

TEST(DemoCourseSounds, SignalSoundsAreShortAndDecode)
{
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    // Signal sounds lie directly in the sounds folder, shared by every lesson, and must last
    // between 0.3 and 2 seconds.
    for (const char* name : {"ding.mp3", "test_passed.mp3"}) {
        const DecodedSound sound = Decode(democourse::kDataFolder / "sounds" / name);
        ASSERT_TRUE(sound.decoded) << name << ": " << sound.failure;
        EXPECT_EQ(sound.rate, 16000) << name;
        EXPECT_EQ(sound.channels, 1) << name;
        EXPECT_GT(sound.Seconds(), 0.3) << name;
        EXPECT_LT(sound.Seconds(), 2.0) << name;
        EXPECT_GT(sound.Peak(), 0.3) << name;
    }
}
