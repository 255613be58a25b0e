/*
 * Drives the provider's create, set-context and close entry points against the scripted engine and
 * capture device, and checks the recorded call log for the order in which the engine chain is
 * built and released. It also checks how a failure at any step tears everything down and leaves
 * later calls answering at once. It covers how the speaker profile in the release folder is read
 * at creation and written back at close. Each test starts from the fixture's fresh doubles and
 * installation tree, and CreateQuietly empties the call log so that a test sees only the calls of
 * its own step. File troubles are read through TakeFileNotices, which drains the provider's
 * notices oldest first.
 */
#include <cerrno>
#include <filesystem>
#include <functional>

#include "ChildProcess.h"
#include "ProviderFixture.h"
#include "ProviderState.h"

using namespace scripted;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// The exact call log of a successful Create with the fixture's arguments, in order. The 10000,
// 2000 and 60000 passed to _rp_Create reappear as the third, fourth and fifth lh_ConfigSetParam
// values. The chain is wired source to fx and fx to rec before it is configured. The capture
// device is opened last, with the 16000 of the sample type created earlier. With no profile file,
// the speaker profile entry reads "none".
const std::vector<std::string> kCreationCalls = {
    "ph_CreateWin32PrivateHeap",
    "lh_InitBase",
    "lh_InitAsr",
    "lh_CreateStreamLogger base",
    "lh_CreateStreamLogger asr",
    "lh_CreateAcMod acoustic model",
    "lh_CreateAudioSource",
    "lh_CreateFx",
    "lh_CreateRec",
    "lh_AcModBorrowInfo",
    "lh_ProducerSetConsumer source->fx",
    "lh_ProducerSetConsumer fx->rec",
    "lh_FxConfigure",
    "lh_CreateAudioTypeSamples 16000",
    "lh_AudioTypeGetFrameSize",
    "lh_AudioSourceSetAudioType",
    "lh_ObjClose object",
    "lh_AcModSetSpeakerProfile none",
    "lh_ConfigSetParam rec 0x32D9B8FB=0",
    "lh_ConfigSetParam fx 0x2B7CEBF1=1",
    "lh_ConfigSetParam fx 0x2B7D4F1A=10000",
    "lh_ConfigSetParam fx 0x2B7D5131=2000",
    "lh_ConfigSetParam source 0x2AB8D7DE=60000",
    "lh_ConfigSetParam fx 0x2B7D045F=32767",
    "lh_ConfigSetParam fx 0x2B7CFFC2=0",
    "audioin_OpenEx -1 16000 60 320",
};

// The last three entries of every teardown, compared by name only. The full entries carry
// arguments, as "lh_ComponentTerminate asr" and "base" in the close test show.
const std::vector<std::string> kTeardownCalls = {
    "lh_ComponentTerminate",
    "lh_ComponentTerminate",
    "ph_CloseWin32PrivateHeap",
};

// Keeps the text up to the first space. With no space, find returns npos and substr keeps the
// whole call.
std::string CallName(const std::string& call)
{
    return call.substr(0, call.find(' '));
}

} // namespace

// Standard output is captured only around Create, so the log redirect message can be checked. The
// log file itself must land in the release folder of the tree.
TEST_F(ProviderFixture, CreateBuildsTheChainInOrderAndOpensTheCaptureDeviceLast)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Create(), RP_OK);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Calls(), kCreationCalls);
    EXPECT_NE(output.find("Log redirected to the file: streamlogger_basic.log\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(tree.Release() / "streamlogger_basic.log"));
}

// A second Create answers RP_ALREADY_CREATED without any engine call, so the log keeps the length
// the first one left.
TEST_F(ProviderFixture, CreateTwiceAnswersOneAndChangesNothing)
{
    ASSERT_EQ(Create(), RP_OK);
    const std::size_t callsAfterFirst = Calls().size();
    EXPECT_EQ(Create(), RP_ALREADY_CREATED);
    EXPECT_EQ(Calls().size(), callsAfterFirst);
}

TEST_F(ProviderFixture, AnExistingSpeakerProfileIsHandedToTheEngine)
{
    // The profile's bytes are handed to the engine as they stand, and the scripted engine logs
    // them after the call name.
    WriteWholeFile(tree.Release() / "my_rec_adapt.dat", "profile v1");
    ASSERT_EQ(Create(), RP_OK);
    EXPECT_EQ(CallsNamed("lh_AcModSetSpeakerProfile"), std::vector<std::string>{"lh_AcModSetSpeakerProfile profile v1"});
}

TEST_F(ProviderFixture, AnEmptySpeakerProfileCountsAsNone)
{
    // A zero-length file is handed over exactly as no file at all.
    WriteWholeFile(tree.Release() / "my_rec_adapt.dat", "");
    ASSERT_EQ(Create(), RP_OK);
    EXPECT_EQ(CallsNamed("lh_AcModSetSpeakerProfile"), std::vector<std::string>{"lh_AcModSetSpeakerProfile none"});
}

// Every way the speaker profile can be damaged: a damaged one is kept aside
// and a fresh one written at close; one that cannot be read is told and
// never written over; an empty one is none, as it always was.
TEST_F(ProviderFixture, ADamagedSpeakerProfileIsKeptAsideAndNeverWrittenOver)
{
    namespace fs = std::filesystem;
    // One way of spoiling the profile and what must follow. engineFindsItDamaged makes the
    // scripted engine refuse the bytes with LH_E_FORMAT. notice and error give the single notice
    // expected. keptAside asks for exactly one ".damaged-" copy beside the profile. handed is the
    // only profile call expected. savedAtClose says whether close must leave a fresh profile at
    // the name.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool engineFindsItDamaged;
        int notice; // 0: none
        int error;
        bool keptAside;
        std::string handed; // what the engine was given
        bool savedAtClose;
    };
    // Only the "damaged inside" case reaches the engine with its bytes. The 1 GB file is reported
    // damaged and kept aside, yet the engine gets none. A folder or a self-link is reported
    // unreadable with EISDIR or ELOOP, is not kept aside, and is still in place after close.
    const Case cases[] = {
        {"empty", [](const fs::path& file) { WriteWholeFile(file, ""); }, false, 0, 0, false,
         "lh_AcModSetSpeakerProfile none", true},
        {"damaged inside", [](const fs::path& file) { WriteWholeFile(file, "not a profile"); }, true,
         FileNoticeProfileDamaged, 0, true, "lh_AcModSetSpeakerProfile not a profile", true},
        {"1 GB sparse",
         [](const fs::path& file) {
             WriteWholeFile(file, "");
             // resize_file extends the empty file with zero bytes to 1 << 30 = 1073741824 bytes.
             fs::resize_file(file, 1LL << 30);
         },
         false, FileNoticeProfileDamaged, 0, true, "lh_AcModSetSpeakerProfile none", true},
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false,
         FileNoticeProfileUnreadable, EISDIR, false, "lh_AcModSetSpeakerProfile none", false},
        {"unreadable (a link to itself)", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
         false, FileNoticeProfileUnreadable, ELOOP, false, "lh_AcModSetSpeakerProfile none", false},
    };
    const fs::path profile = tree.Release() / "my_rec_adapt.dat";
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Each case starts from fresh doubles. The failing call set by an earlier case is gone,
        // and the log holds only this case's calls.
        ResetDoubles();
        if (item.engineFindsItDamaged) {
            Script().failingCall = "lh_AcModSetSpeakerProfile";
            Script().failingAnswer = LH_E_FORMAT;
        }
        // The previous case's file, folder or link is removed, together with any copies it had
        // kept aside, so the kept count below counts this case alone. remove_all is needed because
        // one case leaves a folder with contents.
        fs::remove_all(profile);
        for (const fs::path& copy : KeptCopies(tree.Release(), "my_rec_adapt.dat")) {
            fs::remove(copy);
        }
        item.make(profile);
        // symlink_status looks at the name itself rather than at what a link points to, so the
        // self-link case records a symlink type instead of failing.
        const fs::file_type before = fs::symlink_status(profile).type();

        ASSERT_EQ(Create(), RP_OK);

        EXPECT_EQ(CallsNamed("lh_AcModSetSpeakerProfile"), std::vector<std::string>{item.handed});
        const std::vector<fs::path> kept = KeptCopies(tree.Release(), "my_rec_adapt.dat");
        const std::vector<FileNotice> notices = TakeFileNotices();
        if (item.notice == 0) {
            EXPECT_TRUE(notices.empty());
        } else {
            // Exactly one notice is expected, so a case can neither stay silent nor be reported
            // twice.
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].kind, item.notice);
            EXPECT_EQ(notices[0].error, item.error);
        }
        if (item.keptAside) {
            ASSERT_EQ(kept.size(), 1u);
            // Only the file names are compared. The notice's path must end with the name of the
            // copy that was actually kept.
            EXPECT_EQ(fs::path(notices[0].path).filename(), kept[0].filename()) << "the notice says where";
        } else {
            EXPECT_TRUE(kept.empty());
        }

        // Close archives the profile, and the scripted archive yields "profile v2", which the
        // saved cases expect at the name.
        _rp_Close();
        if (item.savedAtClose) {
            EXPECT_FALSE(fs::is_symlink(profile));
            EXPECT_EQ(ReadWholeFile(profile), "profile v2");
        } else {
            // For the unreadable cases, the name must still be a folder or a link of the same type
            // after close.
            EXPECT_EQ(fs::symlink_status(profile).type(), before) << "never written over";
        }
    }
}

// A link at the name the profile used to be written under, or at the
// profile's own name, is never written through: the profile is made fresh.
TEST_F(ProviderFixture, TheProfileIsWrittenFreshNeverThroughALink)
{
    namespace fs = std::filesystem;
    // Each pass puts a link to a file outside the release folder either at the ".new" name or at
    // the profile's own name. It then creates and closes the provider. The outside file must keep
    // its text, and the profile must end up a regular file holding the archived bytes.
    const fs::path outside = tree.Root() / "outside";
    for (const char* linked : {"my_rec_adapt.dat.new", "my_rec_adapt.dat"}) {
        SCOPED_TRACE(linked);
        // The outside file is rewritten each pass, so the second pass checks its own write and not
        // the first pass's result.
        WriteWholeFile(outside, "not ours");
        fs::remove(tree.Release() / "my_rec_adapt.dat");
        // Both names are cleared first, so only the link made just below is in the way.
        fs::remove(tree.Release() / "my_rec_adapt.dat.new");
        fs::create_symlink(outside, tree.Release() / linked);
        CreateQuietly();
        _rp_Close();
        EXPECT_EQ(ReadWholeFile(outside), "not ours");
        EXPECT_FALSE(fs::is_symlink(tree.Release() / "my_rec_adapt.dat"));
        EXPECT_EQ(ReadWholeFile(tree.Release() / "my_rec_adapt.dat"), "profile v2");
    }
}

// A folder that cannot take the new profile (full, for root too): the
// earlier profile stays whole and the program hears why.
TEST_F(ProviderFixture, AProfileThatCannotBeWrittenKeepsTheEarlierOneAndSaysSo)
{
    WriteWholeFile(tree.Release() / "my_rec_adapt.dat", "profile v1");
    // Under a file size limit of 4 bytes, writing the 10-byte "profile v2" fails with EFBIG. The
    // lambda's string carries the notices out as the answer.
    const std::string answer = testsupport::RunWithFileSizeLimit(4, [this] {
        if (Create() != RP_OK) {
            return std::string("not created");
        }
        _rp_Close();
        std::string told;
        for (const FileNotice& notice : TakeFileNotices()) {
            told += std::to_string(notice.kind) + " " + std::to_string(notice.error) + " " + notice.path + "\n";
        }
        return told;
    });
    // The notice carries the profile's own name as its path, and no other notice may appear.
    EXPECT_EQ(answer, std::to_string(FileNoticeProfileNotSaved) + " " + std::to_string(EFBIG) + " my_rec_adapt.dat\n");
    EXPECT_EQ(ReadWholeFile(tree.Release() / "my_rec_adapt.dat"), "profile v1");
}

// A failure at any step of the creation tears the engine down, and every
// later call that needs the engine answers at once.
class CreationFailureTest : public ProviderFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CreationFailureTest, TearsDownAndLaterRunsAnswerAtOnce)
{
    // Each parameter names one engine call that the script makes fail during Create.
    Script().failingCall = GetParam();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Create(), RP_FAILURE);
    const std::string output = testing::internal::GetCapturedStdout();

    const std::vector<std::string> calls = Calls();
    std::vector<std::string> tail;
    // The tail is the last min(size, 3) entries, so a log shorter than the teardown cannot move
    // the iterator before begin.
    for (auto call = calls.end() - static_cast<long>(std::min(calls.size(), kTeardownCalls.size())); call != calls.end();
         ++call) {
        tail.push_back(CallName(*call));
    }
    // When the private heap cannot be made, there is no heap to close. Only the error line is
    // checked, and ph_CloseWin32PrivateHeap must not appear.
    if (std::string(GetParam()) == "ph_CreateWin32PrivateHeap") {
        EXPECT_NE(output.find("Error from the private heap component, error code = "), std::string::npos);
        EXPECT_EQ(CountCalls("ph_CloseWin32PrivateHeap"), 0);
    } else {
        EXPECT_EQ(tail, kTeardownCalls);
    }
    // The capture device opens only after every engine step, so no failing step ever opens it.
    EXPECT_EQ(CountCalls("audioin_OpenEx"), 0);
    // A provider that is not created writes nothing to the outputs, so -1 must stay -1.
    int status = -1;
    EXPECT_EQ(_rp_GetResult(&status, nullptr, nullptr), RP_NOT_CREATED);
    EXPECT_EQ(status, -1);

    // None of these calls may reach the engine or the device, so the log length must not move.
    const std::size_t callsAfterFailure = Calls().size();
    EXPECT_EQ(_rp_RecognizeWithMicrophone(1, nullptr, nullptr), RP_NOT_CREATED);
    EXPECT_EQ(SetContext("../data/zel_1.fcf"), RP_NOT_CREATED);
    _rp_StopRecognition();
    _rp_Close();
    EXPECT_EQ(Calls().size(), callsAfterFailure);

    // Clearing the failing call shows that a failed creation leaves nothing behind that would
    // block the next one.
    Script().failingCall.clear();
    EXPECT_EQ(Create(), RP_OK); // the engine can be built again
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CreationFailureTest,
                         ::testing::Values("ph_CreateWin32PrivateHeap", "lh_InitBase", "lh_InitAsr",
                                           "lh_CreateStreamLogger", "lh_CreateAcMod", "lh_CreateAudioSource",
                                           "lh_CreateFx", "lh_CreateRec", "lh_AcModBorrowInfo",
                                           "lh_ProducerSetConsumer", "lh_FxConfigure", "lh_CreateAudioTypeSamples",
                                           "lh_AudioTypeGetFrameSize", "lh_AudioSourceSetAudioType", "lh_ObjClose",
                                           "lh_ConfigSetParam"));

TEST_F(ProviderFixture, AMissingAcousticModelFailsTheCreation)
{
    testing::internal::CaptureStdout();
    // A model path that does not exist is refused before the engine is started: lh_InitBase is
    // never called, and the stream error is printed with code 1.
    EXPECT_EQ(_rp_Create("../data/missing.dat", 10000, 2000, 60000), RP_FAILURE);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error from the stream component, error code = 1.\n"),
              std::string::npos);
    EXPECT_EQ(CountCalls("lh_InitBase"), 0);
}

TEST_F(ProviderFixture, OnlyTheFirstFourParametersCanFailTheCreation)
{
    Script().failingCall = "lh_ConfigSetParam";
    // Counting the lh_ConfigSetParam entries of kCreationCalls, the sixth is the fx one set to
    // 32767. A failure there does not stop the creation.
    Script().failingOccurrence = 6; // the gain
    EXPECT_EQ(Create(), RP_OK);
}

TEST_F(ProviderFixture, SetContextLoadsEachPieceIntoItsSlot)
{
    CreateQuietly();
    // Each line of the list is loaded as one context and added to the recogniser, in list order.
    // The trailing line feed adds no piece.
    EXPECT_EQ(SetContext("../data/zel_1.fcf\n../data/zel_2.fcf\n"), RP_OK);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"lh_CreateCtx context one", "lh_RecAddCtx", "lh_CreateCtx context two",
                                                 "lh_RecAddCtx"}));
    int count = 0;
    // The context count from GetResult and slots 0 and 1 of the provider state must show both
    // contexts.
    ASSERT_EQ(_rp_GetResult(nullptr, nullptr, &count), RP_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lh_IsNullObj(ProviderState().contexts[0]), 0);
    EXPECT_EQ(lh_IsNullObj(ProviderState().contexts[1]), 0);

    ForgetCalls();
    // A new list first removes and closes every loaded context, in slot order, and only then loads
    // its own pieces.
    EXPECT_EQ(SetContext("../data/zel_2.fcf"), RP_OK); // replaces both
    EXPECT_EQ(Calls(), (std::vector<std::string>{"lh_RecRemoveCtx", "lh_ObjClose object", "lh_RecRemoveCtx",
                                                 "lh_ObjClose object", "lh_CreateCtx context two", "lh_RecAddCtx"}));
}

TEST_F(ProviderFixture, SetContextRestoresTheSeparatorsOfTheList)
{
    CreateQuietly();
    std::string list = "../data/zel_1.fcf\n../data/zel_2.fcf";
    // The provider gets a writable buffer. However it splits the list, the caller's text must read
    // the same afterwards.
    EXPECT_EQ(_rp_SetContext(list.data()), RP_OK);
    EXPECT_EQ(list, "../data/zel_1.fcf\n../data/zel_2.fcf");
}

TEST_F(ProviderFixture, AnEmptyListRemovesEveryContext)
{
    CreateQuietly();
    ASSERT_EQ(SetContext("../data/zel_1.fcf"), RP_OK);
    // Both the empty string and a null list answer RP_OK and leave no context loaded.
    EXPECT_EQ(SetContext(""), RP_OK);
    EXPECT_EQ(_rp_SetContext(nullptr), RP_OK);
    int count = -1;
    _rp_GetResult(nullptr, nullptr, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(ProviderFixture, AListBeginningWithASeparatorFailsAndTearsDown)
{
    CreateQuietly();
    testing::internal::CaptureStdout();
    // An empty first piece fails the whole call and tears the engine down. The teardown also stops
    // and closes the capture device opened at creation.
    EXPECT_EQ(SetContext("\n../data/zel_1.fcf"), RP_FAILURE);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ProviderState().contextCount, 1);
    EXPECT_EQ(CountCalls("lh_ComponentTerminate"), 2);
    EXPECT_EQ(CallsNamed("audioin_"), (std::vector<std::string>{"audioin_Stop", "audioin_Close"}));
    EXPECT_EQ(_rp_RecognizeWithMicrophone(1, nullptr, nullptr), RP_NOT_CREATED);
}

TEST_F(ProviderFixture, AContextTheEngineRefusesTearsDown)
{
    CreateQuietly();
    Script().failingCall = "lh_RecAddCtx";
    EXPECT_EQ(SetContext("../data/zel_1.fcf"), RP_FAILURE);
    int status = -1;
    // After the teardown, GetResult answers RP_NOT_CREATED and leaves status alone, so the status
    // is read from the provider state directly.
    EXPECT_EQ(_rp_GetResult(&status, nullptr, nullptr), RP_NOT_CREATED);
    EXPECT_EQ(ProviderState().status.load(), AsrStatusEngineError);
}

TEST_F(ProviderFixture, MoreThanAHundredContextsAreRefusedWithoutATeardown)
{
    CreateQuietly();
    std::string list;
    // RP_MAX_CONTEXTS + 3 pieces: the first RP_MAX_CONTEXTS are added, the call answers
    // RP_TOO_MANY_CONTEXTS, and no teardown follows, so the added contexts stay loaded.
    for (int piece = 0; piece < RP_MAX_CONTEXTS + 3; ++piece) {
        list += "../data/zel_1.fcf\n";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(SetContext(list), RP_TOO_MANY_CONTEXTS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountCalls("lh_RecAddCtx"), RP_MAX_CONTEXTS);
    EXPECT_EQ(CountCalls("lh_ComponentTerminate"), 0);
    int count = 0;
    EXPECT_EQ(_rp_GetResult(nullptr, nullptr, &count), RP_OK);
    EXPECT_EQ(count, RP_MAX_CONTEXTS);
    // Exactly a hundred are fine.
    list.resize(list.size() - 3 * std::string("../data/zel_1.fcf\n").size());
    EXPECT_EQ(SetContext(list), RP_OK);
}

TEST_F(ProviderFixture, CloseReleasesEverythingInOrderAndSavesTheProfile)
{
    // Close runs backwards from creation. The capture device goes first, then the contexts. The
    // profile is archived while the chain still stands, and only then is the chain unhooked and
    // its objects closed. The components and the heap go last. No ".new" file may remain once the
    // profile is in place.
    CreateQuietly();
    ASSERT_EQ(SetContext("../data/zel_1.fcf"), RP_OK);
    ForgetCalls();
    _rp_Close();
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "audioin_Stop",
                           "audioin_Close",
                           "lh_RecRemoveCtx",
                           "lh_ObjClose object",
                           "lh_AcModGetAccumSpeakerProfileAdaptTime",
                           "lh_AcModArchiveSpeakerProfile",
                           "lh_ProducerReleaseConsumer source",
                           "lh_ProducerReleaseConsumer fx",
                           "lh_ObjClose rec",
                           "lh_ObjClose fx",
                           "lh_ObjClose source",
                           "lh_ObjClose object",
                           "lh_ObjClose object",
                           "lh_ObjClose object",
                           "lh_ComponentTerminate asr",
                           "lh_ComponentTerminate base",
                           "ph_CloseWin32PrivateHeap",
                       }));
    EXPECT_EQ(ReadWholeFile(tree.Release() / "my_rec_adapt.dat"), "profile v2");
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / "my_rec_adapt.dat.new"));
    EXPECT_EQ(_rp_RecognizeWithMicrophone(1, nullptr, nullptr), RP_NOT_CREATED);
}

TEST_F(ProviderFixture, AFailedProfileWriteKeepsTheOldProfile)
{
    WriteWholeFile(tree.Release() / "my_rec_adapt.dat", "profile v1");
    CreateQuietly();
    // The archive fails only at close, so the profile read at creation must stay as it was and no
    // ".new" file may be left.
    Script().failingCall = "lh_AcModArchiveSpeakerProfile";
    _rp_Close();
    EXPECT_EQ(ReadWholeFile(tree.Release() / "my_rec_adapt.dat"), "profile v1");
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / "my_rec_adapt.dat.new"));
}

TEST_F(ProviderFixture, AFailureWhileClosingTearsDown)
{
    CreateQuietly();
    // The second lh_ObjClose of the close fails. The teardown still terminates both components,
    // closes the heap exactly once, and allows a new creation.
    Script().failingCall = "lh_ObjClose";
    Script().failingOccurrence = 2;
    _rp_Close();
    EXPECT_EQ(CountCalls("lh_ComponentTerminate"), 2);
    EXPECT_EQ(CountCalls("ph_CloseWin32PrivateHeap"), 1);
    EXPECT_EQ(_rp_RecognizeWithMicrophone(1, nullptr, nullptr), RP_NOT_CREATED);
    EXPECT_EQ(Create(), RP_OK);
}

TEST_F(ProviderFixture, ACaptureDeviceThatWillNotCloseTearsDown)
{
    CreateQuietly();
    // A capture device that refuses to close still leads to the full teardown of both components.
    Script().captureCloseAnswer = AUDIOIN_ERROR_CLOSE;
    _rp_Close();
    EXPECT_EQ(CountCalls("lh_ComponentTerminate"), 2);
    Script().captureCloseAnswer = AUDIOIN_OK;
}

TEST_F(ProviderFixture, NothingHappensBeforeCreation)
{
    // Before any creation, SetContext answers RP_NOT_CREATED, and close and stop make no call at
    // all.
    EXPECT_EQ(SetContext("../data/zel_1.fcf"), RP_NOT_CREATED);
    _rp_Close();
    _rp_StopRecognition();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ProviderFixture, TheEngineErrorCallbackSetsStatusTwoAndPrintsSixLines)
{
    CreateQuietly();
    testing::internal::CaptureStdout();
    // The code is printed with three digits, 7 as "007", and a null detail as "<null>". The status
    // then reads AsrStatusEngineError.
    ReportEngineError(7, "bad thing", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "::: ----------------- :::\n"
                                                      "::: LH ERROR callback :::\n"
                                                      "::: Error Code: 007\n"
                                                      "::: Message   : bad thing\n"
                                                      "::: Details   : <null>\n"
                                                      "::: ----------------- :::\n");
    int status = 0;
    _rp_GetResult(&status, nullptr, nullptr);
    EXPECT_EQ(status, AsrStatusEngineError);
}
