/*
 * Tests of the free-dialog page, placed as the main frame places it and drawn over a skin made of
 * single-colour pictures, so one pane pixel tells which picture painted there. The fixture puts a
 * recording controller in slot 5 of the controller table and makes mode 5 current. Each test fills
 * the shared display state or calls the page directly, pumps virtual time, and then checks the
 * rectangles the page's layout writes back, the pixels of its pane, the state of its reveal, hint
 * and result, and the event calls the controller recorded.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include "PixelProbe.h"
#include "RecordingController.h"
#include "WidgetFixture.h"
#include "events/EventRoad.h"
#include "lists/FreeParlDisplayState.h"
#include "pages/FreeParlWnd.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"

namespace {

// Each skin picture gets a distinct colour, so a single pixel read from the pane shows which
// picture was drawn at that point.
constexpr COLORREF kEarphoneColour = RGB(10, 200, 10);
constexpr COLORREF kEarphoneGreyColour = RGB(150, 150, 150);
constexpr COLORREF kMicColour = RGB(200, 10, 10);
constexpr COLORREF kMicGreyColour = RGB(100, 100, 100);
constexpr COLORREF kHintIconColour = RGB(10, 10, 200);
constexpr COLORREF kMicFrameColour = RGB(250, 200, 0);
constexpr COLORREF kPointFrameColour = RGB(0, 200, 250);

// The free-dialog page as the main frame places it, over a skin of plain
// pictures, with a recording controller current in mode 5.
class FreeParlWindowTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The background is 955 by 359; the page below is 959 by 359 (10..969 by 130..489), and
        // the hint test uses 359 as the height beyond which the page would need scrolling.
        WriteSkinPicture("KeySentenceBackground.bmp", RGB(255, 255, 255), 955, 359);
        WriteSkinPicture("KeySentenceEarphoneBright.bmp", kEarphoneColour, 26, 26);
        WriteSkinPicture("KeySentenceEarphoneGrey.bmp", kEarphoneGreyColour, 26, 26);
        WriteSkinPicture("KeySentenceMicBright.bmp", kMicColour, 26, 26);
        WriteSkinPicture("KeySentenceMicGrey.bmp", kMicGreyColour, 26, 26);
        WriteSkinPicture("FreeDialogHintIcon.bmp", kHintIconColour, 26, 26);
        // Only frame 0 of each animation is in the skin, so a frame past 0 leaves the plain icon
        // visible; the animation test relies on this.
        WriteSkinPicture("SmallMicrophoneAnimation0.bmp", kMicFrameColour, 26, 26);
        WriteSkinPicture("PointAnimation0.bmp", kPointFrameColour, 72, 18);

        // The state is cleared before the page exists, so its first layout starts from no text and
        // no icons.
        FreeParlDisplay = FreeParlDisplayState{};
        Controllers[5] = &controller;
        // A second controller for mode 3 lets a test check that events go nowhere when mode 5 is
        // not current.
        Controllers[3] = &other;
        CurrentMode = 5;
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 1024, 576}));
        page = std::make_unique<CFreeParlWnd>();
        page->Create(fw::AfxRegisterWndClass(0, nullptr), u"", platform::WS_CHILD | platform::WS_VISIBLE,
                     RECT{10, 130, 969, 489}, &owner, 0);
        // Showing the panel is what starts the page's repaint timers; the timer test checks that
        // they exist right after this setup.
        page->ShowPanel(true);
    }

    void TearDown() override
    {
        // The page is destroyed while its owner window still exists, and the controller table is
        // emptied so no later test reaches this fixture's controllers.
        page.reset();
        owner.DestroyWindow();
        for (auto*& entry : Controllers) {
            entry = nullptr;
        }
        CurrentMode = 0;
        // The display state holds pointers into strings that belonged to the test, so it is reset
        // before those pointers are left dangling.
        FreeParlDisplay = FreeParlDisplayState{};
        WidgetTest::TearDown();
    }

    HWND Pane() const { return page->ScrollView()->GetPane()->GetSafeHwnd(); }
    COLORREF PanePixel(int x, int y) const { return platform::GetWindowPixel(Pane(), x, y); }
    void Pump(int milliseconds) { platform::PumpMessagesFor(static_cast<std::uint64_t>(milliseconds)); }

    int Count(const std::string& call) const
    {
        // Counts exact matches of a recorded call string, such as "AnimateSentenceEndEvent(0)",
        // which lets a test see that an end was reported once and not twice.
        return static_cast<int>(std::count(controller.calls.begin(), controller.calls.end(), call));
    }

    // Height of one line of the page's text font.
    int LineHeight()
    {
        // The font is measured through a memory DC, and the previous object is selected back
        // before the DC and the font are deleted, so the font is never deleted while it is still
        // selected.
        HFONT font = CreateUiFont(18, u"Arial", 400);
        HDC dc = platform::CreateCompatibleDC(nullptr);
        HGDIOBJ previous = platform::SelectObject(dc, font);
        TEXTMETRIC metrics{};
        platform::GetTextMetrics(dc, &metrics);
        platform::SelectObject(dc, previous);
        platform::DeleteDC(dc);
        platform::DeleteObject(font);
        return metrics.tmHeight;
    }

    OwnerWindow owner;
    std::unique_ptr<CFreeParlWnd> page;
    RecordingController controller{5};
    RecordingController other{3};
};

// Words(3) gives "Conversation conversation conversation"; 30 or 120 words are enough to wrap onto
// several lines of the page.
std::u16string Words(int count)
{
    std::u16string text;
    for (int word = 0; word < count; ++word) {
        text += word == 0 ? u"Conversation" : u" conversation";
    }
    return text;
}

} // namespace

TEST_F(FreeParlWindowTest, RowsFollowEachOtherFortyFivePixelsApart)
{
    const std::u16string partner = u"Hello there.";
    const std::u16string learner = Words(30); // wraps onto several lines
    FreeParlDisplay.partnerText = partner.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.learnerText = learner.c_str();
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphone;
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophone;
    Pump(20);

    const int line = LineHeight();
    const FreeParlDisplayState& display = FreeParlDisplay;
    // The partner icon sits at x 70..96 and its text starts at 105. With a line height of 21, for
    // example, the learner row starts at 21 + 45 = 66.
    EXPECT_EQ(display.partnerIconRect, (RECT{70, 0, 96, 26}));
    EXPECT_EQ(display.partnerTextRect.left, 105);
    EXPECT_EQ(display.partnerTextRect.top, 0);
    EXPECT_EQ(display.partnerTextRect.bottom, line);
    EXPECT_LE(display.partnerTextRect.right, 930);
    const int learnerTop = line + 45;
    EXPECT_EQ(display.learnerIconRect, (RECT{70, learnerTop, 96, learnerTop + 26}));
    EXPECT_EQ(display.learnerTextRect.top, learnerTop);
    EXPECT_GT(display.learnerTextRect.bottom - learnerTop, line); // wrapped, though never drawn
    EXPECT_LE(display.learnerTextRect.right, 930);
    // The hint is off here, so its icon rectangle stays empty.
    EXPECT_EQ(display.hintIconRect, (RECT{}));

    // x 80 and y 10 fall inside the 26-pixel icon, so the pixel shows the bright earphone picture.
    EXPECT_EQ(PanePixel(80, 10), kEarphoneColour);
    EXPECT_EQ(PanePixel(80, learnerTop + 10), kMicColour);
}

TEST_F(FreeParlWindowTest, TheHintRowStandsAtTwoEightyUnlessTheRowsReachFurther)
{
    FreeParlDisplay.showHint = true;
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    const std::u16string shortLine = u"Hi.";
    FreeParlDisplay.partnerText = shortLine.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.learnerText = shortLine.c_str();
    Pump(20);
    // With short rows, the hint row stays at its fixed top of 280.
    EXPECT_EQ(FreeParlDisplay.hintIconRect, (RECT{70, 280, 96, 306}));
    EXPECT_EQ(PanePixel(80, 290), kHintIconColour); // shown even before the hint has a text

    // Learner rows of one line and more, as long as the page needs no
    // scrolling: from a learner row that ends at y 235 on, the hint row
    // follows 45 pixels below it, and its icon shows only with a text.
    const int line = LineHeight();
    bool fixedSeen = false;
    bool followingSeen = false;
    std::u16string learner = u"Line";
    for (int lines = 1;; ++lines, learner += u"\nLine") {
        FreeParlDisplay.learnerText = learner.c_str();
        // Clearing the hint on each pass keeps the icon free of any text, so the icon-without-text
        // rule is checked again for each row height.
        page->ResetFreeParlHint();
        Pump(20);
        const int below = FreeParlDisplay.learnerTextRect.bottom + 45;
        // The loop stops once a hint line would end past the page's 359 pixels. With a line height
        // of 21, that happens when below is more than 338.
        if (below + line > 359) {
            break;
        }
        // For example, a learner bottom of 200 gives below 245, so the hint top is 280; a bottom
        // of 250 gives 295, so the hint row follows the learner row.
        const int expectedTop = below < 280 ? 280 : below;
        (below < 280 ? fixedSeen : followingSeen) = true;
        EXPECT_EQ(FreeParlDisplay.hintIconRect.top, expectedTop) << lines;
        // Without a text, the icon is drawn only at the fixed position; once the row follows, it
        // needs a text to show.
        EXPECT_EQ(PanePixel(80, expectedTop + 10) == kHintIconColour, below < 280) << lines;
        page->StartHintFade(u"Good to hear.");
        Pump(20);
        EXPECT_EQ(FreeParlDisplay.hintTextRect.top, expectedTop) << lines;
        EXPECT_EQ(FreeParlDisplay.hintTextRect.bottom - FreeParlDisplay.hintTextRect.top, line) << lines;
        EXPECT_EQ(PanePixel(80, expectedTop + 10), kHintIconColour) << lines;
    }
    EXPECT_TRUE(fixedSeen && followingSeen);
    // A scroll position of 0 shows that no height tried in the loop scrolled the page.
    EXPECT_EQ(page->ScrollPosition(), 0);
}

TEST_F(FreeParlWindowTest, ClicksOnTheRowsBecomeEventsForTheCurrentController)
{
    const std::u16string partner = u"Hello there, how are you?";
    const std::u16string result = u"Fine, thanks.";
    FreeParlDisplay.partnerText = partner.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphoneGrey;
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    FreeParlDisplay.showHint = true;
    page->ShowResultText(result.c_str(), true);
    Pump(20);
    const FreeParlDisplayState& display = FreeParlDisplay;
    struct Case {
        const char* what;
        POINT point;
        const char* event; // null: nothing
    };
    // The icon covers x 70 to 95 inclusive, so 69 is a miss. The right edge of a text rectangle
    // lies outside the text, so a click there counts as empty space, which pauses or resumes. The
    // event argument is 0 for the partner's row and 1 for the learner's.
    const Case cases[] = {
        {"partner icon", {70, 0}, "StopPlaySoundEvent(0)"},
        {"partner icon, last pixel", {95, 25}, "StopPlaySoundEvent(0)"},
        {"partner text", {display.partnerTextRect.left + 2, display.partnerTextRect.top + 2}, "SelectSentenceEvent(0)"},
        {"learner icon", {80, display.learnerIconRect.top + 1}, "StopPlaySoundEvent(1)"},
        {"learner text", {display.learnerTextRect.left + 3, display.learnerTextRect.top + 3}, "SelectSentenceEvent(1)"},
        {"right edge of the partner text", {display.partnerTextRect.right, display.partnerTextRect.top + 2},
         "PauseOrResumeEvent(0)"},
        {"between the icon and the text", {100, 5}, "PauseOrResumeEvent(0)"},
        {"the hint row", {80, display.hintIconRect.top + 5}, "PauseOrResumeEvent(0)"},
        {"empty space", {600, 330}, "PauseOrResumeEvent(0)"},
        {"left of the icons", {69, 5}, nullptr},
    };
    for (const Case& item : cases) {
        controller.calls.clear();
        platform::SimulateClick(Pane(), item.point.x, item.point.y);
        Pump(20);
        if (item.event == nullptr) {
            EXPECT_TRUE(controller.calls.empty()) << item.what;
        } else {
            EXPECT_EQ(controller.calls, std::vector<std::string>{item.event}) << item.what;
        }
    }
}

TEST_F(FreeParlWindowTest, ThePartnerLineIsRevealedOneWordPerTickAndItsEndReportedOnce)
{
    const std::u16string partner = u"Nice to  meet";
    FreeParlDisplay.partnerText = partner.c_str();
    page->StartWordReveal(partner.c_str());
    // Each 200 ms pump shows one more reveal step. The double space costs a tick of its own ("Nice
    // to "), so the end event comes only at the fifth step.
    const char16_t* expected[] = {u"", u"Nice", u"Nice to", u"Nice to ", u"Nice to  meet"};
    for (const char16_t* revealed : expected) {
        Pump(200);
        EXPECT_EQ(page->Reveal().Revealed(), revealed);
        EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), revealed == expected[4] ? 1 : 0);
    }
    // Once the whole line is shown the reveal timer is gone, and two more seconds bring no second
    // end report.
    EXPECT_FALSE(platform::HasTimer(page->GetSafeHwnd(), CFreeParlWnd::TIMER_WORD_REVEAL));
    Pump(2000);
    EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 1);
}

TEST_F(FreeParlWindowTest, ALongLineAndALongWordAreRevealedWhole)
{
    // 300 characters plus 60 times " conversation" make 1080 characters. 62 ticks of 200 ms cover
    // the 61 words and the first tick, which shows nothing.
    const std::u16string longWord(300, u'x');
    std::u16string line = longWord;
    for (int word = 0; word < 60; ++word) {
        line += u" conversation";
    }
    ASSERT_GT(line.size(), 520u);
    page->StartWordReveal(line.c_str());
    Pump(200 * 62);
    EXPECT_EQ(page->Reveal().Revealed(), line);
    EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 1);
    // The hint keeps the whole long line as well.
    page->StartHintFade(line.c_str());
    EXPECT_EQ(page->Hint().Text(), line);
}

TEST_F(FreeParlWindowTest, TheRevealShowsOnThePageUnlessTheWholeLineIsAsked)
{
    const std::u16string partner = u"WWWW WWWW";
    FreeParlDisplay.partnerText = partner.c_str();
    page->StartWordReveal(partner.c_str());
    // Two ticks reveal "WWWW"; the extra 20 ms leaves room for the repaint that shows it.
    Pump(420); // "WWWW", and a repaint after it
    ASSERT_EQ(page->Reveal().Revealed(), u"WWWW");
    const RECT& box = FreeParlDisplay.partnerTextRect;
    auto inkBetween = [&](int fromX, int toX) {
        for (int x = fromX; x < toX; ++x) {
            for (int y = box.top; y < box.bottom; ++y) {
                if (PanePixel(x, y) != RGB(255, 255, 255)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Both words are equally wide, so ink past the middle, with a 5-pixel margin, could only come
    // from the second word.
    const int middle = (box.left + box.right) / 2;
    EXPECT_TRUE(inkBetween(box.left, middle));
    EXPECT_FALSE(inkBetween(middle + 5, box.right));
    // A complete partner line is drawn whole, whatever the reveal has reached.
    FreeParlDisplay.partnerTextComplete = 1;
    Pump(20);
    EXPECT_TRUE(inkBetween(middle + 5, box.right));
}

TEST_F(FreeParlWindowTest, OnlyTheFreeDialogModeHearsTheRevealAndFadeEnds)
{
    // With mode 3 current, neither the mode-5 controller nor the mode-3 one records the reveal end
    // or the fade end.
    CurrentMode = 3;
    page->StartWordReveal(u"One");
    page->ShowResultText(u"One", true);
    Pump(2000);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(FreeParlWindowTest, AStoppedOrHeldRevealReportsNothingEvenWhenItsEndWasQueued)
{
    for (int stop = 0; stop < 2; ++stop) {
        controller.calls.clear();
        page->StartWordReveal(u"One");
        Pump(600);
        // This first pass shows that the reveal of "One" does report its end, so the zero count
        // later is caused only by the stop or the hold.
        ASSERT_EQ(Count("AnimateSentenceEndEvent(0)"), 1);
        controller.calls.clear();
        page->StartWordReveal(u"One");
        // The last word goes out and its end is queued; the step is stopped
        // before the end is delivered.
        platform::AdvanceVirtualTime(400);
        for (int tick = 0; tick < 2 && page->Reveal().WordsLeft(); ++tick) {
            page->SendMessage(WM_TIMER, CFreeParlWnd::TIMER_WORD_REVEAL, 0);
        }
        ASSERT_EQ(platform::CountQueuedMessages(page->GetSafeHwnd(), CFreeParlWnd::UM_WORD_REVEAL_END), 1);
        // The first pass stops the reveal, which empties it; the second holds it, which keeps
        // "One". In both cases the queued end must be dropped.
        if (stop == 0) {
            page->StopWordReveal();
            EXPECT_EQ(page->Reveal().Revealed(), u"");
        } else {
            page->HoldWordReveal();
            EXPECT_EQ(page->Reveal().Revealed(), u"One");
        }
        Pump(1000);
        EXPECT_EQ(Count("AnimateSentenceEndEvent(0)"), 0) << stop;
    }
}

TEST_F(FreeParlWindowTest, TheHintDarkensTenPerStepAboutEveryHundredMilliseconds)
{
    page->StartHintFade(u"Good to hear.");
    // The fade starts at grey 217 and is still there after 100 ms. It then loses 10 per step: ten
    // steps bring it to 117 at 1050 ms, and the next step stops at 112 instead of going down to
    // 107.
    EXPECT_EQ(page->Hint().Red(), 217);
    struct Step {
        int at; // ms since the start
        int grey;
    };
    int now = 0;
    for (const Step& step : {Step{100, 217}, Step{150, 207}, Step{250, 197}, Step{1050, 117}, Step{1150, 112}}) {
        Pump(step.at - now);
        now = step.at;
        EXPECT_EQ(page->Hint().Red(), step.grey) << step.at;
        EXPECT_EQ(page->Hint().Green(), step.grey) << step.at;
        EXPECT_EQ(page->Hint().Blue(), step.grey) << step.at;
    }
    Pump(50);
    // After the last step the fade timer is gone, and the text stays in grey 112.
    EXPECT_FALSE(platform::HasTimer(page->GetSafeHwnd(), CFreeParlWnd::TIMER_HINT_FADE));
    EXPECT_EQ(page->Hint().Text(), u"Good to hear."); // stays in its final grey
    Pump(1000);
    EXPECT_EQ(page->Hint().Red(), 112);
}

TEST_F(FreeParlWindowTest, TheRevealRunsAtItsPaceWhileTheHintFades)
{
    page->StartWordReveal(u"a b c d e");
    page->StartHintFade(u"Hint");
    Pump(1005);
    // After 1005 ms the reveal shows four words, and the hint has taken nine steps (217 - 90 =
    // 127), so neither timer slows the other.
    EXPECT_EQ(page->Reveal().Revealed(), u"a b c d");
    EXPECT_EQ(page->Hint().Red(), 127);
}

TEST_F(FreeParlWindowTest, AResultFadesFromItsColourToLightGreyAndReportsOnce)
{
    for (bool passed : {true, false}) {
        controller.calls.clear();
        page->ShowResultText(u"Hi, how are you?", passed);
        // A pass starts at green (0,127,0) and a failure at red (127,0,0).
        EXPECT_EQ(GetRValue(page->Result().Colour()), passed ? 0 : 127);
        EXPECT_EQ(GetGValue(page->Result().Colour()), passed ? 127 : 0);
        EXPECT_EQ(GetBValue(page->Result().Colour()), 0);
        // 43 steps of 20 ms raise blue by 5 each, to 215, and the text is still shown and nothing
        // is reported yet.
        Pump(860); // 43 steps
        EXPECT_TRUE(page->Result().Shown()) << passed;
        EXPECT_EQ(GetBValue(page->Result().Colour()), 215) << passed;
        EXPECT_TRUE(controller.calls.empty()) << passed;
        Pump(20); // the 44th
        // The 44th step hides the text and empties it; the end is then reported exactly once for
        // each verdict.
        EXPECT_FALSE(page->Result().Shown()) << passed;
        EXPECT_EQ(page->Result().Text(), u"") << passed;
        Pump(1000);
        EXPECT_EQ(Count("PlayAsrResultAnimationEndEvent(0)"), 1) << passed;
    }
}

TEST_F(FreeParlWindowTest, AHeldResultStopsFadingAndReportsNothing)
{
    page->ShowResultText(u"Sorry, please try again!", false);
    Pump(100);
    const int blue = GetBValue(page->Result().Colour());
    // A held result keeps the colour it had reached, loses its text, and reports no end.
    page->HoldFreeParlResult();
    Pump(2000);
    EXPECT_EQ(GetBValue(page->Result().Colour()), blue);
    EXPECT_EQ(page->Result().Text(), u"");
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(FreeParlWindowTest, TheResultTextIsDrawnInItsColourOverThePointAnimation)
{
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophone;
    page->RestartFreeParlAnimation();
    page->RestartPointAnimation();
    Pump(10);
    const RECT learner = FreeParlDisplay.learnerTextRect;
    // Frame 0 of both animations covers the microphone icon and the start of the learner text.
    EXPECT_EQ(PanePixel(80, FreeParlDisplay.learnerIconRect.top + 5), kMicFrameColour); // frame 0 over the icon
    EXPECT_EQ(PanePixel(learner.left + 5, learner.top + 5), kPointFrameColour);
    Pump(50);
    EXPECT_EQ(page->MicFrame(), 1);
    EXPECT_EQ(page->PointFrame(), 1);
    EXPECT_EQ(PanePixel(80, FreeParlDisplay.learnerIconRect.top + 5), kMicColour); // frame 1 is not in the skin
    // In all 6010 ms bring 120 frame steps of 50 ms: the microphone frame wraps at 120 back to 0,
    // and the point frame wraps at 40 three times.
    Pump(50 * 119);
    EXPECT_EQ(page->MicFrame(), 0); // wrapped at 120
    EXPECT_EQ(page->PointFrame(), 0); // wrapped at 40 (three times)
    page->StopMicAnimation();
    page->StopPointAnimation();
    // A stopped animation reports frame -1.
    EXPECT_EQ(page->MicFrame(), -1);
    EXPECT_EQ(page->PointFrame(), -1);
}

TEST_F(FreeParlWindowTest, TheResultTextIsPaintedInTheColourOfItsVerdict)
{
    const std::u16string expected = u"Hi, how are you?";
    FreeParlDisplay.learnerText = expected.c_str();
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophoneGrey;
    // Ink of the text in the learner row whose colour leans to the verdict's:
    // green for a pass, red for a failure (the edges are blended).
    auto verdictInk = [this](bool passed) {
        const RECT row = FreeParlDisplay.learnerTextRect;
        int count = 0;
        for (int y = row.top; y < row.bottom; ++y) {
            for (int x = row.left; x < row.right; ++x) {
                const COLORREF pixel = PanePixel(x, y);
                // A pixel counts as verdict ink when the verdict's channel is more than 60 above
                // the other one; the blended edges of the glyphs fall below that.
                const int lead = passed ? GetGValue(pixel) : GetRValue(pixel);
                const int other = passed ? GetRValue(pixel) : GetGValue(pixel);
                count += lead > other + 60 ? 1 : 0;
            }
        }
        return count;
    };
    for (bool passed : {true, false}) {
        page->ShowResultText(passed ? expected.c_str() : u"Sorry, please try again!", passed);
        Pump(10);
        EXPECT_GT(verdictInk(passed), 20) << passed;
        EXPECT_EQ(verdictInk(!passed), 0) << passed;
        page->ClearResultText();
        Pump(10);
        // The learner's expected line is set in the display state, yet once the result is cleared
        // nothing verdict-coloured is left.
        EXPECT_EQ(verdictInk(passed), 0) << passed << ": the learner's line itself is never drawn";
    }
}

TEST_F(FreeParlWindowTest, AfterARemeasureOnAScrolledPageAClickFindsTheRowsWhereTheyShow)
{
    const std::u16string longLine = Words(120);
    FreeParlDisplay.partnerText = longLine.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.learnerText = longLine.c_str();
    FreeParlDisplay.learnerIcon = kFreeParlIconMicrophone;
    Pump(20);
    // Two rows of 120 words need more than 200 pixels of scrolling, so a position of 150 is valid.
    ASSERT_GT(page->ScrollBar()->GetRange(), 200);
    page->SetScrollPosition(150);
    Pump(20);
    ASSERT_EQ(PanePixel(80, FreeParlDisplay.learnerIconRect.top + 5), kMicColour);

    // Each of these measures the page again. A click that comes before the
    // next paint finds the learner's icon where that paint shows it.
    const std::function<void()> remeasures[] = {
        [&] { page->RestartFreeParlAnimation(); },
        [&] { page->StopMicAnimation(); },
        [&] { page->ShowResultText(u"Fine.", true); }, // a shorter row: the position is clamped
        [&] { page->ClearResultText(); },
        [&] { page->UpdateScrollRange(); },
    };
    for (const auto& remeasure : remeasures) {
        remeasure();
        const RECT icon = FreeParlDisplay.learnerIconRect;
        controller.calls.clear();
        // The click is handed to the page before any pump, so no paint has run since the
        // remeasure. It must still hit the icon's rectangle from that remeasure, and the next
        // paint must leave the rectangle where it was.
        page->OnLButtonDown(icon.left + 5, icon.top + 5); // as the pane hands a click on
        EXPECT_EQ(controller.calls, std::vector<std::string>{"StopPlaySoundEvent(1)"});
        Pump(20);
        EXPECT_EQ(FreeParlDisplay.learnerIconRect, icon) << "where the paint puts it";
        // The icon may show the animation's frame 0 or the plain microphone, depending on which
        // remeasure ran.
        EXPECT_TRUE(pixelprobe::IsOneOf(PanePixel(80, icon.top + 5), {kMicColour, kMicFrameColour}));
    }
}

TEST_F(FreeParlWindowTest, AnIdlePageIsNotPaintedAgainButAChangeShowsWithinATick)
{
    const std::u16string partner = u"Hello there.";
    FreeParlDisplay.partnerText = partner.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphone;
    Pump(20);
    ASSERT_EQ(PanePixel(80, 10), kEarphoneColour);
    // Rectangles are written by every layout pass: marks that survive show
    // that no pass ran.
    FreeParlDisplay.partnerIconRect = RECT{1, 1, 2, 2};
    // 500 ms is about fifty repaint ticks. If the mark survives them, no layout pass ran on the
    // unchanged page.
    Pump(500);
    EXPECT_EQ(FreeParlDisplay.partnerIconRect, (RECT{1, 1, 2, 2}));

    // Changing the icon is picked up within one 10 ms tick: the layout writes the real rectangle
    // back and the grey picture is painted.
    FreeParlDisplay.partnerIcon = kFreeParlIconEarphoneGrey;
    Pump(10);
    EXPECT_EQ(FreeParlDisplay.partnerIconRect, (RECT{70, 0, 96, 26}));
    EXPECT_EQ(PanePixel(80, 10), kEarphoneGreyColour);
}

TEST_F(FreeParlWindowTest, HidingStopsTheRepaintTimersAndShowingStartsThem)
{
    const HWND window = page->GetSafeHwnd();
    EXPECT_TRUE(platform::HasTimer(window, CFreeParlWnd::TIMER_REPAINT_PARTNER));
    EXPECT_TRUE(platform::HasTimer(window, CFreeParlWnd::TIMER_REPAINT_LEARNER));
    // The page uses its own two repaint timers, not the one from the list window base.
    EXPECT_FALSE(platform::HasTimer(window, CListWindowBase::TIMER_REPAINT));
    page->ShowPanel(false);
    EXPECT_FALSE(platform::HasTimer(window, CFreeParlWnd::TIMER_REPAINT_PARTNER));
    EXPECT_FALSE(platform::HasTimer(window, CFreeParlWnd::TIMER_REPAINT_LEARNER));
    EXPECT_FALSE(page->IsWindowVisible());
}

TEST_F(FreeParlWindowTest, ALongHintIsScrolledIntoView)
{
    const std::u16string longLine = Words(120);
    FreeParlDisplay.partnerText = longLine.c_str();
    FreeParlDisplay.partnerTextComplete = 1;
    FreeParlDisplay.learnerText = longLine.c_str();
    FreeParlDisplay.showHint = true;
    page->StartHintFade(u"Good to hear.");
    Pump(40);
    const CMyScroll* bar = page->ScrollBar();
    ASSERT_GT(bar->GetRange(), 0);
    // The page scrolls as far as the bar allows (range - 1), which brings the hint row's top
    // inside the client area.
    EXPECT_EQ(page->ScrollPosition(), bar->GetRange() - 1); // as far as the bar goes
    RECT client;
    page->GetClientRect(&client);
    EXPECT_GE(FreeParlDisplay.hintTextRect.top, client.top);
    EXPECT_LT(FreeParlDisplay.hintTextRect.top, client.bottom);
}
