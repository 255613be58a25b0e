/*
 * Tests the training and test dialog list pages through layout, painting, clicks and timers. Each
 * test fills the shared TrainingLineList or TestLineList first, then creates a page as a child of
 * an owner window. It lays the lines out with DrawLines and checks the rectangles stored back into
 * each DialogLineItem against text measured with the same font calls. Painting goes into an
 * off-screen bitmap whose pixels are sampled; the fixture's skin pictures are single colours, so a
 * colour tells which picture landed where. Clicks and pumped timers are judged by the event
 * strings the RecordingController for CurrentMode collects.
 */
#include <functional>
#include <memory>

#include "RecordingController.h"
#include "WidgetFixture.h"
#include "events/EventRoad.h"
#include "pages/DialogTestWnd.h"
#include "pages/DialogTrainingWnd.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"

using namespace platform;

namespace {

// Each skin picture gets its own flat colour so a sampled pixel can only come from one picture.
constexpr COLORREF kEarphoneColour = RGB(0, 0, 200);
constexpr COLORREF kRecordEnabledColour = RGB(0, 200, 0);
constexpr COLORREF kRecordDisabledColour = RGB(150, 150, 150);
constexpr COLORREF kPointColour = RGB(220, 0, 0);
// The page's place in the owner window; its height, 489 - 130, equals kPaneHeight.
constexpr RECT kListRect{10, 130, 969, 489};
constexpr int kPaneWidth = 955;
constexpr int kPaneHeight = 359;

// Must wrap in the 762-pixel text column (130 to 892); the first test asserts that it does before
// relying on it.
const char16_t* const kLongLine =
    u"This line is long enough that the column of the list cannot hold all of its words on one row, so it wraps.";

// Lays a text out as the pages do: word-wrapped in the text column, or as
// one line, in a font of the pages.
RECT Measure(const char16_t* text, int height, const char16_t* face, int top, UINT flags = DT_WORDBREAK)
{
    // A memory DC with the page font selected, so DT_CALCRECT measures exactly as a page drawing
    // in that font would.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateUiFont(height, face, FW_NORMAL);
    HGDIOBJ previous = SelectObject(dc, font);
    // Left and right are the pages' text column; bottom starts equal to top so DT_CALCRECT grows
    // it to the text's height, one row per wrapped line with DT_WORDBREAK.
    RECT rect{130, top, 892, top};
    DrawText(dc, text, -1, &rect, DT_CALCRECT | flags);
    // The old font goes back into the DC before the new one is deleted, so no selected font is
    // freed.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return rect;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Field by field, so a failed check can print both sides with Describe.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

// Even indices get side 1 and odd ones side 2 (0→1, 1→2, 2→1). At 100 ms per character a
// ten-character line takes 1000 ms to reveal, which the reveal tests count on; recordIcon starts
// unset so no record icon is drawn unless a test sets one.
DialogLineItem MakeLine(int index, const char16_t* text, const char16_t* second, int visual = kVisualNone)
{
    DialogLineItem item;
    item.side = index % 2 == 0 ? 1 : 2;
    item.text = text;
    item.secondText = second;
    item.visual = visual;
    item.recordIcon = kRecordButtonNotSet;
    item.msPerChar = 100;
    return item;
}

// A picture of the page's pane as it paints itself.
// Where a click on a page lands and the one event it must send (null: none).
struct ClickCase {
    // Label printed with a failed check.
    const char* what;
    int x;
    int y;
    // The single call string expected, or nullptr when the click must record nothing.
    const char* event;
};

// Each case is judged alone: the recorded calls are cleared before every click.
template <typename Page, std::size_t count>
void ExpectClickEvents(Page& page, RecordingController& controller, const ClickCase (&cases)[count])
{
    for (const ClickCase& item : cases) {
        controller.calls.clear();
        page.OnLButtonDown(item.x, item.y);
        if (item.event == nullptr) {
            // The streamed message is only built when the check fails, that is when calls is not
            // empty, so front() has an element to read.
            EXPECT_TRUE(controller.calls.empty()) << item.what << ": " << controller.calls.front();
        } else {
            EXPECT_EQ(controller.calls, std::vector<std::string>{item.event}) << item.what;
        }
    }
}

// Paints the whole pane once, in its constructor, into a pane-sized bitmap and keeps it for
// sampling; a scope holding only a PanePicture is how tests run a paint pass.
class PanePicture {
public:
    explicit PanePicture(CDialogListWnd& page)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, kPaneWidth, kPaneHeight);
        m_previous = SelectObject(m_dc, m_bitmap);
        const RECT area{0, 0, kPaneWidth, kPaneHeight};
        // Draw is what fills in the line rectangles and icon state that later clicks are tested
        // against.
        page.Draw(m_dc, &area);
    }
    ~PanePicture()
    {
        // The original bitmap is selected back before the test bitmap is deleted.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // The leftmost x in the band whose pixel has `colour`, or -1.
    int FirstX(COLORREF colour, int top, int bottom) const
    {
        // Scans column by column from the left, so the first hit is the leftmost column holding
        // the colour anywhere in rows [top, bottom).
        for (int x = 0; x < kPaneWidth; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (At(x, y) == colour) {
                    return x;
                }
            }
        }
        return -1;
    }
    // The rightmost x left of `limit` in the band with a dark (text) pixel.
    int LastDarkX(int top, int bottom, int limit) const
    {
        // Scans leftward from just before `limit`; a pixel counts as text when all three channels
        // are below 128.
        for (int x = limit - 1; x >= 0; --x) {
            for (int y = top; y < bottom; ++y) {
                const COLORREF pixel = At(x, y);
                if (GetRValue(pixel) < 128 && GetGValue(pixel) < 128 && GetBValue(pixel) < 128) {
                    return x;
                }
            }
        }
        return -1;
    }
    bool AnyPixel(int top, int bottom, const std::function<bool(COLORREF)>& test) const
    {
        // Row by row over the full pane width; true as soon as one pixel passes the test.
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < kPaneWidth; ++x) {
                if (test(At(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// The two dialog pages in a window of their own, on plain pictures of one
// colour each, with recording controllers for modes 3, 4 and 7.
class DialogWindowTest : public WidgetTest {
protected:
    // SetUp writes one-colour skin pictures, creates controllers for modes 3, 4 and 7 only, and
    // opens the owner window at 1024 by 576. The 40 point frames share one colour, so any frame
    // shows kPointColour over its 72 by 18 area. Controller() for any other mode would dereference
    // a null slot. Mode 4 and hidden translations are the defaults each test starts from.
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("DialogTrainingBackground.bmp", RGB(255, 255, 255), kPaneWidth, kPaneHeight);
        WriteSkinPicture("KeySentenceEarphoneBright.bmp", kEarphoneColour, 26, 26);
        WriteSkinPicture("KeySentenceMicBright.bmp", RGB(0, 0, 150), 26, 26);
        WriteSkinPicture("PlayRecordEnable.bmp", kRecordEnabledColour, 22, 22);
        WriteSkinPicture("PlayRecordDisable.bmp", kRecordDisabledColour, 22, 22);
        for (int frame = 0; frame < 40; ++frame) {
            WriteSkinPicture("PointAnimation" + std::to_string(frame) + ".bmp", kPointColour, 72, 18);
        }
        for (int mode : {3, 4, 7}) {
            Controllers[mode] = new RecordingController(mode);
        }
        CurrentMode = 4;
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 1024, 576}));
        TrainingTranslationShown = false;
    }

    // Pages go before the owner window they are children of; controllers are deleted and nulled
    // and the shared lists emptied, so no state carries into the next test.
    void TearDown() override
    {
        training.reset();
        test.reset();
        owner.DestroyWindow();
        for (auto*& controller : Controllers) {
            delete controller;
            controller = nullptr;
        }
        TrainingLineList.clear();
        TestLineList.clear();
        WidgetTest::TearDown();
    }

    // Replaces any previous training page, which the unique_ptr destroys; tests fill
    // TrainingLineList before calling this.
    CDialogTrainingWnd& Training()
    {
        training = std::make_unique<CDialogTrainingWnd>();
        training->Create(fw::AfxRegisterWndClass(0, nullptr), u"", WS_CHILD | WS_VISIBLE, kListRect, &owner);
        return *training;
    }

    // Same as Training() for the test page, which uses TestLineList.
    CDialogTestWnd& Test()
    {
        test = std::make_unique<CDialogTestWnd>();
        test->Create(fw::AfxRegisterWndClass(0, nullptr), u"", WS_CHILD | WS_VISIBLE, kListRect, &owner);
        return *test;
    }

    // Runs the page's line layout over a pane-sized rect starting at 0, 0 on the page's own DC and
    // returns the content height DrawLines reports; the rectangles it stores into the list items
    // are what tests read afterwards.
    int LayOut(CDialogListWnd& page)
    {
        HDC dc = page.GetDC();
        const int height = page.DrawLines(dc, RECT{0, 0, kPaneWidth, kPaneHeight}, false);
        page.ReleaseDC(dc);
        return height;
    }

    // Controllers holds base pointers; the cast is sound because SetUp stores only
    // RecordingControllers, in slots 3, 4 and 7.
    RecordingController& Controller(int mode) { return *static_cast<RecordingController*>(Controllers[mode]); }
    // Counts exact matches, so repeated posts of one event show up as a count above 1.
    int Events(int mode, const std::string& call)
    {
        const auto& calls = Controller(mode).calls;
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    WidgetApplication application;
    OwnerWindow owner;
    std::unique_ptr<CDialogTrainingWnd> training;
    std::unique_ptr<CDialogTestWnd> test;
};

} // namespace

TEST_F(DialogWindowTest, TrainingLinesStackWithOrWithoutTheirTranslations)
{
    TrainingLineList = {MakeLine(0, u"Hello there.", u"你好。", kVisualEarphone), MakeLine(1, kLongLine, u"很长的一行。"),
                        MakeLine(2, u"Bye.", u"再见。")};
    CDialogTrainingWnd& page = Training();
    const RECT first = Measure(u"Hello there.", 18, u"Arial", 0);
    const RECT longText = Measure(kLongLine, 18, u"Arial", 0);
    ASSERT_GT(Height(longText), Height(first)) << "the long line wraps";

    // Translations hidden: lines are stacked 10 pixels apart with no second rectangle, so the
    // content height is three gaps plus the three measured text heights.
    const int hidden = LayOut(page);
    const DialogLineItem& line0 = TrainingLineList[0];
    const DialogLineItem& line1 = TrainingLineList[1];
    // The icon rectangle is 26 by 26, the earphone picture's size, set left of the label.
    EXPECT_TRUE(SameRect(line0.iconRect, RECT{60, 0, 86, 26})) << Describe(line0.iconRect);
    EXPECT_TRUE(SameRect(line1.iconRect, RECT{})) << "no icon: no icon rectangle";
    EXPECT_EQ(line0.labelRect.left, 95);
    EXPECT_EQ(line0.labelRect.top, 0);
    EXPECT_LE(line0.labelRect.right, 130);
    EXPECT_TRUE(SameRect(line0.textRect, first)) << Describe(line0.textRect);
    EXPECT_TRUE(SameRect(line0.secondRect, RECT{}));
    EXPECT_EQ(line1.textRect.top, first.bottom + 10);
    EXPECT_EQ(Height(line1.textRect), Height(longText));
    EXPECT_EQ(hidden, 3 * 10 + Height(first) + Height(longText) + Height(Measure(u"Bye.", 18, u"Arial", 0)));

    // With translations shown, each translation is measured in the 14-pixel face 10 below its
    // line, and the next line starts 10 below the translation, so the height must grow.
    TrainingTranslationShown = true;
    const int shown = LayOut(page);
    const RECT translation = Measure(u"你好。", 14, u"宋体", first.bottom + 10);
    EXPECT_TRUE(SameRect(line0.secondRect, translation)) << Describe(line0.secondRect);
    EXPECT_EQ(line1.textRect.top, translation.bottom + 10);
    EXPECT_GT(shown, hidden);
}

TEST_F(DialogWindowTest, TheResultAndThePointAnimationStandBelowTheActiveTrainingLine)
{
    TrainingLineList = {MakeLine(0, u"One.", u"一。"), MakeLine(1, u"Two.", u"二。"), MakeLine(2, u"Three.", u"三。")};
    CDialogTrainingWnd& page = Training();
    LayOut(page);
    const int before = TrainingLineList[2].textRect.top;
    const RECT line1 = TrainingLineList[1].textRect;

    page.ShowResultText(1, u"Sorry, please try again!", false);
    LayOut(page);
    const int resultHeight = Height(Measure(u"Sorry, please try again!", 18, u"Arial", 0));
    EXPECT_EQ(TrainingLineList[2].textRect.top, before + resultHeight);
    EXPECT_TRUE(SameRect(TrainingLineList[1].textRect, line1)) << "the line itself stays";
    {
        PanePicture picture(page);
        const int top = line1.bottom + 10;
        EXPECT_TRUE(picture.AnyPixel(top, top + resultHeight, [](COLORREF pixel) {
            return GetRValue(pixel) > GetGValue(pixel) + 60 && GetRValue(pixel) > GetBValue(pixel) + 60;
        })) << "dark red below the line";
        EXPECT_FALSE(picture.AnyPixel(line1.top, line1.bottom, [](COLORREF pixel) {
            return GetRValue(pixel) > GetGValue(pixel) + 60;
        })) << "not over it";
    }

    // Clearing the result restores the original stacking.
    page.ClearResultText();
    LayOut(page);
    EXPECT_EQ(TrainingLineList[2].textRect.top, before);

    page.StartPointAnimation(1);
    LayOut(page);
    EXPECT_EQ(TrainingLineList[2].textRect.top, before + 18);
    PanePicture picture(page);
    // The animation's top-left and bottom-right pixels (130 + 71, +17) both show the point colour,
    // so the full 72 by 18 picture is drawn at the column start, 10 below the line.
    EXPECT_EQ(picture.At(130, line1.bottom + 10), kPointColour);
    EXPECT_EQ(picture.At(130 + 71, line1.bottom + 10 + 17), kPointColour);
}

TEST_F(DialogWindowTest, TheRecordIconFollowsTheLastWordOfTheLastRow)
{
    TrainingLineList = {MakeLine(0, kLongLine, u"很长的一行。"), MakeLine(1, u"Short one.", u"短。")};
    for (int line : {0, 1}) {
        // A fresh page per pass; the previous one is reset at the end of the loop body.
        CDialogTrainingWnd& page = Training();
        page.SetRecordLine(line);
        DialogLineItem& item = TrainingLineList[static_cast<std::size_t>(line)];
        item.recordIcon = kRecordButtonEnabled;
        LayOut(page);
        const RECT text = item.textRect;
        const int rowHeight = Height(Measure(u"Short one.", 18, u"Arial", 0));
        // One row's height from a single-row measure; subtracting it from the text's bottom gives
        // the top of the last row.
        const int lastRowTop = text.bottom - rowHeight;

        PanePicture picture(page);
        const int iconX = picture.FirstX(kRecordEnabledColour, lastRowTop, text.bottom);
        // FirstX gives -1 when the colour is absent, so this also proves the icon was painted.
        ASSERT_GT(iconX, 130) << line;
        EXPECT_EQ(iconX, item.recordRect.left) << line;
        EXPECT_EQ(item.recordRect.top, lastRowTop) << "on the last row, line " << line;
        EXPECT_EQ(Height(item.recordRect), 22);
        const int lastGlyph = picture.LastDarkX(lastRowTop, text.bottom, iconX);
        // The gap between the last dark text pixel and the icon must be 10 to 14 pixels.
        EXPECT_GE(iconX - lastGlyph, 10) << line;
        EXPECT_LE(iconX - lastGlyph, 14) << line;
        // No icon pixels above the last row; for the one-row line that band is empty and the scan
        // returns -1 at once.
        EXPECT_EQ(picture.FirstX(kRecordEnabledColour, text.top, lastRowTop), -1) << "nowhere else, line " << line;
        EXPECT_TRUE(page.recordPlayable);
        // The rest of the record row runs from 3 pixels after the icon to the column's right end.
        EXPECT_EQ(item.recordRowRest.left, item.recordRect.right + 3);
        EXPECT_EQ(item.recordRowRest.right, 892);
        training.reset();
    }
}

TEST_F(DialogWindowTest, ClicksOnTheTrainingListBuildTheirEvents)
{
    // The record line wraps: its last row is shorter than the text's box.
    TrainingLineList = {MakeLine(0, kLongLine, u"第一。", kVisualMicrophoneGrey), MakeLine(1, u"Second line.", u"第二。"),
                        MakeLine(2, u"Third line.", u"第三。")};
    TrainingTranslationShown = true;
    CDialogTrainingWnd& page = Training();
    page.SetRecordLine(0);
    TrainingLineList[0].recordIcon = kRecordButtonDisabled;
    { PanePicture paint(page); }
    // Copies are taken after the paint pass because it is the paint that fills in the rectangles.
    const DialogLineItem line0 = TrainingLineList[0];
    const DialogLineItem line1 = TrainingLineList[1];
    RecordingController& controller = Controller(4);

    const ClickCase cases[] = {
        {"label", 100, line1.labelRect.top + 2, "SelectSentenceEvent(1)"},
        {"between label and text", 125, line1.labelRect.top + 2, "SelectSentenceEvent(1)"},
        {"text", 140, line1.textRect.top + 2, "SelectSentenceEvent(1)"},
        {"just below the text", 140, line1.textRect.bottom + 5, "SelectSentenceEvent(1)"},
        {"translation", 140, line1.secondRect.top + 2, "SelectSentenceEvent(1)"},
        {"disabled record icon", line0.recordRect.left + 5, line0.recordRect.top + 5, nullptr},
        {"rest of the record row, inside the text's box", line0.recordRowRest.left + 20, line0.recordRowRest.top + 5,
         "PauseOrResumeEvent(0)"},
        {"the record line's first row", 140, line0.textRect.top + 3, "SelectSentenceEvent(0)"},
        {"step icon", 70, line0.textRect.top + 5, nullptr},
        {"blank, right of the labels", 500, 340, "PauseOrResumeEvent(0)"},
        {"blank, left of the labels", 20, 340, nullptr},
    };
    ExpectClickEvents(page, controller, cases);

    // The icon state only takes effect after a repaint, so each change below is followed by a
    // paint pass before clicking the same spot.
    TrainingLineList[0].recordIcon = kRecordButtonEnabled;
    { PanePicture paint(page); }
    controller.calls.clear();
    page.OnLButtonDown(line0.recordRect.left + 5, line0.recordRect.top + 5);
    EXPECT_EQ(controller.calls, std::vector<std::string>{"PlayUserRecordEvent(0)"});

    // No icon drawn (a rebuilt list): nothing is playable there.
    TrainingLineList[0].recordIcon = kRecordButtonNotSet;
    { PanePicture paint(page); }
    controller.calls.clear();
    // The old rectangle from the copy is clicked; with no icon set, nothing is recorded.
    page.OnLButtonDown(line0.recordRect.left + 5, line0.recordRect.top + 5);
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(DialogWindowTest, AClickReachesTheTrainingListThroughItsPane)
{
    TrainingLineList = {MakeLine(0, u"First line.", u"第一。"), MakeLine(1, u"Second line.", u"第二。")};
    CDialogTrainingWnd& page = Training();
    // Shows the panel and pumps briefly so the pane window exists before the click.
    page.ShowPanel(true);
    PumpMessagesFor(40);
    // The click goes to the scroll view's pane window as a real message; at scroll position 0 the
    // pane's coordinates equal the content coordinates.
    SimulateClick(page.ScrollView()->GetPane()->GetSafeHwnd(), 200, TrainingLineList[1].textRect.top + 3);
    PumpPendingMessages();
    EXPECT_EQ(Controller(4).calls, std::vector<std::string>{"SelectSentenceEvent(1)"});
}

TEST_F(DialogWindowTest, TheTrainingRevealHighlightsTheWholeLineForOneStepThenEnds)
{
    TrainingLineList = {MakeLine(0, u"0123456789", u"")};
    CDialogTrainingWnd& page = Training();
    // Starting a reveal makes the line both active and the record line.
    page.StartTextReveal(0);
    EXPECT_EQ(page.activeLine, 0);
    EXPECT_EQ(page.recordLine, 0);
    // At 100 ms per character, 950 ms shows nine of the ten characters and 1000 ms all ten.
    PumpMessagesFor(950);
    EXPECT_EQ(page.revealText, u"012345678");
    PumpMessagesFor(50);
    EXPECT_EQ(page.revealText, u"0123456789");
    EXPECT_EQ(Events(4, "AnimateSentenceEndEvent(0)"), 0);
    // The end comes one further step later, resets the active line to -1, empties the revealed
    // text and is posted only once.
    PumpMessagesFor(100);
    EXPECT_EQ(Events(4, "AnimateSentenceEndEvent(0)"), 1);
    EXPECT_EQ(page.activeLine, -1);
    EXPECT_TRUE(page.revealText.empty());
    PumpMessagesFor(1000);
    EXPECT_EQ(Events(4, "AnimateSentenceEndEvent(0)"), 1) << "posted once";
}

TEST_F(DialogWindowTest, TheTestRevealNeverShowsTheWholeLine)
{
    TestLineList = {MakeLine(0, u"0123456789", u"")};
    CurrentMode = 7;
    CDialogTestWnd& page = Test();
    // Unlike training, the test page goes from nine characters straight to its end at 1000 ms and
    // clears the text.
    page.StartTextReveal(0);
    PumpMessagesFor(900);
    EXPECT_EQ(page.revealText, u"012345678");
    PumpMessagesFor(100);
    EXPECT_EQ(Events(7, "AnimateSentenceEndEvent(0)"), 1);
    EXPECT_TRUE(page.revealText.empty());
    PumpMessagesFor(500);
    EXPECT_EQ(Events(7, "AnimateSentenceEndEvent(0)"), 1);
}

TEST_F(DialogWindowTest, ALateTickRevealsSeveralCharactersAndKeepsTheSpeed)
{
    TrainingLineList = {MakeLine(0, u"abcdefghijklmnopqrstuvwxyz", u"")};
    CDialogTrainingWnd& page = Training();
    page.StartTextReveal(0);
    // One tick after 350 ms shows 350 / 100 = 3 characters and carries the 50 ms left over.
    AdvanceVirtualTime(350); // no timer dispatched meanwhile
    PumpPendingMessages();
    EXPECT_EQ(page.revealCount, 3);
    EXPECT_DOUBLE_EQ(page.RevealCarry(), 50);
    // The carry keeps the pace: 50 + 1100 ms give 11 more characters, 3 + 11 = 14.
    PumpMessagesFor(1100);
    EXPECT_EQ(page.revealCount, 14);
}

TEST_F(DialogWindowTest, ALineWithoutASpeedIsRevealedAtOnce)
{
    TrainingLineList = {MakeLine(0, u"No speed.", u"")};
    TrainingLineList[0].msPerChar = 0;
    // The test list is a copy of the training list, so both pages show the same line with no
    // speed.
    TestLineList = TrainingLineList;
    CDialogTrainingWnd& trainingPage = Training();
    CDialogTestWnd& testPage = Test();
    trainingPage.StartTextReveal(0);
    testPage.StartTextReveal(0);
    PumpMessagesFor(50);
    // Both pages end within 50 ms, and both ends reach the mode-4 controller, so the count is 2.
    EXPECT_EQ(Events(4, "AnimateSentenceEndEvent(0)"), 2);
}

TEST_F(DialogWindowTest, RevealAndFadeEndsReachOnlyTheirModes)
{
    TrainingLineList = {MakeLine(0, u"Hi.", u"")};
    TestLineList = TrainingLineList;
    CDialogTrainingWnd& trainingPage = Training();
    CDialogTestWnd& testPage = Test();
    struct Case {
        int mode;
        int revealEnds;
        int trainingFadeEnds;
        int testFadeEnds;
    };
    // Mode 3 gets no ends. Modes 4 and 7 each get both reveal ends, but a fade end only from the
    // training page in mode 4 and from the test page in mode 7.
    for (const Case& item : {Case{3, 0, 0, 0}, Case{4, 2, 1, 0}, Case{7, 2, 0, 1}}) {
        CurrentMode = item.mode;
        Controller(item.mode).calls.clear();
        trainingPage.StartTextReveal(0);
        testPage.StartTextReveal(0);
        trainingPage.ShowResultText(0, u"Hi.", true);
        testPage.ShowResultText(0, u"Hi.", true);
        // 2000 ms covers the three-character reveal and the 44 fade steps of 20 ms each.
        PumpMessagesFor(2000);
        EXPECT_EQ(Events(item.mode, "AnimateSentenceEndEvent(0)"), item.revealEnds) << item.mode;
        EXPECT_EQ(Events(item.mode, "PlayAsrResultAnimationEndEvent(0)"), item.trainingFadeEnds + item.testFadeEnds)
            << item.mode;
    }
}

TEST_F(DialogWindowTest, AResultFadesFromItsVerdictColourToLightGreyIn44Steps)
{
    TrainingLineList = {MakeLine(0, u"One.", u""), MakeLine(1, u"Two.", u"")};
    CDialogTrainingWnd& page = Training();
    for (bool passed : {true, false}) {
        Controller(4).calls.clear();
        // A result makes its line active and starts at mid green when passed or mid red when
        // failed.
        page.ShowResultText(1, u"Result.", passed);
        EXPECT_EQ(page.Result().Colour(), passed ? RGB(0, 127, 0) : RGB(127, 0, 0));
        EXPECT_TRUE(page.Result().Shown());
        EXPECT_EQ(page.activeLine, 1);
        PumpMessagesFor(20);
        // Each 20 ms step adds 5 to every channel: 0, 127, 0 becomes 5, 132, 5.
        EXPECT_EQ(page.Result().Colour(), passed ? RGB(5, 132, 5) : RGB(132, 5, 5));
        // Brings the total to 43 steps, one short of the end.
        PumpMessagesFor(43 * 20 - 20);
        EXPECT_TRUE(page.Result().Shown()) << "43 steps";
        EXPECT_EQ(Events(4, "PlayAsrResultAnimationEndEvent(0)"), 0);
        PumpMessagesFor(20);
        // The 44th step hides the result, empties its text and posts the end once.
        EXPECT_FALSE(page.Result().Shown()) << "44 steps";
        EXPECT_TRUE(page.Result().Text().empty());
        EXPECT_EQ(Events(4, "PlayAsrResultAnimationEndEvent(0)"), 1);
        PumpMessagesFor(500);
        EXPECT_EQ(Events(4, "PlayAsrResultAnimationEndEvent(0)"), 1) << "posted once";
    }
}

TEST_F(DialogWindowTest, AStoppedRevealOrFadePostsNothing)
{
    TrainingLineList = {MakeLine(0, u"Hello.", u"")};
    CDialogTrainingWnd& page = Training();
    page.StartTextReveal(0);
    page.ShowResultText(0, u"Hello.", true);
    // 300 ms into both runs.
    PumpMessagesFor(300);
    // Stopping the reveal and clearing the result cancels both ends for good.
    page.StopTextReveal();
    page.ClearResultText();
    PumpMessagesFor(3000);
    EXPECT_TRUE(Controller(4).calls.empty());

    page.StartTextReveal(0);
    page.ShowResultText(0, u"Hello.", true);
    PumpMessagesFor(300);
    // A pause also posts nothing, but keeps the state: 300 ms at 100 ms per character leaves
    // "Hel", the line stays active, and the result stays shown with its text emptied.
    page.PauseTextReveal();
    page.PauseResultText();
    PumpMessagesFor(3000);
    EXPECT_TRUE(Controller(4).calls.empty());
    EXPECT_EQ(page.revealText, u"Hel") << "a pause keeps what was revealed";
    EXPECT_EQ(page.activeLine, 0);
    EXPECT_TRUE(page.Result().Shown());
    EXPECT_TRUE(page.Result().Text().empty());
}

TEST_F(DialogWindowTest, AnEndAlreadyPostedWhenTheRevealOrFadeIsStoppedReportsNothing)
{
    // The reveal or the fade has just ended and posted its end; the learner
    // moves on before it is delivered. The end belongs to the step that was
    // stopped and must not reach the next one.
    TrainingLineList = {MakeLine(0, u"Hello.", u"")};
    // The test page gets the same one line.
    TestLineList = TrainingLineList;
    struct Case {
        const char* what;
        int mode;
        bool reveal; // else the result fade
        std::function<void(CDialogListWnd&)> stop;
    };
    const Case cases[] = {
        {"training reveal stopped", 4, true, [](CDialogListWnd& page) { page.StopTextReveal(); }},
        {"training reveal paused", 4, true, [](CDialogListWnd& page) { page.PauseTextReveal(); }},
        {"training reveal restarted", 4, true, [](CDialogListWnd& page) { page.StartTextReveal(0); }},
        {"training fade cleared", 4, false, [](CDialogListWnd& page) { page.ClearResultText(); }},
        {"training fade paused", 4, false, [](CDialogListWnd& page) { page.PauseResultText(); }},
        {"test reveal stopped", 7, true, [](CDialogListWnd& page) { page.StopTextReveal(); }},
        {"test reveal paused", 7, true, [](CDialogListWnd& page) { page.PauseTextReveal(); }},
        {"test fade cleared", 7, false, [](CDialogListWnd& page) { page.ClearResultText(); }},
        {"test fade restarted", 7, false,
         [](CDialogListWnd& page) { page.ShowResultText(0, u"Again.", false); }},
    };
    // These locals shadow the fixture members of the same names.
    CDialogListWnd& training = Training();
    CDialogListWnd& test = Test();
    for (const Case& item : cases) {
        CurrentMode = item.mode;
        CDialogListWnd& page = item.mode == 4 ? training : test;
        Controller(item.mode).calls.clear();
        // The page message that carries this case's end, counted in the queue below.
        const UINT end = item.reveal ? CListWindowBase::UM_REVEAL_END : CListWindowBase::UM_FADE_END;
        if (item.reveal) {
            page.StartTextReveal(0);
            // Brings the reveal to where its end is queued, as the assertion below checks.
            page.AdvanceReveal(100);
        } else {
            page.ShowResultText(0, u"Hello.", true);
            while (page.Result().Shown()) {
                // Sent, not posted, so each fade step runs at once and the only queued message is
                // the end.
                page.SendMessage(WM_TIMER, CListWindowBase::TIMER_RESULT_FADE, 0);
            }
        }
        // The end is queued but not yet delivered when the stop action runs.
        ASSERT_EQ(platform::CountQueuedMessages(page.GetSafeHwnd(), end), 1) << item.what;
        item.stop(page);
        // Whatever the case did, both runs are then stopped, so the only thing pumped is the stale
        // end, and it must report nothing.
        page.StopTextReveal();
        page.ClearResultText();
        PumpMessagesFor(50);
        EXPECT_EQ(Events(item.mode, "AnimateSentenceEndEvent(0)"), 0) << item.what;
        EXPECT_EQ(Events(item.mode, "PlayAsrResultAnimationEndEvent(0)"), 0) << item.what;
    }
}

TEST_F(DialogWindowTest, AnimationFramesCycleOnTheirTimersAndAPauseKeepsThem)
{
    TrainingLineList = {MakeLine(0, u"Hello.", u""), MakeLine(1, u"World.", u"")};
    CDialogTrainingWnd& page = Training();
    page.StartMicAnimation(1);
    page.StartPointAnimation(1);
    EXPECT_EQ(page.activeLine, 1);
    EXPECT_EQ(page.recordLine, 1);
    // Both run on 50 ms ticks: 39 ticks reach frame 39 on each.
    PumpMessagesFor(39 * 50);
    EXPECT_EQ(page.pointFrame, 39);
    EXPECT_EQ(page.micFrame, 39);
    // The point animation has 40 frames, so tick 40 wraps it to 0.
    PumpMessagesFor(50);
    EXPECT_EQ(page.pointFrame, 0);
    // The mic animation has 120 frames: 40 + 79 ticks reach 119 and the next wraps to 0.
    PumpMessagesFor(79 * 50);
    EXPECT_EQ(page.micFrame, 119);
    PumpMessagesFor(50);
    EXPECT_EQ(page.micFrame, 0);

    // Three more ticks reach frame 3, where a pause holds both for the next 1000 ms.
    PumpMessagesFor(150);
    page.PauseAnimations();
    PumpMessagesFor(1000);
    EXPECT_EQ(page.micFrame, 3);
    EXPECT_EQ(page.pointFrame, 3);
    // Stopping sets each frame to -1.
    page.StopMicAnimation();
    page.StopPointAnimation();
    EXPECT_EQ(page.micFrame, -1);
    EXPECT_EQ(page.pointFrame, -1);
}

TEST_F(DialogWindowTest, TrainingScrollsALineToTheTopOnlyWhenItIsNotWhollyVisible)
{
    static const char16_t* const texts[] = {u"Line zero.",  u"Line one.",      u"Line two.",     u"Line three.",
                                            u"Line four.",  u"Line five.",     u"Line six.",     u"Line seven.",
                                            u"Line eight.", u"Line nine.",     u"Line ten.",     u"Line eleven.",
                                            u"Line twelve.", u"Line thirteen.", u"Line fourteen.", u"Line fifteen."};
    for (int index = 0; index < 16; ++index) {
        // Sixteen lines with shown translations are taller than the pane.
        TrainingLineList.push_back(MakeLine(index, texts[index], u"翻译。"));
    }
    TrainingTranslationShown = true;
    CDialogTrainingWnd& page = Training();
    // The scrollbar range is the content height less the pane height.
    page.UpdateScrollRange();
    const int content = LayOut(page);
    const int range = content - kPaneHeight;
    ASSERT_GT(range, 0);
    EXPECT_EQ(page.ScrollBar()->GetRange(), range);

    page.ScrollToLine(1);
    EXPECT_EQ(page.ScrollPosition(), 0) << "visible already";
    LayOut(page);
    const int lineTen = TrainingLineList[10].textRect.top;
    page.ScrollToLine(10);
    // A line not wholly visible is brought to the top, but the position never goes past range - 1.
    EXPECT_EQ(page.ScrollPosition(), std::min(lineTen, range - 1));
    page.ScrollToLine(15);
    EXPECT_EQ(page.ScrollPosition(), range - 1) << "limited to the range";
    page.ScrollToLine(14);
    EXPECT_EQ(page.ScrollPosition(), range - 1) << "visible already";
    page.ScrollToLine(0);
    EXPECT_EQ(page.ScrollPosition(), 0);
    // An index past the list leaves the position where it was.
    page.ScrollToLine(16);
    EXPECT_EQ(page.ScrollPosition(), 0) << "no such line";
}

TEST_F(DialogWindowTest, TestLinesShowTheirSecondLineOnlyWhenTheyHaveOne)
{
    TestLineList = {MakeLine(0, u"Hello there.", u"", kVisualEarphone), MakeLine(1, u"...", u"你好。", kVisualMicrophone),
                    MakeLine(2, u"Bye.", u"")};
    CDialogTestWnd& page = Test();
    const int height = LayOut(page);
    const RECT first = Measure(u"Hello there.", 18, u"Arial", 0);
    const RECT hint = Measure(u"你好。", 14, u"宋体", TestLineList[1].textRect.bottom + 10);
    EXPECT_TRUE(SameRect(TestLineList[0].secondRect, RECT{}));
    EXPECT_EQ(TestLineList[1].textRect.top, first.bottom + 32);
    EXPECT_TRUE(SameRect(TestLineList[1].secondRect, hint)) << Describe(TestLineList[1].secondRect);
    EXPECT_EQ(TestLineList[2].textRect.top, hint.bottom + 22);
    EXPECT_EQ(height, TestLineList[2].textRect.bottom + 32);
    // No record rectangle is ever set on the test page.
    EXPECT_EQ(TestLineList[0].recordRect.right, 0) << "no record icon in the test";
}

TEST_F(DialogWindowTest, TheTestResultAndPointAnimationStandOverTheActiveLine)
{
    TestLineList = {MakeLine(0, u"Hello there.", u"", kVisualEarphoneGrey),
                    MakeLine(1, u"...", u"你好。", kVisualMicrophone), MakeLine(2, u"Bye.", u"")};
    CDialogTestWnd& page = Test();
    LayOut(page);
    const int before = TestLineList[2].textRect.top;
    const RECT line1 = TestLineList[1].textRect;

    // On the test page the point animation lies over the active line instead of pushing later
    // lines down.
    page.StartPointAnimation(1);
    LayOut(page);
    EXPECT_EQ(TestLineList[2].textRect.top, before) << "nothing moves";
    // The active area starts at the column and the line's top, is 18 high and extends 72 past the
    // column's right end.
    EXPECT_TRUE(SameRect(page.activeArea, RECT{130, line1.top, 892 + 72, line1.top + 18}))
        << Describe(page.activeArea);
    {
        PanePicture picture(page);
        EXPECT_EQ(picture.At(131, line1.top + 1), kPointColour);
    }

    page.StopPointAnimation();
    // The result also replaces the line in place, so its red text lies inside the line's own band.
    page.ShowResultText(1, u"Sorry, please try again!", false);
    LayOut(page);
    EXPECT_EQ(TestLineList[2].textRect.top, before);
    EXPECT_EQ(page.activeArea.top, line1.top);
    PanePicture picture(page);
    EXPECT_TRUE(picture.AnyPixel(line1.top, line1.bottom, [](COLORREF pixel) {
        return GetRValue(pixel) > GetGValue(pixel) + 60 && GetRValue(pixel) > GetBValue(pixel) + 60;
    })) << "dark red over the line";
}

TEST_F(DialogWindowTest, ClicksOnTheTestListBuildTheirEvents)
{
    TestLineList = {MakeLine(0, u"Hello there.", u"", kVisualEarphoneGrey),
                    MakeLine(1, u"...", u"你好。", kVisualMicrophone), MakeLine(2, u"Bye.", u"", kVisualNone)};
    // Mode 7, so the test page's clicks go to that controller.
    CurrentMode = 7;
    CDialogTestWnd& page = Test();
    page.StartPointAnimation(1);
    { PanePicture paint(page); }
    const DialogLineItem line0 = TestLineList[0];
    const DialogLineItem line1 = TestLineList[1];
    const DialogLineItem line2 = TestLineList[2];
    RecordingController& controller = Controller(7);

    // The animation, an icon, a label or a line's first line stop the sound for that line; a
    // second line changes its hint. The icon column of a line with no icon and blank space left of
    // the labels record nothing, and blank space right of them pauses or resumes.
    const ClickCase cases[] = {
        {"the point animation", 150, line1.textRect.top + 5, "StopPlaySoundEvent(1)"},
        {"an icon", 65, line0.iconRect.top + 5, "StopPlaySoundEvent(0)"},
        {"a label", line2.labelRect.left + 2, line2.labelRect.top + 2, "StopPlaySoundEvent(2)"},
        {"a first line", 140, line0.textRect.top + 3, "StopPlaySoundEvent(0)"},
        {"a second line", 140, line1.secondRect.top + 3, "ChangeHintEvent(1)"},
        {"where a line without an icon has none", 65, line2.textRect.top + 3, nullptr},
        {"blank, right of the labels", 600, 340, "PauseOrResumeEvent(0)"},
        {"blank, left of the labels", 30, 340, nullptr},
    };
    ExpectClickEvents(page, controller, cases);

    page.StopPointAnimation();
    page.ShowResultText(1, u"Hello, Ann.", true);
    controller.calls.clear();
    page.OnLButtonDown(150, line1.textRect.top + 5);
    EXPECT_EQ(controller.calls, std::vector<std::string>{"ChangeHintEvent(1)"}) << "the result text";
}

TEST_F(DialogWindowTest, TheTestScrollsALineByWhatOfItMustShow)
{
    static const char16_t* const texts[] = {u"Zero.", u"One.", u"Two.", u"Three.", u"Four.", u"Five.",
                                            u"Six.",  u"Seven.", u"Eight.", u"Nine.", u"Ten.", u"Eleven."};
    for (int index = 0; index < 12; ++index) {
        // Twelve lines, each with a hint as its second line.
        TestLineList.push_back(MakeLine(index, texts[index], u"这一行的提示。", kVisualNone));
    }
    CDialogTestWnd& page = Test();
    page.UpdateScrollRange();
    LayOut(page); // content coordinates
    // Scrolled so that line 8's first line ends at the pane's bottom and its
    // second line is cut off.
    const int line = 8;
    const DialogLineItem& item = TestLineList[static_cast<std::size_t>(line)];
    const int position = item.textRect.bottom - kPaneHeight;
    const int lineTop = item.textRect.top;
    ASSERT_GT(position, 0);
    ASSERT_LT(position, page.ScrollBar()->GetRange());

    page.SetScrollPosition(position);
    TestLineList[line].visual = kVisualEarphone;
    // An earphone line only needs its first line visible, which it already is, so nothing scrolls.
    page.ScrollToLine(line);
    EXPECT_EQ(page.ScrollPosition(), position) << "a partner line needs its first line only";

    TestLineList[line].visual = kVisualMicrophone;
    // A microphone line needs its hint too, so it comes to the top, limited to range - 1.
    page.ScrollToLine(line);
    EXPECT_EQ(page.ScrollPosition(), std::min(lineTop, page.ScrollBar()->GetRange() - 1)) << "a learner line its hint";

    page.SetScrollPosition(0);
    LayOut(page);
    TestLineList[1].visual = kVisualNone;
    const int oneTop = TestLineList[1].textRect.top;
    page.ScrollToLine(1);
    EXPECT_EQ(page.ScrollPosition(), oneTop) << "a line without icon always comes to the top";
}

TEST_F(DialogWindowTest, AnEmptyListLaysOutToNothingAndIgnoresClicks)
{
    CDialogTrainingWnd& trainingPage = Training();
    CDialogTestWnd& testPage = Test();
    // With both lists empty, layout gives height 0.
    EXPECT_EQ(LayOut(trainingPage), 0);
    EXPECT_EQ(LayOut(testPage), 0);
    trainingPage.OnLButtonDown(500, 100);
    testPage.OnLButtonDown(500, 100);
    trainingPage.StartTextReveal(0);
    trainingPage.ShowResultText(3, u"x", true);
    testPage.ScrollToLine(2);
    PumpMessagesFor(500);
    EXPECT_TRUE(Controller(4).calls.empty());
    EXPECT_FALSE(trainingPage.Result().Shown());
}
