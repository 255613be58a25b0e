/*
 * Tests of CKeySentenceTestWnd. Each test fills the shared SentenceList and calls LayOut or Paint.
 * It then checks either the rectangles the page writes back into each SentenceItem or how many
 * pane pixels carry a given colour. Every skin picture is written in SetUp as a solid bitmap of
 * one colour, so a pixel count tells which picture was drawn where. Timers advance only through
 * PumpMessagesFor, so frame counters and fade steps are checked at exact millisecond totals.
 * controller->calls holds the events the page sends, as strings such as "StopPlaySoundEvent(0)".
 */
#include <algorithm>
#include <string>

#include "PixelProbe.h"
#include "SentencePageFixture.h"
#include "events/EventRoad.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceTestWnd.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"

using namespace platform;

namespace {

// Each picture and text colour differs from the others, so a count of pixels in exactly one of
// them shows which picture or verdict colour landed in a rectangle.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFailedRed = RGB(195, 42, 39);
constexpr COLORREF kPassedGrey = RGB(127, 127, 127);
constexpr COLORREF kMicBright = RGB(200, 0, 100);
constexpr COLORREF kMicGrey = RGB(90, 90, 160);
constexpr COLORREF kMicFrame = RGB(0, 150, 150);
constexpr COLORREF kPointFrame = RGB(0, 0, 200);
// The size of each point animation bitmap; the same numbers give the exact area probed for a full
// frame.
constexpr int kPointFrameWidth = 72;
constexpr int kPointFrameHeight = 18;
// The line the page is expected to show in place of a sentence that is not judged yet; its
// measured box is the expected first-line rectangle.
constexpr const char16_t* kUnderscores = u"___________________________________________________";

// How many pixels of the area are black ink: neutral and nearly black (thin
// strokes are blended with the white background).
int CountBlackInk(HWND window, RECT area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF colour = GetWindowPixel(window, x, y);
            const int red = GetRValue(colour);
            // A pixel counts only when all three channels are equal and below 0x40. RGB(30,30,30)
            // counts, RGB(30,30,40) does not, so the failed red, the passed grey and the white
            // background never count.
            count += red < 0x40 && red == GetGValue(colour) && red == GetBValue(colour) ? 1 : 0;
        }
    }
    return count;
}

// The test page over the list area of a window, the sentence list filled by
// each test, a recording controller as mode 6, in virtual time.
class KeySentenceTestWndTest : public SentencePageTest<CKeySentenceTestWnd, 6> {
protected:
    void SetUp() override
    {
        // Every skin picture is written before CreatePage runs; each is one solid colour at its
        // drawn size, so a picture drawn into a 26 by 26 icon rectangle fills it exactly.
        WidgetTest::SetUp();
        WriteSkinPicture("DialogTrainingBackground.bmp", kWhite, 955, 359);
        WriteSkinPicture("KeySentenceMicBright.bmp", kMicBright, 26, 26);
        WriteSkinPicture("KeySentenceMicGrey.bmp", kMicGrey, 26, 26);
        // One microphone picture per frame, all in the same colour, so a probe passes whichever
        // frame is current.
        for (int frame = 0; frame < CKeySentenceTestWnd::kMicFrameCount; ++frame) {
            WriteSkinPicture("SmallMicrophoneAnimation" + std::to_string(frame) + ".bmp", kMicFrame, 26, 26);
        }
        for (int frame = 0; frame < CKeySentenceTestWnd::kPointFrameCount; ++frame) {
            WriteSkinPicture("PointAnimation" + std::to_string(frame) + ".bmp", kPointFrame, kPointFrameWidth,
                             kPointFrameHeight);
        }
        CreatePage();
        // Fonts with the height, face and weight the tests expect the page to use, so boxes from
        // Measured can be compared directly with the page's rectangles.
        fontText = CreateUiFont(18, u"Arial", 400);
        fontSmall = CreateUiFont(14, u"宋体", 400);
    }
    void TearDown() override
    {
        DestroyPage();
        // The fonts belong to the fixture and are never selected into a DC kept by the page, so
        // they are deleted here after the page is gone.
        DeleteObject(fontText);
        DeleteObject(fontSmall);
        WidgetTest::TearDown();
    }

    // A sentence as the test controller builds it.
    void AddSentence(const char16_t* english, const char16_t* hint = u"Good ...", const char16_t* chinese = u"早上好。")
    {
        SentenceItem item;
        item.text = english;
        item.english = english;
        item.hint = hint;
        item.chinese = chinese;
        // With this hint level the second line is the translation unless a test changes it.
        // recordIndex is the item's position in the list.
        item.hintLevel = kHintTranslation;
        item.recordIndex = static_cast<int>(SentenceList.size());
        SentenceList.push_back(item);
    }

    // The box that `text` takes, wrapped in the text column, in `font`.
    RECT Measured(const char16_t* text, HFONT font, int top)
    {
        HDC dc = page.GetDC();
        // The font is selected for the measurement and the previous object restored before the DC
        // is released.
        HGDIOBJ previous = SelectObject(dc, font);
        // The text column runs from x 131 to 931, 800 pixels. With DT_CALCRECT the call only
        // measures: the bottom moves down to the last wrapped line and the right edge comes in to
        // the widest line.
        RECT box{131, top, 931, top};
        DrawText(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc, previous);
        page.ReleaseDC(dc);
        return box;
    }

    void Click(int x, int y)
    {
        // Messages are pumped after the click so the events it causes are recorded before the
        // caller checks them.
        SimulateClick(pane, x, y);
        PumpPendingMessages();
    }

    HFONT fontText = nullptr;
    HFONT fontSmall = nullptr;
};

} // namespace

TEST_F(KeySentenceTestWndTest, EachSentenceTakesTwoLinesBelowItsIconAndNumber)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.", u"Nice ...", u"很高兴认识你。");
    const int height = LayOut();

    const SentenceItem& first = SentenceList[0];
    const SentenceItem& second = SentenceList[1];
    const RECT underscores = Measured(kUnderscores, fontSmall, 0);
    // The icon is 26 by 26 at x 60, and the number column runs from x 101 to the text column at
    // 131, as tall as the first line.
    EXPECT_EQ(first.iconRect, (RECT{60, 0, 86, 26}));
    // An unjudged sentence's first line is exactly the underscores in the small font at top 0.
    EXPECT_EQ(first.textRect, underscores);
    EXPECT_EQ(first.numberRect, (RECT{101, 0, 131, underscores.bottom}));
    // The translation is measured 10 pixels below the first line, but secondRect starts at the
    // first line's bottom.
    const RECT translation = Measured(u"早上好。", fontSmall, underscores.bottom + 10);
    EXPECT_EQ(first.secondRect, (RECT{131, underscores.bottom, translation.right, translation.bottom}))
        << "the second line's rectangle covers the gap above it";
    // The next sentence starts 20 pixels below the previous translation, and the content height
    // ends 20 below the last second line.
    EXPECT_EQ(second.iconRect.top, translation.bottom + 20);
    EXPECT_EQ(second.textRect.top, translation.bottom + 20);
    EXPECT_EQ(height, second.secondRect.bottom + 20);

    // Laying out into a rectangle with top -40, as when scrolled by 40 pixels, shifts every
    // rectangle by -40.
    LayOut(RECT{0, -40, 955, 319});
    EXPECT_EQ(SentenceList[0].textRect.top, -40) << "the layout follows the rectangle's origin";
}

TEST_F(KeySentenceTestWndTest, TheFirstLineFollowsTheVerdictAndTheSecondTheHintLevel)
{
    struct Case {
        const char* what;
        COLORREF colour;
        std::int32_t hintLevel;
        const char16_t* firstLine;
        bool firstInTextFont;
        const char16_t* secondLine;
    };
    // The colour picks the first line: underscores in the small font while not judged, the apology
    // when failed, the sentence itself when passed. The hint level picks the second line:
    // translation, hint or English.
    const Case cases[] = {
        {"not judged, translation", kColourNotJudged, kHintTranslation, kUnderscores, false, u"早上好。"},
        {"failed, hint text", kColourFailed, kHintText, u"Sorry, please try again!", true, u"Good ..."},
        {"failed, English", kColourFailed, kHintEnglish, u"Sorry, please try again!", true,
         u"Good morning, Mrs Wilkinson."},
        {"passed", kColourPassed, kHintPassed, u"Good morning, Mrs Wilkinson.", true, u"早上好。"},
    };
    for (const Case& item : cases) {
        // The list is emptied each round, so index 0 is a fresh item.
        SentenceList.clear();
        AddSentence(u"Good morning, Mrs Wilkinson.");
        SentenceList[0].colour = item.colour;
        SentenceList[0].hintLevel = item.hintLevel;
        LayOut();
        const RECT first = Measured(item.firstLine, item.firstInTextFont ? fontText : fontSmall, 0);
        EXPECT_EQ(SentenceList[0].textRect, first) << item.what;
        const RECT second = Measured(item.secondLine, fontSmall, first.bottom + 10);
        // Only the right and bottom edges are compared, because secondRect's top also covers the
        // 10-pixel gap above the measured text.
        EXPECT_EQ(SentenceList[0].secondRect.right, second.right) << item.what;
        EXPECT_EQ(SentenceList[0].secondRect.bottom, second.bottom) << item.what;
    }
}

TEST_F(KeySentenceTestWndTest, VerdictsShowInTheirColours)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    AddSentence(u"See you later.");
    SentenceList[1].colour = kColourFailed;
    SentenceList[2].colour = kColourPassed;
    SentenceList[2].hintLevel = kHintPassed;
    Paint();

    const SentenceItem& open = SentenceList[0];
    const SentenceItem& failed = SentenceList[1];
    const SentenceItem& passed = SentenceList[2];
    // The thresholds only require some ink. An unjudged sentence shows black underscores and a
    // black translation.
    EXPECT_GT(CountBlackInk(pane, open.textRect), 20) << "underscores";
    EXPECT_GT(CountBlackInk(pane, open.secondRect), 10) << "translation";
    EXPECT_GT(pixelprobe::Count(pane, failed.textRect, kFailedRed), 20);
    // No black pixels at all, so the failed line is drawn entirely in the verdict red.
    EXPECT_EQ(CountBlackInk(pane, failed.textRect), 0);
    EXPECT_GT(pixelprobe::Count(pane, failed.numberRect, kFailedRed), 0) << "the number in the verdict's colour";
    EXPECT_GT(pixelprobe::Count(pane, passed.textRect, kPassedGrey), 20);
    EXPECT_GT(pixelprobe::Count(pane, passed.secondRect, kPassedGrey), 10) << "a passed translation is grey";
    // Once passed, the translation turns grey as well and loses its black ink.
    EXPECT_EQ(CountBlackInk(pane, passed.secondRect), 0);
}

TEST_F(KeySentenceTestWndTest, OnlyTheCurrentSentenceShowsItsMicrophone)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    AddSentence(u"See you later.");
    SentenceList[0].visual = kVisualMicrophone;
    SentenceList[1].visual = kVisualMicrophoneGrey;
    Paint();
    // A full 26 * 26 count shows the picture covers the icon rectangle. The third sentence has no
    // visual and leaves the white background.
    EXPECT_EQ(pixelprobe::Count(pane, SentenceList[0].iconRect, kMicBright), 26 * 26);
    EXPECT_EQ(pixelprobe::Count(pane, SentenceList[1].iconRect, kMicGrey), 26 * 26);
    EXPECT_EQ(pixelprobe::Count(pane, SentenceList[2].iconRect, kWhite), 26 * 26);
}

TEST_F(KeySentenceTestWndTest, WhileTheLearnerSpeaksTheFirstLineMakesRoomForThePointAnimation)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    SentenceList[1].colour = kColourFailed;
    // Sentence 0 is unjudged (small font) and sentence 1 has failed (text font), so each round
    // checks one font.
    for (int index : {0, 1}) {
        page.StartMicAnimation(index);
        page.RestartKeySentenceTestAnimation(index);
        EXPECT_EQ(page.ActiveSentence(), index);
        LayOut();
        // While a sentence is active, its first line shrinks to the box of three spaces in that
        // sentence's own font.
        const RECT place = Measured(u"   ", index == 0 ? fontSmall : fontText, SentenceList[index].textRect.top);
        EXPECT_EQ(SentenceList[index].textRect, place) << index;
        // When 0 is active, sentence 1 keeps its failed apology in the text font; when 1 is
        // active, sentence 0 keeps its underscores.
        EXPECT_EQ(SentenceList[1 - index].textRect.Width(),
                  Measured(index == 0 ? u"Sorry, please try again!" : kUnderscores, index == 0 ? fontText : fontSmall,
                           0)
                      .Width())
            << "the other sentence keeps its line";

        Paint();
        const SentenceItem& item = SentenceList[static_cast<std::size_t>(index)];
        // The point frame is drawn at x 131, the start of the text column, from the top of the
        // active line.
        EXPECT_EQ(pixelprobe::Count(pane, RECT{131, item.textRect.top, 131 + kPointFrameWidth,
                                         item.textRect.top + kPointFrameHeight},
                              kPointFrame),
                  kPointFrameWidth * kPointFrameHeight)
            << "the point frame stands at the start of the line";
        EXPECT_EQ(pixelprobe::Count(pane, item.iconRect, kMicFrame), 26 * 26) << "the microphone frame covers the icon";
        // Both animations stop before the next round, so the next sentence starts from no active
        // animation.
        page.StopAnimations();
    }
    // After stopping, sentence 0 returns to its underscores width, and neither animation colour is
    // left anywhere in the 955 by 359 pane.
    LayOut();
    EXPECT_EQ(SentenceList[0].textRect.Width(), Measured(kUnderscores, fontSmall, 0).Width());
    Paint();
    EXPECT_EQ(pixelprobe::Count(pane, RECT{0, 0, 955, 359}, kPointFrame), 0);
    EXPECT_EQ(pixelprobe::Count(pane, RECT{0, 0, 955, 359}, kMicFrame), 0);
}

TEST_F(KeySentenceTestWndTest, AnimationFramesCycleOnTheirOwnTimers)
{
    AddSentence(u"Good morning.");
    page.StartMicAnimation(0);
    page.RestartKeySentenceTestAnimation(0);
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_TEST_MIC_ANIMATION));
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_TEST_POINT_ANIMATION));
    // Both animations advance one frame every 50 ms: 39 steps take 1950 ms.
    PumpMessagesFor(39 * 50);
    EXPECT_EQ(page.PointFrame(), 39);
    EXPECT_EQ(page.MicFrame(), 39);
    // Step 40 wraps the point animation to 0, since it has 40 frames, while the microphone goes on
    // to 40.
    PumpMessagesFor(50);
    EXPECT_EQ(page.PointFrame(), 0) << "40 frames";
    EXPECT_EQ(page.MicFrame(), 40);
    // 80 more steps bring the microphone to 120, which wraps to 0, so it has 120 frames.
    PumpMessagesFor(80 * 50);
    EXPECT_EQ(page.MicFrame(), 0) << "120 frames";

    // Stopping the point animation sets its frame to -1 and kills only its own timer; the
    // microphone timer keeps running.
    page.StopPointAnimation();
    EXPECT_EQ(page.PointFrame(), -1);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_TEST_POINT_ANIMATION));
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_TEST_MIC_ANIMATION));
    // StopAnimations stops the microphone too and kills its timer.
    page.StopAnimations();
    EXPECT_EQ(page.MicFrame(), -1);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_TEST_MIC_ANIMATION));
}

TEST_F(KeySentenceTestWndTest, TheVerdictFadesOverTheFirstLineAndReportsItsEndOnce)
{
    struct Case {
        bool passed;
        COLORREF start;
        COLORREF afterOneStep;
    };
    // Each 20-ms step adds 5 to every channel of the start colour, e.g. (0,127,0) becomes
    // (5,132,5).
    for (const Case& c : {Case{true, RGB(0, 127, 0), RGB(5, 132, 5)}, Case{false, RGB(127, 0, 0), RGB(132, 5, 5)}}) {
        SCOPED_TRACE(c.passed ? "passed" : "failed");
        SentenceList.clear();
        // Recorded calls are cleared each round, so the end event can be counted once per round.
        controller->calls.clear();
        AddSentence(u"Good morning.");
        SentenceList[0].colour = c.passed ? kColourPassed : kColourFailed;
        const char16_t* text = c.passed ? u"Good morning." : u"Sorry, please try again!";
        const int heightBefore = LayOut();
        page.SetKeySentenceTestResult(0, text, c.passed);
        EXPECT_EQ(page.Result().Colour(), c.start);
        // Laying out again gives the same height, so the verdict is drawn in the existing first
        // line.
        EXPECT_EQ(LayOut(), heightBefore) << "the verdict takes no room of its own";
        Paint();
        EXPECT_GT(pixelprobe::Count(pane, SentenceList[0].textRect, c.start), 0);

        PumpMessagesFor(20);
        EXPECT_EQ(page.Result().Colour(), c.afterOneStep);
        // After 43 steps (860 ms) the verdict still shows and no end event has been sent.
        PumpMessagesFor(42 * 20);
        EXPECT_TRUE(page.Result().Shown()) << "43 steps";
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 0);
        // The 44th step, at 880 ms, hides the verdict and sends the end event once; 2000 more ms
        // send no second one.
        PumpMessagesFor(20);
        EXPECT_FALSE(page.Result().Shown()) << "44 steps, 880 ms";
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 1);
        PumpMessagesFor(2000);
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 1);
    }
}

TEST_F(KeySentenceTestWndTest, TheFadeEndReachesOnlyTheTestController)
{
    // A practice controller for mode 3 is made current instead of the test page's mode 6.
    RecordingController practice(3);
    Controllers[3] = &practice;
    CurrentMode = 3;
    AddSentence(u"Good morning.");
    page.SetKeySentenceTestResult(0, u"Good morning.", true);
    PumpMessagesFor(2000);
    // With mode 3 current, neither the mode-3 controller nor the mode-6 one records the fade's
    // end.
    EXPECT_TRUE(practice.calls.empty());
    EXPECT_TRUE(controller->calls.empty());
    // The slot is emptied because practice is a local that dies when the test ends.
    Controllers[3] = nullptr;
}

TEST_F(KeySentenceTestWndTest, AClearedOrPausedVerdictReportsNoEnd)
{
    AddSentence(u"Good morning.");
    page.SetKeySentenceTestResult(0, u"Sorry, please try again!", false);
    PumpMessagesFor(100);
    // Clearing the verdict 100 ms into its fade hides it, and no end event follows.
    page.ClearKeySentenceTestResult();
    EXPECT_FALSE(page.Result().Shown());

    page.StartMicAnimation(0);
    page.RestartKeySentenceTestAnimation(0);
    // 250 ms at 50 ms per frame leaves the point animation at frame 5.
    PumpMessagesFor(250);
    page.SetKeySentenceTestResult(0, u"Sorry, please try again!", false);
    // Pausing empties the verdict text but keeps it shown, stops the microphone at -1 and freezes
    // the point animation at 5 for the next 5000 ms.
    page.PauseEffects();
    EXPECT_TRUE(page.Result().Text().empty());
    EXPECT_TRUE(page.Result().Shown()) << "the colour and the flag stay until cleared";
    EXPECT_EQ(page.MicFrame(), -1);
    EXPECT_EQ(page.PointFrame(), 5) << "the point frame stays where it stood";
    PumpMessagesFor(5000);
    EXPECT_EQ(page.PointFrame(), 5);
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceTestWndTest, AVerdictOutsideTheListIsIgnored)
{
    AddSentence(u"Good morning.");
    // Index 1 and index -1 both fall outside a one-item list; neither shows a verdict or sends an
    // event later.
    page.SetKeySentenceTestResult(1, u"Good morning.", true);
    page.SetKeySentenceTestResult(-1, u"Good morning.", true);
    EXPECT_FALSE(page.Result().Shown());
    PumpMessagesFor(2000);
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceTestWndTest, ClicksBecomeEventsByWhereTheyLand)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.", u"Nice ...", u"很高兴认识你。");
    SentenceList[1].visual = kVisualMicrophone;
    Paint();
    const SentenceItem& first = SentenceList[0];
    const SentenceItem& second = SentenceList[1];
    struct Case {
        const char* where;
        POINT point;
        std::vector<std::string> expected;
    };
    // Each point lies a few pixels inside its target. The number, first line and gap below it hit
    // sentence 0. The current microphone selects. A sentence without an icon ignores clicks on its
    // icon place. Space right of the text or below the list pauses. x 90 lies left of the numbers
    // at 101 and does nothing.
    const Case cases[] = {
        {"number", {first.numberRect.left + 2, first.numberRect.top + 3}, {"StopPlaySoundEvent(0)"}},
        {"underscores", {first.textRect.left + 30, first.textRect.top + 3}, {"StopPlaySoundEvent(0)"}},
        {"gap above the translation", {first.textRect.left + 3, first.textRect.bottom + 5}, {"StopPlaySoundEvent(0)"}},
        {"second sentence's translation", {second.secondRect.left + 3, second.secondRect.bottom - 3},
         {"StopPlaySoundEvent(1)"}},
        {"microphone of the current sentence", {second.iconRect.left + 5, second.iconRect.top + 5},
         {"SelectSentenceEvent(1)"}},
        {"icon place of a sentence without icon", {first.iconRect.left + 5, first.iconRect.top + 5}, {}},
        {"right of the text", {first.textRect.right + 5, first.textRect.top + 3}, {"PauseOrResumeEvent(0)"}},
        {"empty space below the list", {400, 340}, {"PauseOrResumeEvent(0)"}},
        {"left of the numbers", {90, 340}, {}},
    };
    for (const Case& item : cases) {
        // Calls are cleared per case, so each case sees only its own click's events.
        controller->calls.clear();
        Click(item.point.x, item.point.y);
        EXPECT_EQ(controller->calls, item.expected) << item.where;
    }
}

TEST_F(KeySentenceTestWndTest, AClickOnAnEmptyListDoesNothing)
{
    Paint();
    // With no sentences, even a click in the middle of the pane sends no pause event, unlike the
    // space below a filled list.
    Click(400, 100);
    Click(20, 100);
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceTestWndTest, AClickedSentenceIsScrolledIntoView)
{
    for (int index = 0; index < 20; ++index) {
        AddSentence(u"Good morning.");
    }
    page.UpdateScrollRange();
    CMyScroll* bar = page.ScrollBar();
    const int contentHeight = LayOut();
    const RECT pane = page.PaneClientRect();
    // The scroll range is the content height minus the pane height, and 20 sentences make it more
    // than 100 pixels.
    ASSERT_EQ(bar->GetRange(), contentHeight - pane.Height());
    ASSERT_GT(bar->GetRange(), 100);

    page.ScrollToSentence(1);
    EXPECT_EQ(bar->GetPosition(), 0) << "a sentence already in view does not move the list";

    page.ScrollToSentence(8);
    const int eighthTop = SentenceList[8].textRect.top; // measured at position 0
    ASSERT_LT(eighthTop, bar->GetRange());
    // A sentence below the view is scrolled until its first line meets the top of the pane.
    EXPECT_EQ(bar->GetPosition(), eighthTop) << "its first line comes to the top";
    page.ScrollToSentence(9);
    EXPECT_EQ(bar->GetPosition(), eighthTop) << "the next one is in view already";

    page.ScrollToSentence(19);
    // The last sentence's top would pass the range, so the position stops at range - 1.
    EXPECT_EQ(bar->GetPosition(), bar->GetRange() - 1) << "never beyond the range";

    // Indexes 20 and -1 lie outside the list and leave the position as it was.
    page.ScrollToSentence(20);
    page.ScrollToSentence(-1);
    EXPECT_EQ(bar->GetPosition(), bar->GetRange() - 1);

    // A click on a sentence cut by the pane's bottom edge brings it up.
    bar->SetPosition(0);
    Paint();
    std::size_t cut = 0;
    // Finds the first sentence whose second line reaches past the pane's bottom edge.
    while (cut < SentenceList.size() && SentenceList[cut].secondRect.bottom <= pane.bottom) {
        ++cut;
    }
    ASSERT_LT(SentenceList[cut].textRect.top, pane.bottom);
    const int cutTop = SentenceList[cut].textRect.top;
    Click(SentenceList[cut].textRect.left + 5, cutTop + 3);
    EXPECT_EQ(controller->calls, std::vector<std::string>{"StopPlaySoundEvent(" + std::to_string(cut) + ")"});
    // The click both sends the event and scrolls by the cut sentence's top, measured at position
    // 0.
    EXPECT_EQ(bar->GetPosition(), cutTop);
    Paint();
    EXPECT_EQ(SentenceList[cut].textRect.top, 0) << "its first line at the top of the pane";
}

TEST_F(KeySentenceTestWndTest, TheRangeFollowsTheContentAndKeepsThePositionInside)
{
    for (int index = 0; index < 12; ++index) {
        AddSentence(u"Good morning.");
    }
    page.UpdateScrollRange();
    CMyScroll* bar = page.ScrollBar();
    // The position starts at its highest value, range - 1.
    bar->SetPosition(bar->GetRange() - 1);
    SentenceList.resize(2);
    // Two sentences fit in the pane, so the range drops to 0 and the position is pulled back
    // inside it.
    page.UpdateScrollRange();
    EXPECT_EQ(bar->GetRange(), 0);
    EXPECT_EQ(bar->GetPosition(), 0);
}

TEST_F(KeySentenceTestWndTest, ARefreshShowsTheListAndScrollsToTheSentence)
{
    for (int index = 0; index < 12; ++index) {
        AddSentence(u"Good morning.");
    }
    page.ShowPanel(false);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_REPAINT));
    // Refreshing a hidden panel shows it, starts the repaint timer and scrolls so sentence 10 is
    // in view.
    page.RefreshKeySentenceTestList(10);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CKeySentenceTestWnd::TIMER_REPAINT));
    EXPECT_GT(page.ScrollBar()->GetPosition(), 0);
}

TEST_F(KeySentenceTestWndTest, LongSentencesAndVerdictsAreKeptWhole)
{
    std::u16string longSentence;
    while (longSentence.size() < 1500) {
        longSentence += u"Practice makes perfect, every single day. ";
    }
    // More than 1500 characters in every field, with a passed verdict of the same length.
    AddSentence(longSentence.c_str(), longSentence.c_str(), longSentence.c_str());
    SentenceList[0].colour = kColourPassed;
    SentenceList[0].hintLevel = kHintEnglish;
    page.SetKeySentenceTestResult(0, longSentence.c_str(), true);
    // The verdict text is kept whole.
    EXPECT_EQ(page.Result().Text(), longSentence);
    const int height = LayOut();
    // At 18 pixels a line, more than 180 pixels of height means more than ten wrapped lines.
    EXPECT_GT(SentenceList[0].textRect.Height(), 10 * 18) << "wrapped over many lines";
    EXPECT_EQ(height, SentenceList[0].secondRect.bottom + 20);
    // Painting the long text must complete; nothing more is checked.
    Paint();
}
