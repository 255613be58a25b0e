/*
 * Tests how the engine refuses bad handles, bad calls and bad files, and that every refusal
 * reaches the error callback given to lh_InitBase. The fixture builds a private heap, a base
 * component with NoteError as its callback, and a recognition component; TearDown terminates them
 * in reverse order. NoteError appends each report to a global list that SetUp clears, so each test
 * sees only its own reports. Helpers open a file stream and create a model or context from it. The
 * damaged-file tests also measure the bytes the process reads, so that a huge file is refused
 * without being read whole.
 */
#include <cstdio>
#include <vector>

#include "DamagedFiles.h"
#include "EngineFixture.h"
#include "Flowpipe.h"
#include "Heapwell.h"

namespace {

// One report received by the callback.
struct ReportedError {
    LH_ERROR code;
    std::string message;
    std::string details;
};

// Global because NoteError ignores its user pointer (SetUp passes nullptr).
std::vector<ReportedError> g_reported;

void NoteError(void*, LH_ERROR code, const char* message, const char* details)
{
    // Null message or details are kept as empty strings.
    g_reported.push_back({code, message != nullptr ? message : "", details != nullptr ? details : ""});
}

// A base and a recognition component with the error callback, without an
// audio chain.
class EngineErrorTest : public EngineFixture {
protected:
    void SetUp() override
    {
        g_reported.clear();
        ASSERT_EQ(ph_CreateWin32PrivateHeap(&heapInterface, &heap), PH_OK);
        ASSERT_EQ(lh_InitBase(&heapInterface, heap, NoteError, nullptr, &base), LH_OK);
        ASSERT_EQ(lh_InitAsr(base, &heapInterface, heap, &asr), LH_OK);
    }
    void TearDown() override
    {
        lh_ComponentTerminate(&asr);
        lh_ComponentTerminate(&base);
        ph_CloseWin32PrivateHeap(heap);
    }

    // Uses EXPECT rather than ASSERT for the stream, since gtest's ASSERT macros only work in
    // functions returning void.
    LH_ERROR CreateModel(const std::string& path, LH_OBJ& model)
    {
        StreamInterface stream{};
        void* handle = nullptr;
        EXPECT_EQ(st_CreateStreamReaderFromFile(path.c_str(), &stream, &handle), ST_OK);
        return lh_CreateAcMod(asr, &stream, handle, nullptr, &model);
    }
    LH_ERROR CreateContext(const std::string& path, LH_OBJ model, LH_OBJ& context)
    {
        StreamInterface stream{};
        void* handle = nullptr;
        EXPECT_EQ(st_CreateStreamReaderFromFile(path.c_str(), &stream, &handle), ST_OK);
        return lh_CreateCtx(asr, &stream, handle, nullptr, model, &context);
    }

    HeapInterface heapInterface{};
    void* heap = nullptr;
    LH_COMPONENT base{};
    LH_COMPONENT asr{};
};

} // namespace

TEST_F(EngineErrorTest, ABadHandleIsReportedThroughTheCallback)
{
    // Both a made-up handle and the null object are refused with LH_E_HANDLE, and each refusal is
    // reported once.
    LH_OBJ bogus{0x4C480103, 999999};
    EXPECT_EQ(lh_ObjClose(&bogus), LH_E_HANDLE);
    EXPECT_EQ(lh_AudioSourceStart(lh_GetNullObj()), LH_E_HANDLE);
    ASSERT_EQ(g_reported.size(), 2u);
    EXPECT_EQ(g_reported[0].code, LH_E_HANDLE);
    EXPECT_NE(g_reported[0].message.find("not a live"), std::string::npos);
}

TEST_F(EngineErrorTest, AContextWordWithoutPronunciationIsRefused)
{
    LH_OBJ model{};
    ASSERT_EQ(CreateModel(ModelPath(), model), LH_OK);
    LH_OBJ context{};
    EXPECT_EQ(CreateContext(WriteContext("sentence\thello zorblax\thello zorblax\n"), model, context), LH_E_UNKNOWN_WORD);
    ASSERT_FALSE(g_reported.empty());
    // The unknown word itself is passed as the report's details.
    EXPECT_EQ(g_reported.back().details, "zorblax");

    // The context may pronounce it itself.
    g_reported.clear();
    // Written under a second file name, so the first context file stays as it was.
    EXPECT_EQ(CreateContext(WriteContext("pronunciation\tzorblax\tZ AO R B L AE K S\n"
                                         "sentence\thello zorblax\thello zorblax\n",
                                         "own.fcf"),
                            model, context),
              LH_OK);
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(EngineErrorTest, ADamagedOrMisplacedModelIsRefused)
{
    testsupport::WriteWholeFile(folder.File("damaged.dat"), "not a manifest\n");
    // This manifest has a valid header but names paths that do not exist, so it fails with
    // LH_E_IO, while the unreadable manifest fails with LH_E_FORMAT.
    testsupport::WriteWholeFile(folder.File("elsewhere.dat"), "quorvellan-acoustic-model 1\nmodel /nonexistent\n"
                                                              "dictionary /nonexistent/dict\n");
    LH_OBJ model{};
    EXPECT_EQ(CreateModel(folder.File("damaged.dat"), model), LH_E_FORMAT);
    EXPECT_EQ(CreateModel(folder.File("elsewhere.dat"), model), LH_E_IO);
    EXPECT_EQ(g_reported.size(), 2u);
}

TEST_F(EngineErrorTest, TerminatingAComponentEndsItsObjects)
{
    LH_OBJ model{};
    ASSERT_EQ(CreateModel(ModelPath(), model), LH_OK);
    LH_OBJ source{};
    ASSERT_EQ(lh_CreateAudioSource(asr, &source), LH_OK);
    // Terminating the component invalidates the model and the source created under it, and clears
    // the asr handle; TearDown's own terminate then meets the cleared handle, and its result is
    // not checked.
    ASSERT_EQ(lh_ComponentTerminate(&asr), LH_OK);
    EXPECT_EQ(lh_IsNullObj(lh_GetNullObj()), 1);
    EXPECT_EQ(lh_ObjClose(&model), LH_E_HANDLE);
    EXPECT_EQ(lh_AudioSourceStart(source), LH_E_HANDLE);
    EXPECT_EQ(lh_ComponentTerminate(&asr), LH_E_HANDLE); // the handle was cleared
}

TEST_F(EngineErrorTest, AnIncompleteChainCannotRun)
{
    LH_OBJ source{};
    ASSERT_EQ(lh_CreateAudioSource(asr, &source), LH_OK);
    // A source with nothing chained after it cannot start, and an unknown parameter id is an
    // argument error; each one produces a report.
    EXPECT_EQ(lh_AudioSourceStart(source), LH_E_STATE);
    EXPECT_EQ(lh_ConfigSetParam(source, 0x12345678, 1), LH_E_ARGUMENT);
    EXPECT_EQ(g_reported.size(), 2u);
}

namespace {

// What the engine answers for a file damaged so; kSomeRefusal where the code
// depends on where the cut falls; `opens` false where the stream itself
// cannot be opened.
constexpr LH_ERROR kSomeRefusal = -1;

// One damaged context: the expected answer, and whether the stream opens at all.
struct DamageAnswer {
    testsupport::Damage damage;
    LH_ERROR answer;
    bool opens;
};

} // namespace

TEST_F(EngineErrorTest, EveryDamageOfAContextIsRefusedAndAHugeOneIsNotReadWhole)
{
    using testsupport::Damage;
    LH_OBJ model{};
    ASSERT_EQ(CreateModel(ModelPath(), model), LH_OK);
    const std::string intact = testsupport::ReadWholeFile(LessonContext(1));
    // For Unreadable the stream fails to open, so its answer is never compared.
    const DamageAnswer cases[] = {
        {Damage::Empty, LH_E_FORMAT, true},  {Damage::Half, kSomeRefusal, true},  {Damage::Random, LH_E_FORMAT, true},
        {Damage::HugeSparse, LH_E_IO, true}, {Damage::Folder, LH_E_IO, true},     {Damage::Unreadable, LH_OK, false},
    };
    for (const DamageAnswer& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        const std::string path = folder.File("zel_1.fcf");
        // A row whose damage could not be put in place is skipped.
        if (!testsupport::PutDamagedFileForRow(path, intact, item.damage)) {
            continue;
        }
        StreamInterface stream{};
        void* handle = nullptr;
        const int opened = st_CreateStreamReaderFromFile(path.c_str(), &stream, &handle);
        ASSERT_EQ(opened == ST_OK, item.opens);
        if (!item.opens) {
            continue;
        }
        const std::uint64_t before = testsupport::BytesReadByProcess();
        LH_OBJ context{};
        const LH_ERROR answer = lh_CreateCtx(asr, &stream, handle, nullptr, model, &context);
        if (item.answer == kSomeRefusal) {
            EXPECT_NE(answer, LH_OK);
        } else {
            EXPECT_EQ(answer, item.answer);
        }
        // At most 1 MiB plus 64 KiB may be read, so the huge sparse file is refused after about a
        // context's worth of bytes.
        EXPECT_LE(testsupport::BytesReadByProcess() - before, (1u << 20) + 64 * 1024) << "a context's worth at most";
    }
}

TEST_F(EngineErrorTest, AHugeManifestIsRefusedAfterAManifestsWorthOfBytes)
{
    const std::string path = folder.File("acmod.dat");
    std::string why;
    ASSERT_TRUE(testsupport::PutDamagedFile(path, testsupport::ReadWholeFile(ModelPath()),
                                            testsupport::Damage::HugeSparse, why));
    const std::uint64_t before = testsupport::BytesReadByProcess();
    LH_OBJ model{};
    EXPECT_EQ(CreateModel(path, model), LH_E_IO);
    // A manifest gets a tighter limit, 128 KiB, than a context.
    EXPECT_LE(testsupport::BytesReadByProcess() - before, 128u * 1024);
}
