/*
 * Builds the list of every bitmap the windows load, each with its file name, size, drawing rule
 * and, for some, the backdrop and offset it is drawn at. Names come from the same format strings
 * the windows use, with the folder part empty, and sizes come from widget rectangles or fixed
 * values. TableBuilder expands push and check buttons into one entry per state suffix and
 * animations into numbered frames, then hands the vector over once through Take. ExpectedSkin
 * builds the table on its first call into a function-local static and returns that same vector
 * afterwards; the suffix lists are shared the same way.
 */
#include "SkinTable.h"

#include <cstdarg>
#include <cstdio>

namespace skintest {

namespace {

// The windows build every name as wsprintf(format, skinFolder, base, ...);
// the folder part is left out here.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...)
{
    // A name longer than 259 characters is cut by vsnprintf, which always writes the terminator.
    // The format attribute lets the compiler check the arguments against the format.
    char buffer[260];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// The right and bottom edges are exclusive, so the title bar is 1014 - 10 = 1004 wide and 79 - 10
// = 69 tall.
struct Rect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Rectangles of the main window's widgets and pages (client coordinates).
constexpr Rect kMainWindow{0, 0, 1024, 576};
constexpr Rect kTitleBar{10, 10, 1014, 79};
constexpr Rect kStateBar{10, 524, 1014, 566};
constexpr Rect kToolbar{969, 79, 1014, 524};
constexpr Rect kTestCounter{740, 96, 968, 123};
constexpr Rect kDialogSelector{789, 494, 969, 524};
constexpr Rect kListPage{10, 130, 969, 489};
constexpr Rect kCourseList{265, 135, 1013, 465};
constexpr Rect kWelcomePage{10, 79, 1014, 524};
constexpr int kScrollBarWidth = 4;
// The width of "Select Dialog:" in 14-pixel DejaVu Sans, which the selector
// measures to place its buttons; the backdrop there is plain.
constexpr int kSelectorLabelWidth = 100;

class TableBuilder {
public:
    void Single(const std::string& base, int width, int height, Drawing drawing = Drawing::Opaque,
                std::optional<Placement> placement = std::nullopt)
    {
        // The empty first %s takes the place of the folder, so the format keeps the windows'
        // shape.
        Add(Format("%s%s.bmp", "", base.c_str()), width, height, drawing, placement);
    }

    void Named(const std::string& fileName, int width, int height, Drawing drawing)
    {
        // Takes the whole file name, .bmp included.
        Add(Format("%s%s", "", fileName.c_str()), width, height, drawing, std::nullopt);
    }

    void Push(const std::string& base, int width, int height, std::optional<Placement> placement)
    {
        for (const std::string& suffix : PushButtonSuffixes()) {
            // One entry per suffix, in the order of PushButtonSuffixes, all sharing the same size
            // and placement.
            Add(Format("%s%s%s.bmp", "", base.c_str(), suffix.c_str()), width, height, Drawing::Opaque, placement);
        }
    }

    void Check(const std::string& base, int width, int height, std::optional<Placement> placement)
    {
        for (const std::string& suffix : CheckButtonSuffixes()) {
            Add(Format("%s%s%s.bmp", "", base.c_str(), suffix.c_str()), width, height, Drawing::Opaque, placement);
        }
    }

    void NumberedCheck(const std::string& base, int number, int width, int height, Placement placement)
    {
        for (const std::string& suffix : CheckButtonSuffixes()) {
            // The number goes before the suffix, as in SelectDialogBtn2CheckUp.bmp.
            Add(Format("%s%s%d%s.bmp", "", base.c_str(), number, suffix.c_str()), width, height, Drawing::Opaque,
                placement);
        }
    }

    void Frames(const std::string& base, int count, int width, int height)
    {
        for (int frame = 0; frame < count; ++frame) {
            // Frames are numbered from 0 to count - 1.
            Add(Format("%s%s%d.bmp", "", base.c_str(), frame), width, height, Drawing::WhiteKeyOrOpaque,
                std::nullopt);
        }
    }

    void Lesson(const std::string& base, int lesson, int width, int height)
    {
        // An underscore goes before the lesson, as in study_purpos_3.bmp.
        Add(Format("%s%s_%d.bmp", "", base.c_str(), lesson), width, height, Drawing::Opaque, std::nullopt);
    }

    // Called once, at the end of BuildTable, and moves the entries out.
    std::vector<ExpectedPicture> Take() { return std::move(m_pictures); }

private:
    void Add(const std::string& fileName, int width, int height, Drawing drawing, std::optional<Placement> placement)
    {
        m_pictures.push_back({fileName, width, height, drawing, placement});
    }

    std::vector<ExpectedPicture> m_pictures;
};

// Offsets are in the backdrop picture's own pixels.
Placement On(const std::string& backdrop, int x, int y)
{
    return {backdrop, x, y};
}

std::vector<ExpectedPicture> BuildTable()
{
    // The order of entries here is the order in which the suite loads and checks them.
    TableBuilder table;
    // Main window and study-goal dialog.
    table.Single("Background", kMainWindow.Width(), kMainWindow.Height());
    for (int lesson = 1; lesson <= 5; ++lesson) {
        table.Lesson("study_purpos", lesson, 540, 330);
    }

    // Title bar.
    table.Single("TitleBackground", kTitleBar.Width(), kTitleBar.Height());
    table.Push("MainFrameCloseButton", 30, 24, On("TitleBackground.bmp", 970, 5));
    table.Push("MainFrameMinButton", 30, 24, On("TitleBackground.bmp", 930, 5));
    table.Single("MainFrameLoGoButtonUp", 120, 48, Drawing::Opaque, On("TitleBackground.bmp", 10, 15));
    // The goal button moves along the title line, y = 40 + (25 - 24) / 2.
    table.Push("MainFrameCloudButton", 32, 24, On("TitleBackground.bmp", 140, 40));

    // Toolbar.
    table.Single("ToolbarBackground", kToolbar.Width(), kToolbar.Height());
    table.Push("MainFrameHomeButton", 23, 32, On("ToolbarBackground.bmp", 11, 11));
    table.Push("MainFrameFeedbackButton", 23, 32, On("ToolbarBackground.bmp", 11, 51));
    table.Check("MainFrameImportantSentenceButton", 23, 32, On("ToolbarBackground.bmp", 11, 151));
    table.Check("MainFrameKeySentenceTestButton", 23, 32, On("ToolbarBackground.bmp", 11, 191));
    table.Check("MainFrameDialogTrainingButton", 23, 32, On("ToolbarBackground.bmp", 11, 231));
    table.Check("MainFrameDialogTrainingTestButton", 23, 32, On("ToolbarBackground.bmp", 11, 271));
    table.Check("MainFrameFreeDialogButton", 23, 32, On("ToolbarBackground.bmp", 11, 311));
    table.Check("MainFrameRoleButton", 23, 32, On("ToolbarBackground.bmp", 11, 371));
    table.Check("MainFrameShowChineseButton", 23, 32, On("ToolbarBackground.bmp", 11, 411));
    // Both check buttons share the offset (11, 411), so both must blend at the same spot.
    table.Check("MainFrameHintCheckButton", 23, 32, On("ToolbarBackground.bmp", 11, 411));

    // State bar and test counter.
    table.Single("StateBackground", kStateBar.Width(), kStateBar.Height());
    table.Check("MainFramePlayButton", 24, 24, On("StateBackground.bmp", 490, 9));
    table.Single("test_button_view_background", kTestCounter.Width(), kTestCounter.Height(), Drawing::Opaque,
                 On("Background.bmp", kTestCounter.left, kTestCounter.top));

    // Dialog selector.
    table.Single("SelectDialogBackground", kDialogSelector.Width(), kDialogSelector.Height(), Drawing::Opaque,
                 On("Background.bmp", kDialogSelector.left, kDialogSelector.top));
    for (int button = 1; button <= 4; ++button) {
        // x = 100 + 5 + 19 * (button - 1) gives 105, 124, 143 and 162. y = 7 equals (30 - 16) / 2,
        // centring the 16-pixel buttons in the 30-pixel selector.
        table.NumberedCheck("SelectDialogBtn", button, 16, 16,
                            On("SelectDialogBackground.bmp", kSelectorLabelWidth + 5 + 19 * (button - 1), 7));
    }

    // List pages: the pane beside the scroll bar.
    const int paneWidth = kListPage.Width() - kScrollBarWidth;
    table.Single("KeySentenceBackground", paneWidth, kListPage.Height());
    table.Single("DialogTrainingBackground", paneWidth, kListPage.Height());
    table.Single("ScrollBackground", kScrollBarWidth, kListPage.Height());
    for (const char* icon : {"KeySentenceEarphoneBright.bmp", "KeySentenceEarphoneGrey.bmp", "KeySentenceMicBright.bmp",
                             "KeySentenceMicGrey.bmp", "KeySentenceTapeBright.bmp", "KeySentenceTapeGrey.bmp",
                             "FreeDialogHintIcon.bmp"}) {
        // These icons keep only the white key; the animation frames below may also be drawn
        // opaque.
        table.Named(icon, 26, 26, Drawing::WhiteKey);
    }
    table.Named("PlayRecordEnable.bmp", 22, 22, Drawing::WhiteKey);
    table.Named("PlayRecordDisable.bmp", 22, 22, Drawing::WhiteKey);
    table.Frames("SmallMicrophoneAnimation", 120, 26, 26);
    table.Frames("PointAnimation", 40, 72, 18);

    // Course list.
    table.Single("SelectCourseBackground", kCourseList.Width() - kScrollBarWidth, kCourseList.Height());
    table.Single("SelectCourseIcon", 24, 24, Drawing::WhiteKeyOrOpaque);

    // Welcome page.
    table.Single("WelcomeBackground", kWelcomePage.Width(), kWelcomePage.Height());
    table.Single("welcome_pic", 680, 330, Drawing::Opaque, On("WelcomeBackground.bmp", 82, 57));
    table.Push("IntroductionNextBtn", 150, 44, On("WelcomeBackground.bmp", 800, 350));

    // Message box.
    table.Single("message_box_background", 425, 215);
    table.Push("message_box_yes_btn_", 65, 30, On("message_box_background.bmp", 150, 163));
    table.Push("message_box_no_btn_", 65, 30, On("message_box_background.bmp", 225, 163));
    return table.Take();
}

} // namespace

// The order of the suffixes sets the order in which the builder adds state pictures.
const std::vector<std::string>& PushButtonSuffixes()
{
    static const std::vector<std::string> suffixes = {"Up", "Over", "Down", "Disable"};
    return suffixes;
}

const std::vector<std::string>& CheckButtonSuffixes()
{
    static const std::vector<std::string> suffixes = {"CheckUp",     "CheckOver",     "CheckDown", "UncheckUp",
                                                      "UncheckOver", "UncheckDown", "Disable"};
    return suffixes;
}

const std::vector<ExpectedPicture>& ExpectedSkin()
{
    // Built on the first call only. A function-local static is initialised once, even under
    // concurrent first calls.
    static const std::vector<ExpectedPicture> table = BuildTable();
    return table;
}

} // namespace skintest
