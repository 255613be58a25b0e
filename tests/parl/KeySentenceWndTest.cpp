/*
 * Tests of CKeySentenceWnd, built like the test-page tests: solid one-colour skins, a SentenceList
 * filled per test, rectangles and pixel counts checked after LayOut or Paint, and timers driven in
 * virtual time. The global ShowKeySentenceChinese switches a second, Chinese line under each
 * sentence. It is set off before the page is created and again in TearDown, so a test that turns
 * it on cannot leak into the next. lineHeight, taken once from an 18-pixel Arial font, is the unit
 * for the vertical positions the tests expect.
 */
#include <algorithm>
#include <string>

#include "PixelProbe.h"
#include "SentencePageFixture.h"
#include "controllers/KeySentenceController.h"
#include "events/EventRoad.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceWnd.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"

using namespace platform;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The background the tests expect behind text while it is being revealed.
constexpr COLORREF kPurple = 0x721E77;
constexpr COLORREF kRecordEnabled = RGB(0, 160, 0);
constexpr COLORREF kRecordDisabled = RGB(160, 160, 160);
constexpr COLORREF kPointFrame = RGB(0, 0, 200);
constexpr COLORREF kEarphone = RGB(200, 100, 0);
// The point animation takes this many pixels of extra height below the active sentence.
constexpr int kPointFrameHeight = 18;

// Long enough to wrap onto exactly two lines in the text column.
constexpr const char16_t* kTwoLineSentence =
    u"Excuse me, could you please tell me how to get to the railway station from here, because I am lost?";

// The key-sentence page over the list area of a window, the sentence list
// filled by each test, a recording controller as mode 3, in virtual time.
class KeySentenceWndTest : public SentencePageTest<CKeySentenceWnd, 3> {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("KeySentenceBackground.bmp", kWhite, 955, 359);
        WriteSkinPicture("KeySentenceEarphoneBright.bmp", kEarphone, 26, 26);
        WriteSkinPicture("KeySentenceMicBright.bmp", RGB(200, 0, 100), 26, 26);
        WriteSkinPicture("PlayRecordEnable.bmp", kRecordEnabled, 22, 22);
        WriteSkinPicture("PlayRecordDisable.bmp", kRecordDisabled, 22, 22);
        for (int frame = 0; frame < CKeySentenceWnd::kPointFrameCount; ++frame) {
            WriteSkinPicture("PointAnimation" + std::to_string(frame) + ".bmp", kPointFrame, 72, kPointFrameHeight);
        }
        ShowKeySentenceChinese = false;
        CreatePage();
        PumpPendingMessages(); // the first paints, parents before children
        // lineHeight is the font's tmHeight; expected rectangles use it as the height of one line.
        HFONT font = CreateUiFont(18, u"Arial", 400);
        HDC dc = page.GetDC();
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        lineHeight = metrics.tmHeight;
        SelectObject(dc, previous);
        page.ReleaseDC(dc);
        DeleteObject(font);
    }
    void TearDown() override
    {
        DestroyPage();
        ShowKeySentenceChinese = false;
        WidgetTest::TearDown();
    }

    void AddSentence(const char16_t* text, const char16_t* chinese = u"你好。", int msPerChar = 100)
    {
        SentenceItem item;
        // Numbers are shown from 1, while recordIndex counts from 0. msPerChar sets the reveal
        // speed.
        item.number = static_cast<int>(SentenceList.size()) + 1;
        item.text = text;
        item.chinese = chinese;
        item.msPerChar = msPerChar;
        item.recordIndex = static_cast<int>(SentenceList.size());
        SentenceList.push_back(item);
    }

    int lineHeight = 0;
};

} // namespace

TEST_F(KeySentenceWndTest, LayoutPlacesIconNumberTextAndChineseLineBelowEachOther)
{
    // Both passes lay out the same two sentences; only the second line and the spacing differ.
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese shown" : "Chinese hidden");
        SentenceList.clear();
        ShowKeySentenceChinese = chinese;
        AddSentence(u"Good morning.");
        AddSentence(kTwoLineSentence);
        SentenceList[0].visual = kVisualEarphone;

        const int height = LayOut();
        const SentenceItem& first = SentenceList[0];
        const SentenceItem& second = SentenceList[1];
        EXPECT_EQ(first.iconRect, (RECT{60, 0, 86, 26}));
        // The second sentence has no visual, so its icon rectangle stays empty.
        EXPECT_EQ(second.iconRect, RECT{});
        EXPECT_EQ(first.numberRect.left, 95);
        EXPECT_GT(first.numberRect.right, 100);
        // The number starts at x 95 and ends between 100 and 121, left of the text at 130.
        EXPECT_LT(first.numberRect.right, 121);
        EXPECT_EQ(first.numberRect.bottom, lineHeight);
        EXPECT_EQ(first.textRect.left, 130);
        EXPECT_EQ(first.textRect.top, 0);
        EXPECT_EQ(first.textRect.bottom, lineHeight);
        // The text column is 762 pixels wide, from 130 to 892, so the long sentence wraps to
        // exactly two lines.
        EXPECT_EQ(second.textRect.Height(), 2 * lineHeight) << "wrapped in 762 pixels";
        EXPECT_LE(second.textRect.right, 892);
        if (chinese) {
            // With Chinese shown, each second line sits 10 pixels below its text, the next
            // sentence 10 below that, and the height ends 10 below the last second line.
            EXPECT_EQ(first.secondRect.top, first.textRect.bottom + 10);
            EXPECT_GT(first.secondRect.Height(), 0);
            EXPECT_EQ(second.textRect.top, first.secondRect.bottom + 10);
            EXPECT_EQ(height, second.secondRect.bottom + 10);
        } else {
            // With Chinese hidden, there is no second line, and sentences are 10 pixels apart.
            EXPECT_EQ(first.secondRect, RECT{});
            EXPECT_EQ(second.textRect.top, first.textRect.bottom + 10);
            EXPECT_EQ(height, second.textRect.bottom + 10);
        }
    }
}

TEST_F(KeySentenceWndTest, LayoutFollowsTheRectanglesOrigin)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    LayOut(RECT{0, -40, 955, 319});
    EXPECT_EQ(SentenceList[0].textRect.top, -40);
    // The second sentence follows at -40 plus one line and the 10-pixel gap.
    EXPECT_EQ(SentenceList[1].textRect.top, -40 + lineHeight + 10);
}

TEST_F(KeySentenceWndTest, ClicksSelectPauseOrPlayTheRecordingByWhereTheyLand)
{
    ShowKeySentenceChinese = true;
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.", u"很高兴认识你。");
    SentenceList[0].recordButton = kRecordButtonEnabled;
    page.SetCurrentSentence(0);
    Paint();
    const SentenceItem& first = SentenceList[0];
    const SentenceItem& second = SentenceList[1];
    ASSERT_GT(first.recordRect.Width(), 0);
    // The pause strip starts 3 pixels right of the record button and reaches the right end of the
    // text column at 892.
    ASSERT_EQ(first.pauseRect.left, first.recordRect.right + 3);
    ASSERT_EQ(first.pauseRect.right, 892);
    // Only the current sentence gets a button rectangle, even with Chinese shown.
    EXPECT_EQ(second.recordRect, RECT{}) << "only the current sentence has the button";

    struct Case {
        const char* where;
        POINT point;
        const char* expected; // "" when nothing
    };
    // Clicks near the number, text and second lines select; the button plays the learner's
    // recording; the strip and empty space pause; x 50 lies left of the number at 95 and does
    // nothing.
    const Case cases[] = {
        {"number", {first.numberRect.left + 1, first.numberRect.top + 3}, "SelectSentenceEvent(0)"},
        {"between number and text", {first.textRect.left - 2, first.numberRect.top + 3}, "SelectSentenceEvent(0)"},
        {"text", {first.textRect.left + 5, first.textRect.top + 5}, "SelectSentenceEvent(0)"},
        {"just below the text", {first.textRect.left + 5, first.textRect.bottom + 8}, "SelectSentenceEvent(0)"},
        {"second sentence's Chinese line", {second.secondRect.left + 3, second.secondRect.top + 3},
         "SelectSentenceEvent(1)"},
        {"own-recording button", {first.recordRect.left + 5, first.recordRect.top + 5}, "PlayUserRecordEvent(0)"},
        {"strip right of the button", {first.pauseRect.left + 20, first.pauseRect.top + 5}, "PauseOrResumeEvent(0)"},
        {"empty space below the list", {400, 330}, "PauseOrResumeEvent(0)"},
        {"left of the numbers", {50, first.textRect.top + 5}, ""},
    };
    for (const Case& c : cases) {
        controller->calls.clear();
        SimulateClick(pane, c.point.x, c.point.y);
        PumpPendingMessages();
        const std::vector<std::string> expected =
            *c.expected == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(controller->calls, expected) << c.where;
    }
}

TEST_F(KeySentenceWndTest, TheDisabledRecordButtonTakesTheClickAndDoesNothing)
{
    AddSentence(u"Good morning.");
    SentenceList[0].recordButton = kRecordButtonDisabled;
    Paint();
    EXPECT_FALSE(page.RecordEnabled());
    const RECT button = SentenceList[0].recordRect;
    // The disabled button takes the click: no recording plays and no pause event falls through.
    SimulateClick(pane, button.left + 5, button.top + 5);
    PumpPendingMessages();
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceWndTest, ARecordButtonRectangleOfAFormerCurrentSentenceTakesNoClick)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    SentenceList[0].recordButton = kRecordButtonEnabled;
    SentenceList[1].recordButton = kRecordButtonEnabled;
    Paint();
    const RECT formerButton = SentenceList[0].recordRect;
    // Once sentence 1 is current, sentence 0's old button area is ordinary space and a click there
    // pauses.
    page.SetCurrentSentence(1);
    Paint();
    controller->calls.clear();
    SimulateClick(pane, formerButton.left + 5, formerButton.top + 5);
    PumpPendingMessages();
    EXPECT_EQ(controller->calls, std::vector<std::string>{"PauseOrResumeEvent(0)"});
}

TEST_F(KeySentenceWndTest, TheRecordButtonStandsTenPixelsAfterTheLastWord)
{
    for (const char16_t* text : {u"Good morning, Anna.", kTwoLineSentence}) {
        SentenceList.clear();
        AddSentence(text);
        SentenceList[0].recordButton = kRecordButtonEnabled;
        Paint();
        const SentenceItem& item = SentenceList[0];
        // The number of wrapped lines comes from the text height, one lineHeight each.
        const int lines = item.textRect.Height() / lineHeight;
        ASSERT_GE(lines, 1);
        const int lastLineTop = item.textRect.top + lineHeight * (lines - 1);
        const RECT band{130, lastLineTop, 955, lastLineTop + lineHeight};

        const int buttonLeft = pixelprobe::LeftmostOf(pane, band, kRecordEnabled);
        ASSERT_GE(buttonLeft, 0) << lines << " lines";
        // The rightmost pixel that is not white, left of the button, marks the end of the last
        // word.
        const int textRight = pixelprobe::RightmostInk(pane, RECT{130, band.top, buttonLeft, band.bottom}, {kWhite});
        // The button starts 10 to 13 pixels after that word.
        EXPECT_GE(buttonLeft - textRight, 10) << lines << " lines";
        EXPECT_LE(buttonLeft - textRight, 13) << lines << " lines";
        // The button's top meets the last line's top, and recordRect is that 22 by 22 square.
        EXPECT_EQ(pixelprobe::TopmostOf(pane, RECT{buttonLeft, 0, buttonLeft + 1, 359}, kRecordEnabled), lastLineTop);
        EXPECT_EQ(item.recordRect, (RECT{buttonLeft, lastLineTop, buttonLeft + 22, lastLineTop + 22}));
    }
}

TEST_F(KeySentenceWndTest, TheRevealCountsCharactersByElapsedTimeAndEndsOnce)
{
    // 20 characters at 100 ms each: after 500 ms, 5 characters ("Nice ") are revealed.
    AddSentence(u"Nice to meet you too", u"", 100); // 20 characters
    page.StartTextReveal(0);
    EXPECT_EQ(page.ActiveSentence(), 0);

    PumpMessagesFor(500);
    EXPECT_EQ(page.RevealedText(), u"Nice ");
    Paint();
    EXPECT_GT(pixelprobe::Count(pane, SentenceList[0].textRect, kPurple), 0) << "revealed text is white on purple";

    // After 2099 ms all 20 characters show; the step that would reveal a 21st, at 2100 ms, ends
    // the reveal.
    PumpMessagesFor(1599);
    EXPECT_EQ(page.RevealedCount(), 20) << "the whole text stays shown for one more step";
    EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 0);
    PumpMessagesFor(1);
    EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 1) << "ends at the first step beyond the text, 2.1 s";
    // The end clears the active sentence, the revealed text and the reveal timer.
    EXPECT_EQ(page.ActiveSentence(), -1);
    EXPECT_TRUE(page.RevealedText().empty());
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceWnd::TIMER_REVEAL));

    // No second end event follows, and painting shows no purple once the reveal is over.
    PumpMessagesFor(5000);
    EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 1);
    Paint();
    EXPECT_EQ(pixelprobe::Count(pane, SentenceList[0].textRect, kPurple), 0);
}

TEST_F(KeySentenceWndTest, ALateRevealStepCatchesUpAndCarriesTheRemainder)
{
    AddSentence(u"Nice to meet you too", u"", 100);
    page.StartTextReveal(0);
    // One late step covering 350 ms reveals 3 characters and keeps the 50 ms left over.
    AdvanceVirtualTime(350); // the timer is late: one step for 350 ms
    PumpPendingMessages();
    EXPECT_EQ(page.RevealedCount(), 3);
    // The next 100 ms plus the 50 carried make 150 ms: one character, with 50 carried again.
    PumpMessagesFor(100); // 100 ms plus the 50 carried
    EXPECT_EQ(page.RevealedCount(), 4);
    // 50 more ms reveal nothing; the next 50 ms reveal the fifth character.
    PumpMessagesFor(50);
    EXPECT_EQ(page.RevealedCount(), 4);
    PumpMessagesFor(50);
    EXPECT_EQ(page.RevealedCount(), 5);
}

TEST_F(KeySentenceWndTest, ASentenceWithoutSpeedIsRevealedAtOnceAndEndsOnce)
{
    // A speed of zero or below starts no timer: the end event is sent once, and the sentence stays
    // current.
    for (int msPerChar : {0, -5}) {
        SCOPED_TRACE(msPerChar);
        SentenceList.clear();
        controller->calls.clear();
        AddSentence(u"Good morning.", u"", msPerChar);
        page.StartTextReveal(0);
        EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceWnd::TIMER_REVEAL));
        PumpMessagesFor(3000);
        EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 1);
        EXPECT_EQ(page.CurrentSentence(), 0);
    }
}

TEST_F(KeySentenceWndTest, ARevealOrResultOutsideTheListDoesNothing)
{
    AddSentence(u"Good morning.");
    // Index 1 is past a one-item list and -1 before it; neither starts a timer, shows a result or
    // sends an event.
    page.StartTextReveal(1);
    page.ShowResultText(-1, u"Sorry, please try again!", false);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CKeySentenceWnd::TIMER_REVEAL));
    EXPECT_FALSE(page.Result().Shown());
    PumpMessagesFor(1000);
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceWndTest, LongSentencesAndResultsAreKeptWhole)
{
    std::u16string longSentence;
    while (longSentence.size() < 1500) {
        longSentence += u"Practice makes perfect, every single day. ";
    }
    const std::u16string longResult(3000, u'x');
    // At 1 ms per character, 1200 ms reveal exactly the first 1200 characters.
    AddSentence(longSentence.c_str(), u"", 1);
    page.StartTextReveal(0);
    PumpMessagesFor(1200);
    EXPECT_EQ(page.RevealedCount(), 1200);
    EXPECT_EQ(page.RevealedText(), longSentence.substr(0, 1200));
    Paint();

    page.ShowResultText(0, longResult.c_str(), false);
    // A 3000-character result is kept whole.
    EXPECT_EQ(page.Result().Text(), longResult);
    Paint();
}

TEST_F(KeySentenceWndTest, TheResultFadesInFortyFourStepsAndPostsItsEndOnce)
{
    struct Case {
        bool passed;
        COLORREF start;
        COLORREF afterOneStep;
    };
    for (const Case& c : {Case{true, RGB(0, 127, 0), RGB(5, 132, 5)}, Case{false, RGB(127, 0, 0), RGB(132, 5, 5)}}) {
        SCOPED_TRACE(c.passed ? "passed" : "failed");
        SentenceList.clear();
        controller->calls.clear();
        AddSentence(u"Good morning.");
        page.ShowResultText(0, u"Sorry, please try again!", c.passed);
        EXPECT_EQ(page.Result().Colour(), c.start);
        Paint();
        const int below = SentenceList[0].textRect.bottom + 10;
        // The result is drawn one line high, 10 pixels below the sentence text, in its start
        // colour.
        EXPECT_GT(pixelprobe::Count(pane, RECT{130, below, 892, below + lineHeight}, c.start), 0);

        // Each 20-ms step adds 5 to every channel of the start colour.
        PumpMessagesFor(20);
        EXPECT_EQ(page.Result().Colour(), c.afterOneStep);
        PumpMessagesFor(42 * 20);
        EXPECT_TRUE(page.Result().Shown()) << "43 steps";
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 0);
        PumpMessagesFor(20);
        // The 44th step, at 880 ms, hides the result, empties its text and sends the end event
        // once.
        EXPECT_FALSE(page.Result().Shown()) << "44 steps";
        EXPECT_TRUE(page.Result().Text().empty());
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 1);
        PumpMessagesFor(2000);
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 1);
        // Once the fade is over, the layout is back to one line plus the gap.
        EXPECT_EQ(LayOut(), lineHeight + 10) << "the result no longer takes room";
    }
}

TEST_F(KeySentenceWndTest, PausedEffectsStandStillAndPostNothing)
{
    AddSentence(u"Nice to meet you too", u"", 100);
    page.StartTextReveal(0);
    PumpMessagesFor(500);
    // Pausing 500 ms into the reveal holds the count at 5 characters.
    page.PauseEffects();
    PumpMessagesFor(5000);
    EXPECT_EQ(page.RevealedCount(), 5);

    page.ShowResultText(0, u"Sorry, please try again!", false);
    PumpMessagesFor(100);
    // Pausing a result empties its text but leaves it shown, and no event is sent afterwards.
    page.PauseEffects();
    EXPECT_TRUE(page.Result().Text().empty());
    EXPECT_TRUE(page.Result().Shown());
    PumpMessagesFor(5000);
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(KeySentenceWndTest, AnimationsCycleTheirFramesAndThePointFrameTakesRoom)
{
    AddSentence(u"Good morning.");
    AddSentence(u"Nice to meet you.");
    page.StartMicAnimation(0);
    page.StartPointAnimation(0);
    // The point frame adds kPointFrameHeight below the active sentence 0, pushing sentence 1 down
    // by that much.
    EXPECT_EQ(LayOut(), 2 * (lineHeight + 10) + kPointFrameHeight);
    EXPECT_EQ(SentenceList[1].textRect.top, lineHeight + 10 + kPointFrameHeight);
    Paint();
    // The point frame is drawn 72 pixels wide from x 130, just below the first line.
    EXPECT_GT(pixelprobe::Count(pane, RECT{130, lineHeight + 10, 202, lineHeight + 28}, kPointFrame), 0);

    PumpMessagesFor(39 * 50);
    EXPECT_EQ(page.PointFrame(), 39);
    EXPECT_EQ(page.MicFrame(), 39);
    // 50 ms per frame: the point animation wraps to 0 after 40 frames.
    PumpMessagesFor(50);
    EXPECT_EQ(page.PointFrame(), 0);
    // 39 + 1 + 79 steps bring the microphone to 119; the next step wraps it to 0, so it has 120
    // frames.
    PumpMessagesFor(79 * 50);
    EXPECT_EQ(page.MicFrame(), 119);
    PumpMessagesFor(50);
    EXPECT_EQ(page.MicFrame(), 0);

    // Stopping resets both frames to -1 and removes the point frame's extra height.
    page.StopAnimations();
    EXPECT_EQ(page.MicFrame(), -1);
    EXPECT_EQ(page.PointFrame(), -1);
    EXPECT_EQ(LayOut(), 2 * (lineHeight + 10));
}

TEST_F(KeySentenceWndTest, ScrollingBringsAHiddenSentenceToTheTopButNotBeyondTheRange)
{
    for (int index = 0; index < 30; ++index) {
        AddSentence(u"Good morning.");
    }
    page.ShowPanel(true);
    const int range = page.ScrollBar()->GetRange();
    // 30 sentences of one line plus a 10-pixel gap, less the 359-pixel pane, give the range.
    ASSERT_EQ(range, 30 * (lineHeight + 10) - 359);

    page.ScrollToSentence(3);
    EXPECT_EQ(page.ScrollPosition(), 0) << "already visible";
    page.ScrollToSentence(12);
    // Sentence 12 is below the view, so its top, 12 lines plus gaps, comes to the top of the pane.
    EXPECT_EQ(page.ScrollPosition(), 12 * (lineHeight + 10));
    page.ScrollToSentence(29);
    // Sentence 29's top would pass the range, so the position stops at range - 1.
    EXPECT_EQ(page.ScrollPosition(), range - 1);
    page.ScrollToSentence(0);
    EXPECT_EQ(page.ScrollPosition(), 0);
    // Index 30 lies outside the list and leaves the position at 0.
    page.ScrollToSentence(30);
    EXPECT_EQ(page.ScrollPosition(), 0);
}
