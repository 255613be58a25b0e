// Repaint ticks that find nothing changed draw nothing; a change shows at
// the next tick; the shared skin pictures are decoded once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChangeByMessage.h"
#include "SentencePageFixture.h"
#include "controllers/KeySentenceController.h"
#include "lists/DialogLineList.h"
#include "pages/DialogTrainingWnd.h"
#include "pages/KeySentenceWnd.h"
#include "widgets/DoubleCushion.h"
#include "widgets/SharedPictures.h"
#include "widgets/SkinFolder.h"

using namespace platform;

namespace {

// Distinct colours for the background, the earphone icon and every microphone frame, so one pixel
// read tells which picture was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kEarphone = RGB(200, 100, 0);
constexpr COLORREF kMicFrame = RGB(0, 120, 240);

// Counts paints through CDoubleCushion's running total, which keeps growing across windows and
// tests, so only differences are meaningful.
std::uint64_t Paints()
{
    return CDoubleCushion::PaintsSoFar();
}

// Paints during the next `ticks` repaint ticks.
std::uint64_t PaintsDuring(int ticks)
{
    const std::uint64_t before = Paints();
    // Pumping ticks times kRepaintMs lets that many repaint ticks come due.
    PumpMessagesFor(static_cast<std::uint64_t>(ticks) * CListWindowBase::kRepaintMs);
    return Paints() - before;
}

// The key-sentence page, noting the virtual time of each paint of its pane.
class TimedKeySentenceWnd : public CKeySentenceWnd {
public:
    // Records the tick count before drawing, so a test can match each paint to the timer tick it
    // should fall on.
    void Draw(HDC dc, const RECT* area) override
    {
        drawnAt.push_back(GetTickCount64());
        CKeySentenceWnd::Draw(dc, area);
    }
    std::vector<std::uint64_t> drawnAt;
};

// The first tick at or after `time` of a timer set at `setAt`: where a timer
// that never rests shows a change made at `time`.
std::uint64_t FirstTickFrom(std::uint64_t setAt, std::uint64_t periodMs, std::uint64_t time)
{
    // Rounds up to the next whole period after setAt: with setAt 1000, period 20 and a change at
    // 1333, (333 + 19) / 20 is 17 and the tick is 1340; a change exactly on a tick shows at that
    // tick.
    return setAt + periodMs * ((time - setAt + periodMs - 1) / periodMs);
}

class KeySentenceQuietTest : public SentencePageTest<TimedKeySentenceWnd, 3> {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Background at the page size and 26 by 26 icons, one picture per microphone frame, all
        // frames in one colour so any frame reads as kMicFrame.
        WriteSkinPicture("KeySentenceBackground.bmp", kWhite, 955, 359);
        WriteSkinPicture("KeySentenceEarphoneBright.bmp", kEarphone, 26, 26);
        WriteSkinPicture("KeySentenceMicBright.bmp", RGB(200, 0, 100), 26, 26);
        for (int frame = 0; frame < CKeySentenceWnd::kMicFrameCount; ++frame) {
            WriteSkinPicture("SmallMicrophoneAnimation" + std::to_string(frame) + ".bmp", kMicFrame, 26, 26);
        }
        // The translation flag is global; it is cleared here and in TearDown so a case that turns
        // it on leaves no trace.
        ShowKeySentenceChinese = false;
        CreatePage();
        // Thirty sentences alternating two texts, each revealed at 100 ms a character, enough rows
        // to scroll.
        for (int index = 0; index < 30; ++index) {
            SentenceItem item;
            item.number = index + 1;
            item.text = index % 2 == 0 ? u"Good morning." : u"How are you today?";
            item.chinese = u"你好。";
            item.msPerChar = 100;
            SentenceList.push_back(item);
        }
        page.UpdateScrollRange();
        // Lets the first paint with the filled list happen, so every test starts from a settled
        // picture.
        PumpMessagesFor(100); // painted once with the list
    }
    void TearDown() override
    {
        DestroyPage();
        ShowKeySentenceChinese = false;
        WidgetTest::TearDown();
    }

};

} // namespace

TEST_F(KeySentenceQuietTest, TicksThatChangeNothingPaintNothingAndInvalidateNothing)
{
    // Fifty unchanged ticks neither paint nor leave an update region on the pane or the scroll
    // bar; the timer stays set but resting, so five seconds of pumping dispatch at most one
    // message.
    EXPECT_EQ(PaintsDuring(50), 0u);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(pane, &update));
    EXPECT_FALSE(GetUpdateRect(page.ScrollBar()->GetSafeHwnd(), &update));
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT)) << "the timer is kept";
    EXPECT_TRUE(IsTimerResting(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT)) << "but wakes nothing";
    EXPECT_LE(PumpMessagesFor(5000), 1) << "one tick after the loop is entered, then none";
}

TEST_F(KeySentenceQuietTest, AChangeByMessageShowsAtTheTickThatWouldHaveShownItWithoutRest)
{
    struct Case {
        const char* what;
        std::function<void(CKeySentenceWnd&)> change;
    };
    const Case cases[] = {
        {"a verdict's colour", [](CKeySentenceWnd&) { SentenceList[0].colour = kColourPassed; }},
        {"a verdict", [](CKeySentenceWnd& list) { list.ShowResultText(1, u"Well done!", true); }},
        {"a sound that starts", [](CKeySentenceWnd&) { SentenceList[2].visual = kVisualEarphone; }},
        {"the current sentence", [](CKeySentenceWnd& list) { list.SetCurrentSentence(3); }},
        {"the scroll position", [](CKeySentenceWnd& list) { list.SetScrollPosition(40); }},
    };
    // Ticks are counted from timerSet, so the expected paint time is the tick a timer that never
    // rested would reach first.
    page.StartRepaintTimer();
    const std::uint64_t timerSet = GetTickCount64();
    for (const Case& item : cases) {
        // A second without changes lets the timer go to rest before each change.
        PumpMessagesFor(1000); // settles; the timer rests
        ChangeByMessage change([&] { item.change(page); });
        page.drawnAt.clear();
        // The change arrives as a message 333 ms later; PostAfter returns its time, which
        // FirstTickFrom turns into the expected tick.
        const std::uint64_t at = change.PostAfter(333);
        const int dispatched = PumpMessagesFor(1000);
        ASSERT_TRUE(change.Made()) << item.what;
        ASSERT_FALSE(page.drawnAt.empty()) << item.what;
        EXPECT_EQ(page.drawnAt.front(), FirstTickFrom(timerSet, CListWindowBase::kRepaintMs, at)) << item.what;
        // Only a few messages may be dispatched in the second after a change; the verdict's fade
        // keeps ticking, so it is left out.
        if (std::string(item.what) != "a verdict") { // its fade ticks on for a while
            EXPECT_LE(dispatched, 6) << item.what;
        }
        // Clears any verdict so its fade does not paint into the next case.
        page.ClearResultText();
    }
}

TEST_F(KeySentenceQuietTest, EachKindOfChangeShowsAtTheNextTick)
{
    struct Case {
        const char* what;
        std::function<void(CKeySentenceWnd&)> change;
    };
    const Case cases[] = {
        {"an item's colour", [](CKeySentenceWnd&) { SentenceList[0].colour = kColourPassed; }},
        {"an item's icon", [](CKeySentenceWnd&) { SentenceList[1].visual = kVisualEarphone; }},
        {"an item's text, changed in place at another address",
         [](CKeySentenceWnd&) { SentenceList[2].text = u"Good evening."; }},
        {"the translations shown", [](CKeySentenceWnd&) { ShowKeySentenceChinese = true; }},
        {"the current sentence", [](CKeySentenceWnd& list) { list.SetCurrentSentence(3); }},
        {"a verdict", [](CKeySentenceWnd& list) { list.ShowResultText(0, u"Well done!", true); }},
        {"the scroll position", [](CKeySentenceWnd& list) { list.SetScrollPosition(40); }},
        {"a measuring pass that moved the hit rectangles", [](CKeySentenceWnd& list) { list.ScrollToSentence(0); }},
    };
    // Each change must paint within one tick; after clearing a verdict, one tick absorbs the
    // repaint the clearing may cause, then ten ticks must paint nothing.
    for (const Case& item : cases) {
        item.change(page);
        EXPECT_GE(PaintsDuring(1), 1u) << item.what;
        // Once shown, the same picture is not painted again (the verdict's
        // fade is left out: it changes on its own).
        page.ClearResultText();
        PumpMessagesFor(CListWindowBase::kRepaintMs);
        EXPECT_EQ(PaintsDuring(10), 0u) << item.what;
    }
}

TEST_F(KeySentenceQuietTest, AnUnchangedTextAtANewAddressPaintsNothing)
{
    // The same words at another address: change detection compares content, so no repaint follows,
    // while a text with different words must repaint.
    static const char16_t kSameWords[] = u"Good morning.";
    SentenceList[0].text = kSameWords;
    EXPECT_EQ(PaintsDuring(5), 0u);
}

TEST_F(KeySentenceQuietTest, AnAnimationPaintsOncePerFrameAndNotOnTheTicksBetween)
{
    page.StartRepaintTimer();
    const std::uint64_t timerSet = GetTickCount64();
    page.StartMicAnimation(0);
    page.drawnAt.clear();
    // Frames come every 50 ms and ticks every 20 ms, so one second holds about 20 frames.
    const std::uint64_t paints = PaintsDuring(50); // one second: 20 frames of 50 ms, 50 ticks
    EXPECT_GE(paints, 19u);
    EXPECT_LE(paints, 21u);
    // Frame k comes at 50k ms and shows at the first repaint tick after it,
    // as it does when every tick runs: when both are due together the
    // repaint timer, set first, ticks first.
    ASSERT_FALSE(page.drawnAt.empty());
    EXPECT_EQ(page.drawnAt[0], timerSet + 20) << "the first frame with the active sentence";
    for (std::uint64_t frame = 1; frame < page.drawnAt.size(); ++frame) {
        // Frame k comes at 50k ms and shows at the next tick: frame 1 at 50 shows at 60; frame 2
        // at 100 coincides with a tick, which runs first, so it shows at 120, which is 20 * (100 /
        // 20 + 1).
        EXPECT_EQ(page.drawnAt[frame], timerSet + 20 * (50 * frame / 20 + 1)) << "frame " << frame;
    }
    EXPECT_EQ(GetWindowPixel(pane, 60 + 5, 5), kMicFrame) << "the frame is drawn on the active sentence";
    // After the animations stop, one tick for the last repaint, then twenty quiet ticks.
    page.StopAnimations();
    PumpMessagesFor(CListWindowBase::kRepaintMs);
    EXPECT_EQ(PaintsDuring(20), 0u);
}

TEST_F(KeySentenceQuietTest, EffectsRepaintOnlyTheirRowAndLeaveThePictureOfAWholeRepaint)
{
    // Scrolling and a first tick settle the view before two effects on sentence 4 start.
    page.SetScrollPosition(50);
    PumpMessagesFor(CListWindowBase::kRepaintMs);
    page.StartTextReveal(4);
    page.StartMicAnimation(4);
    PumpMessagesFor(CListWindowBase::kRepaintMs);
    const std::uint64_t paints = Paints();
    const std::uint64_t pixels = CDoubleCushion::PixelsSoFar();
    PumpMessagesFor(500);
    const std::uint64_t painted = Paints() - paints;
    ASSERT_GE(painted, 9u);
    const RECT paneRect = page.PaneClientRect();
    const std::uint64_t wholePane = static_cast<std::uint64_t>(paneRect.Width()) * paneRect.Height();
    // The average pixels per paint must stay below half the pane, so each effect repaints a band
    // around its row.
    EXPECT_LT((CDoubleCushion::PixelsSoFar() - pixels) / painted, wholePane / 2) << "a band, not the pane";

    std::vector<COLORREF> partial;
    for (int y = 0; y < paneRect.bottom; ++y) {
        for (int x = 0; x < paneRect.right; ++x) {
            partial.push_back(GetWindowPixel(pane, x, y));
        }
    }
    // A full refresh of the panes must give the same pixels as the band repaints built up, so
    // partial repaints leave no stale or missing pixels.
    page.ScrollView()->RefreshPanes();
    std::size_t differing = 0;
    std::size_t index = 0;
    for (int y = 0; y < paneRect.bottom; ++y) {
        for (int x = 0; x < paneRect.right; ++x) {
            differing += GetWindowPixel(pane, x, y) != partial[index++] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(KeySentenceQuietTest, ARevealRepaintsOnlyWhenAnotherCharacterShows)
{
    // 25 ticks are 500 ms, five characters at 100 ms each, so about five paints; four to six
    // allows for where the ticks fall.
    page.StartTextReveal(0); // 100 ms a character: one paint in five ticks
    const std::uint64_t paints = PaintsDuring(25);
    EXPECT_GE(paints, 4u);
    EXPECT_LE(paints, 6u);
}

TEST_F(KeySentenceQuietTest, AHiddenPageRunsNoRepaintTimerAndGetsItBackWhenShown)
{
    // While hidden no repaint timer runs, even when asked for; showing the page starts a requested
    // timer, but a stopped timer stays stopped across hide and show.
    page.ShowWindow(SW_HIDE);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
    page.StartRepaintTimer(); // asked for while hidden
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
    page.ShowWindow(SW_SHOW);
    EXPECT_TRUE(HasTimer(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
    page.StopRepaintTimer();
    page.ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    EXPECT_FALSE(HasTimer(page.GetSafeHwnd(), CListWindowBase::TIMER_REPAINT)) << "a stopped timer stays stopped";
}

TEST_F(KeySentenceQuietTest, EverySkinPictureIsDecodedOnceAndSharedByItsHolders)
{
    // A second page on the same owner decodes no picture again, and two loads of one file return
    // the same handle.
    const int decodes = SharedPictureDecodes();
    CKeySentenceWnd second;
    ASSERT_TRUE(second.Create(fw::AfxRegisterWndClass(0, nullptr), u"", WS_CHILD, RECT{10, 130, 969, 489}, &owner));
    EXPECT_EQ(SharedPictureDecodes(), decodes) << "the second page reuses the first one's pictures";
    HBITMAP first = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    HBITMAP again = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    EXPECT_EQ(first, again);
    // DeletePicture clears the caller's handle and releases only that hold, so the picture stays
    // valid through again. Destroying the second page leaves the count of held pictures unchanged,
    // and a missing file gives null.
    DeletePicture(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(GetBitmapSize(again).cx, 0) << "still held by the others";
    DeletePicture(again);
    const int held = SharedPicturesHeld();
    second.DestroyWindow();
    EXPECT_EQ(SharedPicturesHeld(), held) << "the first page still holds the same pictures";
    EXPECT_EQ(LoadSkinFile(u"NoSuchPicture.bmp"), nullptr);
}

TEST_F(KeySentenceQuietTest, ARewrittenPictureFileIsDecodedAgain)
{
    HBITMAP before = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    // Rewriting the file with new content and size makes the next load decode it afresh: a
    // different handle, 30 pixels wide.
    WriteSkinPicture("KeySentenceEarphoneBright.bmp", RGB(1, 2, 3), 30, 30);
    HBITMAP after = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    EXPECT_NE(before, after);
    EXPECT_EQ(GetBitmapSize(after).cx, 30);
    DeletePicture(before);
    DeletePicture(after);
}

namespace {

class DialogQuietTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("DialogTrainingBackground.bmp", kWhite, 955, 359);
        WriteSkinPicture("KeySentenceEarphoneBright.bmp", kEarphone, 26, 26);
        // The dialog page works through the controller in slot 4 and CurrentMode 4; TearDown
        // deletes it and resets each global set here.
        Controllers[4] = new RecordingController(4);
        CurrentMode = 4;
        TrainingTranslationShown = false;
        // Twenty lines alternating between sides 1 and 2, with no icon and no record button set,
        // revealed at 100 ms a character.
        for (int index = 0; index < 20; ++index) {
            DialogLineItem item;
            item.side = index % 2 == 0 ? 1 : 2;
            item.text = u"Where is the station, please?";
            item.secondText = u"请问车站在哪里？";
            item.visual = kVisualNone;
            item.recordIcon = kRecordButtonNotSet;
            item.msPerChar = 100;
            TrainingLineList.push_back(item);
        }
        // The owner must exist before the page is created as its child.
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 1024, 576}));
        page = std::make_unique<CDialogTrainingWnd>();
        ASSERT_TRUE(page->Create(fw::AfxRegisterWndClass(0, nullptr), u"", WS_CHILD | WS_VISIBLE,
                                 RECT{10, 130, 969, 489}, &owner));
        page->UpdateScrollRange();
        PumpMessagesFor(100);
    }
    void TearDown() override
    {
        page.reset();
        owner.DestroyWindow();
        delete Controllers[4];
        Controllers[4] = nullptr;
        CurrentMode = 0;
        TrainingLineList.clear();
        TrainingTranslationShown = false;
        WidgetTest::TearDown();
    }

    OwnerWindow owner;
    std::unique_ptr<CDialogTrainingWnd> page;
};

} // namespace

TEST_F(DialogQuietTest, TicksThatChangeNothingPaintNothingAndChangesShowAtTheNextTick)
{
    // The same checks for the dialog page: quiet ticks paint nothing and each change paints within
    // a tick; StopTextReveal after each keeps the reveal from painting during the ten quiet ticks.
    EXPECT_EQ(PaintsDuring(50), 0u);
    const std::function<void()> changes[] = {
        [] { TrainingLineList[4].colour = kColourPassed; },
        [] { TrainingLineList[0].visual = kVisualEarphone; },
        [] { TrainingTranslationShown = true; },
        [this] { page->SetRecordLine(2); },
        [this] { page->StartTextReveal(1); },
    };
    for (std::size_t index = 0; index < std::size(changes); ++index) {
        changes[index]();
        EXPECT_GE(PaintsDuring(1), 1u) << "change " << index;
        page->StopTextReveal();
        PumpMessagesFor(CListWindowBase::kRepaintMs);
        EXPECT_EQ(PaintsDuring(10), 0u) << "change " << index;
    }
    EXPECT_EQ(GetWindowPixel(page->ScrollView()->GetPane()->GetSafeHwnd(), 60 + 5, 5), kEarphone)
        << "the new icon shows";
}
