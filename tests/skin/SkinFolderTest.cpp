// Checks the built skin folder against the pictures the windows load: every
// file exists under its exact name, reads as the loader reads it, has the
// size the layout gives it, and follows its drawing rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "BitmapFile.h"
#include "SkinTable.h"

namespace skintest {
namespace {

// The folder comes from a macro defined at build time.
const std::filesystem::path kSkinFolder = QUORVELLAN_SKIN_FOLDER;

// The folder's pictures, read once for all tests.
class SkinFolderTest : public ::testing::Test {
protected:
    // Every expected picture is loaded once. A failure is stored with its reason instead of
    // failing here, so the first test reports it and the other tests skip that name. The maps are
    // created with new and freed in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_pictures = new std::map<std::string, BitmapFile>();
        s_problems = new std::map<std::string, std::string>();
        for (const ExpectedPicture& expected : ExpectedSkin()) {
            std::string reason;
            auto file = BitmapFile::Load(kSkinFolder / expected.fileName, reason);
            if (file) {
                s_pictures->emplace(expected.fileName, std::move(*file));
            } else {
                (*s_problems)[expected.fileName] = reason;
            }
        }
    }

    static void TearDownTestSuite()
    {
        delete s_pictures;
        delete s_problems;
    }

    // Returns nullptr for a name that failed to load or is not in the table. Callers either skip
    // it or assert.
    static const BitmapFile* Picture(const std::string& name)
    {
        const auto found = s_pictures->find(name);
        return found == s_pictures->end() ? nullptr : &found->second;
    }

    static std::map<std::string, BitmapFile>* s_pictures;
    static std::map<std::string, std::string>* s_problems;
};

std::map<std::string, BitmapFile>* SkinFolderTest::s_pictures = nullptr;
std::map<std::string, std::string>* SkinFolderTest::s_problems = nullptr;

TEST_F(SkinFolderTest, EveryPictureTheWindowsLoadIsAReadableBitmapOfItsSize)
{
    // Load failures are reported only in this test; the loop below skips those names so that each
    // one is reported once.
    for (const auto& [name, reason] : *s_problems) {
        ADD_FAILURE() << name << ": " << reason;
    }
    for (const ExpectedPicture& expected : ExpectedSkin()) {
        const BitmapFile* picture = Picture(expected.fileName);
        if (picture == nullptr) {
            continue;
        }
        EXPECT_EQ(picture->Width(), expected.width) << expected.fileName;
        EXPECT_EQ(picture->Height(), expected.height) << expected.fileName;
        EXPECT_EQ(picture->BitsPerPixel(), 24) << expected.fileName;
        EXPECT_TRUE(picture->BottomUp()) << expected.fileName;
    }
    // The 312 entries are 6 main-window and goal pictures, 14 title-bar, 65 toolbar, 9 state-bar
    // and counter, 29 selector, 172 list-page, 2 course-list, 6 welcome and 9 message-box
    // pictures.
    EXPECT_EQ(ExpectedSkin().size(), 312u);
}

TEST_F(SkinFolderTest, FolderHoldsNoBitmapTheWindowsDoNotLoad)
{
    std::set<std::string> expected;
    for (const ExpectedPicture& picture : ExpectedSkin()) {
        expected.insert(picture.fileName);
    }
    // Every entry in the folder, of any kind, must carry a name from the table.
    for (const auto& item : std::filesystem::directory_iterator(kSkinFolder)) {
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(expected.count(name) == 1) << "unexpected file " << name;
    }
}

TEST_F(SkinFolderTest, KeyedPicturesLieOnPureWhiteAndShowSomething)
{
    for (const ExpectedPicture& expected : ExpectedSkin()) {
        const BitmapFile* picture = Picture(expected.fileName);
        // Both WhiteKey and WhiteKeyOrOpaque pictures are checked here; only Opaque ones are
        // skipped.
        if (picture == nullptr || expected.drawing == Drawing::Opaque) {
            continue;
        }
        const int right = picture->Width() - 1;
        const int bottom = picture->Height() - 1;
        EXPECT_TRUE(picture->IsWhite(0, 0) && picture->IsWhite(right, 0) && picture->IsWhite(0, bottom) &&
                    picture->IsWhite(right, bottom))
            << expected.fileName << ": a corner is not pure white";
        int shown = 0;
        for (int y = 0; y <= bottom; ++y) {
            for (int x = 0; x <= right; ++x) {
                shown += picture->IsWhite(x, y) ? 0 : 1;
            }
        }
        // At least a tenth of the pixels must be non-white: a 26 by 26 picture has 676 pixels and
        // needs 68.
        EXPECT_GE(shown * 10, picture->Width() * picture->Height()) << expected.fileName << " is nearly blank";
    }
}

TEST_F(SkinFolderTest, PicturesBlendIntoTheBackdropTheyAreDrawnOn)
{
    for (const ExpectedPicture& expected : ExpectedSkin()) {
        const BitmapFile* picture = Picture(expected.fileName);
        // Only pictures with a placement are checked; their corners must equal the backdrop pixels
        // under them, so no edge stands out. ASSERT ends the whole test at the first missing
        // backdrop or overrun.
        if (picture == nullptr || !expected.placement) {
            continue;
        }
        const BitmapFile* backdrop = Picture(expected.placement->backdrop);
        ASSERT_NE(backdrop, nullptr) << expected.placement->backdrop;
        const int x = expected.placement->x;
        const int y = expected.placement->y;
        ASSERT_LE(x + picture->Width(), backdrop->Width()) << expected.fileName;
        ASSERT_LE(y + picture->Height(), backdrop->Height()) << expected.fileName;
        for (const auto& [cornerX, cornerY] : {std::pair{0, 0}, std::pair{picture->Width() - 1, 0},
                                               std::pair{0, picture->Height() - 1},
                                               std::pair{picture->Width() - 1, picture->Height() - 1}}) {
            EXPECT_EQ(picture->At(cornerX, cornerY), backdrop->At(x + cornerX, y + cornerY))
                << expected.fileName << " corner (" << cornerX << ", " << cornerY << ") stands out from "
                << expected.placement->backdrop;
        }
    }
}

TEST_F(SkinFolderTest, EveryButtonStateLooksDifferent)
{
    // The ASSERT returns only from this lambda, so a missing pair fails and the remaining pairs
    // are still compared.
    const auto differ = [](const std::string& first, const std::string& second) {
        const BitmapFile* a = Picture(first + ".bmp");
        const BitmapFile* b = Picture(second + ".bmp");
        ASSERT_TRUE(a != nullptr && b != nullptr) << first << " / " << second;
        EXPECT_FALSE(a->SamePixels(*b)) << first << " looks the same as " << second;
    };
    // Push buttons compare Up, Over and Down with each other, and Up with Disable.
    for (const char* push : {"MainFrameCloseButton", "MainFrameMinButton", "MainFrameCloudButton", "MainFrameHomeButton",
                             "MainFrameFeedbackButton", "IntroductionNextBtn", "message_box_yes_btn_",
                             "message_box_no_btn_"}) {
        const std::string base = push;
        differ(base + "Up", base + "Over");
        differ(base + "Up", base + "Down");
        differ(base + "Over", base + "Down");
        differ(base + "Up", base + "Disable");
    }
    std::vector<std::string> checks = {"MainFrameImportantSentenceButton", "MainFrameKeySentenceTestButton",
                                       "MainFrameDialogTrainingButton",    "MainFrameDialogTrainingTestButton",
                                       "MainFrameFreeDialogButton",        "MainFrameRoleButton",
                                       "MainFrameShowChineseButton",       "MainFrameHintCheckButton",
                                       "MainFramePlayButton"};
    for (int button = 1; button <= 4; ++button) {
        checks.push_back("SelectDialogBtn" + std::to_string(button));
    }
    // Each check button compares CheckUp and UncheckUp with each other, each with its Over and
    // Down states, and both with Disable.
    for (const std::string& base : checks) {
        differ(base + "CheckUp", base + "UncheckUp");
        differ(base + "CheckUp", base + "CheckOver");
        differ(base + "CheckUp", base + "CheckDown");
        differ(base + "UncheckUp", base + "UncheckOver");
        differ(base + "UncheckUp", base + "UncheckDown");
        differ(base + "CheckUp", base + "Disable");
        differ(base + "UncheckUp", base + "Disable");
    }
}

TEST_F(SkinFolderTest, AnimationFramesChangeFromFrameToFrame)
{
    for (const auto& [base, count] : {std::pair{"SmallMicrophoneAnimation", 120}, std::pair{"PointAnimation", 40}}) {
        for (int frame = 0; frame < count; ++frame) {
            const std::string name = base + std::to_string(frame) + ".bmp";
            // The modulo pairs the last frame with frame 0, so the loop must also change when it
            // wraps, for example from 119 back to 0.
            const std::string next = base + std::to_string((frame + 1) % count) + ".bmp";
            const BitmapFile* a = Picture(name);
            const BitmapFile* b = Picture(next);
            ASSERT_TRUE(a != nullptr && b != nullptr) << name;
            EXPECT_FALSE(a->SamePixels(*b)) << name << " and " << next << " are the same";
        }
    }
}

// A keyed microphone frame is drawn over the bright microphone icon: where
// the icon shows, the frame must show too, or the icon shines through.
TEST_F(SkinFolderTest, MicrophoneFramesCoverTheBrightMicrophoneIcon)
{
    const BitmapFile* icon = Picture("KeySentenceMicBright.bmp");
    ASSERT_NE(icon, nullptr);
    // Only the icon's area is scanned, and both are 26 by 26. A pixel counts as uncovered where
    // the icon shows colour but the frame is white.
    for (int frame = 0; frame < 120; ++frame) {
        const std::string name = "SmallMicrophoneAnimation" + std::to_string(frame) + ".bmp";
        const BitmapFile* picture = Picture(name);
        ASSERT_NE(picture, nullptr) << name;
        int uncovered = 0;
        for (int y = 0; y < icon->Height(); ++y) {
            for (int x = 0; x < icon->Width(); ++x) {
                uncovered += !icon->IsWhite(x, y) && picture->IsWhite(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(uncovered, 0) << name;
    }
}

// The animation frames and the course icon may be copied opaque onto these
// pages at any height, so the pages are pure white wherever they can land.
TEST_F(SkinFolderTest, PagesArePureWhiteWhereFramesAreCopiedOpaque)
{
    const struct {
        const char* page;
        int left;
        int right;
    } areas[] = {
        {"KeySentenceBackground.bmp", 49, 955},
        {"DialogTrainingBackground.bmp", 49, 955},
        {"SelectCourseBackground.bmp", 0, 460},
    };
    // Columns run from left up to but not including right, over the full page height. 955 is the
    // whole width of the list pane.
    for (const auto& area : areas) {
        const BitmapFile* page = Picture(area.page);
        ASSERT_NE(page, nullptr) << area.page;
        int coloured = 0;
        for (int y = 0; y < page->Height(); ++y) {
            for (int x = area.left; x < area.right; ++x) {
                coloured += page->IsWhite(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(coloured, 0) << area.page;
    }
}

// The goal dialog closes on a click with y <= 30 and x >= 30: its pictures
// carry a light close mark on the dark top bar, at the right end.
TEST_F(SkinFolderTest, StudyGoalPicturesShowTheCloseMarkInTheCloseArea)
{
    for (int lesson = 1; lesson <= 5; ++lesson) {
        const std::string name = "study_purpos_" + std::to_string(lesson) + ".bmp";
        const BitmapFile* picture = Picture(name);
        ASSERT_NE(picture, nullptr) << name;
        int lightInCorner = 0;
        int darkInBar = 0;
        // The bar area is rows 3 to 27 and columns 30 up to width - 4. On a 540-wide picture that
        // is 507 * 25 = 12675 pixels, and more than 9506 of them must be dark (channel sum below
        // 384). At least 20 near-white pixels must lie in the right 50 columns.
        for (int y = 3; y <= 27; ++y) {
            for (int x = 30; x < picture->Width() - 3; ++x) {
                const auto colour = picture->At(x, y);
                const bool light = colour[0] >= 240 && colour[1] >= 240 && colour[2] >= 240;
                const bool dark = colour[0] + colour[1] + colour[2] < 3 * 128;
                darkInBar += dark ? 1 : 0;
                lightInCorner += light && x >= picture->Width() - 50 ? 1 : 0;
            }
        }
        EXPECT_GT(darkInBar, (picture->Width() - 33) * 25 * 3 / 4) << name << ": the top bar is not dark";
        EXPECT_GE(lightInCorner, 20) << name << ": no close mark at the top right";
    }
}

} // namespace
} // namespace skintest
