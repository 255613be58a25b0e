/*
 * Shows a modal message box that this code draws itself. RunMessageBoxWindow builds a BoxWindow
 * and measures its text to size a borderless popup. It then creates the popup and one BoxButton
 * child per answer, disables the owner and runs a modal loop until `answer` is set or the window
 * is gone. A button reports a click by posting WM_COMMAND with its control id, which is its
 * answer. Enter and Space choose the first button; Escape and WM_CLOSE choose the last. Off the
 * GUI thread, or when the popup cannot be created, the text goes to stderr and the last button's
 * answer is returned.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Painting.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "platform/WindowTree.h"

namespace platform {

namespace {

// Height of the caption bar. Paint, WM_NCHITTEST and WM_LBUTTONDOWN all treat client y values
// below it as the caption.
constexpr int kCaptionHeight = 30;
constexpr int kMargin = 20;
// Measure clamps the wrap width to this range, so long text wraps at 440 and a short message still
// gets a 240-wide text area.
constexpr int kMinimumTextWidth = 240;
constexpr int kMaximumTextWidth = 440;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 10;
constexpr int kFontHeight = -16;

constexpr COLORREF kCaptionColour = RGB(45, 95, 160);
constexpr COLORREF kCaptionTextColour = RGB(255, 255, 255);
constexpr COLORREF kBodyColour = RGB(240, 240, 240);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kFrameColour = RGB(90, 90, 90);
constexpr COLORREF kButtonColour = RGB(225, 225, 225);
constexpr COLORREF kButtonPressedColour = RGB(204, 228, 247);
constexpr COLORREF kButtonBorderColour = RGB(173, 173, 173);
constexpr COLORREF kDefaultBorderColour = RGB(0, 120, 215);

// The answer doubles as the button's control id, so WM_COMMAND carries the answer directly.
struct ButtonSpec {
    int answer;
    const char16_t* label;
};

// The buttons of a box type, the default (Enter) first; Escape and closing
// the window answer the last.
std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    // Only the low four bits pick the set. Any other value gives a single OK button, and then
    // CancelAnswer is IDOK as well.
    switch (type & 0xF) {
    case MB_YESNO:
        return {{IDYES, u"是(Yes)"}, {IDNO, u"否(No)"}};
    case MB_OKCANCEL:
        return {{IDOK, u"确定(OK)"}, {IDCANCEL, u"取消(Cancel)"}};
    default:
        return {{IDOK, u"确定(OK)"}};
    }
}

// The caller owns the returned font; BoxWindow creates a 400-weight body font and a 700-weight
// caption font and deletes both in its destructor.
HFONT CreateBoxFont(int weight)
{
    LOGFONT request;
    request.lfHeight = kFontHeight;
    request.lfWeight = weight;
    const std::u16string_view face = u"宋体";
    std::copy(face.begin(), face.end(), request.lfFaceName);
    return CreateFontIndirect(request);
}

void FillColour(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// Draws `thickness` rings, each one pixel further in, as four one-pixel strips. With thickness 2
// on {0,0,88,28} the rings are {0,0,88,28} and {1,1,87,27}.
void FrameColour(HDC dc, const RECT& area, COLORREF colour, int thickness)
{
    for (int inset = 0; inset < thickness; ++inset) {
        const RECT ring{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
        FillColour(dc, RECT{ring.left, ring.top, ring.right, ring.top + 1}, colour);
        FillColour(dc, RECT{ring.left, ring.bottom - 1, ring.right, ring.bottom}, colour);
        FillColour(dc, RECT{ring.left, ring.top, ring.left + 1, ring.bottom}, colour);
        FillColour(dc, RECT{ring.right - 1, ring.top, ring.right, ring.bottom}, colour);
    }
}

void DrawLabel(HDC dc, HFONT font, std::u16string_view text, RECT area, UINT format, COLORREF colour)
{
    // The previously selected object is put back afterwards, so only the background mode and text
    // colour of `dc` stay changed.
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text, &area, format);
    SelectObject(dc, previous);
}

// A push button of the box: a child window whose id is its answer. A press
// and a release inside it send WM_COMMAND with the id to the box.
class BoxButton final : public MessageHandler {
public:
    // The font is not owned; it belongs to the BoxWindow that creates the button.
    BoxButton(std::u16string label, HFONT font, bool isDefault)
        : m_label(std::move(label)), m_font(font), m_default(isDefault)
    {
    }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            // Returning 1 reports the background as handled; Paint fills the whole client itself.
            return 1;
        case WM_LBUTTONDOWN:
            // With capture, moves and the release keep arriving after the pointer leaves, so a
            // release outside the button can be recognised and ignored.
            SetCapture(window);
            SetPressed(window, true);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == window) {
                // While the button is held, the pressed look follows whether the pointer is over
                // it.
                SetPressed(window, Inside(window, lParam));
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) {
                // The choice is decided by the release point; only a release inside the client
                // area posts the answer.
                const bool chosen = Inside(window, lParam);
                ReleaseCapture();
                SetPressed(window, false);
                if (chosen) {
                    // The id travels in the low word of wParam, which BoxWindow's WM_COMMAND
                    // reads. Posting queues Answer to run after this release has been fully
                    // handled.
                    PostMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Losing capture any other way clears the pressed look without choosing.
            SetPressed(window, false);
            return 0;
        case WM_KEYDOWN:
            // Key presses go to the box, so Enter, Space and Escape work even while a button has
            // focus.
            return SendMessage(GetParent(window), message, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
        }
    }

private:
    static bool Inside(HWND window, LPARAM point)
    {
        RECT client;
        GetClientRect(window, &client);
        const int x = PointParamX(point);
        const int y = PointParamY(point);
        // The point is in client coordinates, with the right and bottom edges exclusive.
        return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
    }

    void SetPressed(HWND window, bool pressed)
    {
        // Invalidates only on a real change, so moves within the button do not repaint it each
        // time.
        if (m_pressed != pressed) {
            m_pressed = pressed;
            InvalidateRect(window, nullptr, FALSE);
        }
    }

    void Paint(HWND window)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillColour(dc, client, m_pressed ? kButtonPressedColour : kButtonColour);
        FrameColour(dc, client, m_default ? kDefaultBorderColour : kButtonBorderColour, m_default ? 2 : 1);
        DrawLabel(dc, m_font, m_label, client, DT_SINGLELINE | DT_CENTER | DT_VCENTER, kTextColour);
        EndPaint(window, &paint);
    }

    std::u16string m_label;
    HFONT m_font;
    bool m_default;
    bool m_pressed = false;
};

// The box window currently in its modal loop, or null. RunMessageBoxWindow saves and restores the
// previous value, so nested boxes unwind correctly.
HWND g_currentBox = nullptr;

// The box itself: caption bar, the wrapped text and the buttons. It ends
// when `answer` is set.
class BoxWindow final : public MessageHandler {
public:
    BoxWindow(std::u16string text, UINT type) : m_text(std::move(text)), m_buttons(ButtonsOf(type))
    {
        // Both fonts are deleted in the destructor; copying is deleted so the two handles are
        // never freed twice.
        m_font = CreateBoxFont(400);
        m_captionFont = CreateBoxFont(700);
    }

    ~BoxWindow() override
    {
        DeleteObject(m_font);
        DeleteObject(m_captionFont);
    }

    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    // Zero means no choice yet. Answer sets it at most once to a known button id, and the modal
    // loop stops as soon as it is nonzero.
    int answer = 0;

    // ButtonsOf always returns at least one button, so back() is valid.
    int CancelAnswer() const { return m_buttons.back().answer; }

    // The client size for the text, measured with the box's font.
    SIZE Measure(const std::u16string& caption)
    {
        // Picks the widest of three widths: the single-line text, the caption plus a margin, and
        // the button row. That width is clamped, and DT_CALCRECT then wraps the text at it to get
        // its height. Example: two buttons give 2*(88+10)-10 = 186. Text 600 wide with a 100-wide
        // caption gives wanted = 600, which clamps to 440, so the text wraps at 440.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, m_captionFont);
        SIZE captionSize{};
        GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &captionSize);
        SelectObject(dc, m_font);
        SIZE single{};
        GetTextExtentPoint32(dc, m_text.c_str(), static_cast<int>(m_text.size()), &single);
        const int buttonsWidth = static_cast<int>(m_buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
        const int wanted = std::max({single.cx, static_cast<int>(captionSize.cx) + kMargin, buttonsWidth});
        RECT textArea{0, 0, std::clamp(wanted, kMinimumTextWidth, kMaximumTextWidth), 0};
        DrawText(dc, m_text, &textArea, DT_WORDBREAK | DT_CALCRECT);
        SelectObject(dc, previous);
        DeleteDC(dc);
        // The text starts below the caption and a margin, and is at least 240 wide and 20 tall.
        // Example: a 440x32 text area gives m_textRect {20,50,460,82} and a client of 480 x
        // (82+20+28+20) = 480x150.
        m_textRect = RECT{kMargin, kCaptionHeight + kMargin, kMargin + std::max<int>(textArea.right, kMinimumTextWidth),
                          kCaptionHeight + kMargin + std::max<int>(textArea.bottom, 20)};
        return SIZE{m_textRect.right + kMargin, m_textRect.bottom + kMargin + kButtonHeight + kMargin};
    }

    // Lays buttons out right to left from the bottom-right margin, walking from the last spec to
    // the first. The last button therefore sits rightmost, and index 0 is leftmost and drawn as
    // the default. A handler is kept only if its window was created.
    void CreateButtons(HWND box, const SIZE& client)
    {
        int right = client.cx - kMargin;
        const int top = client.cy - kMargin - kButtonHeight;
        // The post-decrement test counts an unsigned index down to 0 without wrapping.
        for (std::size_t index = m_buttons.size(); index-- > 0;) {
            auto button = std::make_unique<BoxButton>(m_buttons[index].label, m_font, index == 0);
            CREATESTRUCT create;
            create.parent = box;
            create.style = WS_CHILD | WS_VISIBLE;
            create.x = right - kButtonWidth;
            create.y = top;
            create.cx = kButtonWidth;
            create.cy = kButtonHeight;
            create.controlId = m_buttons[index].answer;
            if (CreateWindowEx(create, button.get()) != nullptr) {
                m_buttonHandlers.push_back(std::move(button));
            }
            right -= kButtonWidth + kButtonGap;
        }
    }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_COMMAND:
            // The low word is the control id, which is the answer; Answer ignores ids that belong
            // to no button.
            Answer(static_cast<int>(wParam & 0xFFFF));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_SPACE) {
                Answer(m_buttons.front().answer);
            } else if (wParam == VK_ESCAPE) {
                Answer(CancelAnswer());
            }
            return 0;
        case WM_CLOSE:
            Answer(CancelAnswer());
            return 0;
        // Reporting HTCAPTION above the bar lets the display's window manager move this borderless
        // popup by its caption.
        case WM_NCHITTEST: {
            POINT point{PointParamX(lParam), PointParamY(lParam)};
            ScreenToClient(window, &point);
            return static_cast<LRESULT>(point.y < kCaptionHeight ? HTCAPTION : HTCLIENT);
        }
        case WM_LBUTTONDOWN:
            if (PointParamY(lParam) < kCaptionHeight) {
                // A press on the caption is turned into WM_NCLBUTTONDOWN with HTCAPTION, whose
                // default handling moves the window.
                return DefWindowProc(window, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
            }
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
        }
    }

private:
    void Answer(int chosen)
    {
        // The first known choice wins; later WM_COMMANDs or keys cannot change it.
        const bool known = std::any_of(m_buttons.begin(), m_buttons.end(),
                                       [&](const ButtonSpec& button) { return button.answer == chosen; });
        if (known && answer == 0) {
            answer = chosen;
        }
    }

    void Paint(HWND window)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillColour(dc, client, kBodyColour);
        const RECT caption{client.left, client.top, client.right, client.top + kCaptionHeight};
        FillColour(dc, caption, kCaptionColour);
        FrameColour(dc, client, kFrameColour, 1);
        // The title is read back from the window, which was created with the caption.
        // DT_END_ELLIPSIS shortens it when it is wider than the bar.
        const std::u16string title = GetWindowText(window);
        DrawLabel(dc, m_captionFont, title, RECT{kMargin / 2, 0, client.right - kMargin / 2, kCaptionHeight},
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, kCaptionTextColour);
        DrawLabel(dc, m_font, m_text, m_textRect, DT_WORDBREAK, kTextColour);
        EndPaint(window, &paint);
    }

    std::u16string m_text;
    std::vector<ButtonSpec> m_buttons;
    std::vector<std::unique_ptr<BoxButton>> m_buttonHandlers;
    HFONT m_font = nullptr;
    HFONT m_captionFont = nullptr;
    RECT m_textRect{};
};

int AnswerWithoutWindow(const std::u16string& text, const std::u16string& caption, int answer)
{
    // Prints "caption: text" and returns the given answer unchanged.
    std::fprintf(stderr, "%s: %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    return answer;
}

} // namespace

int RunMessageBoxWindow(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    // The box is built even off the GUI thread, so CancelAnswer matches the requested type.
    BoxWindow box(text, type);
    if (!IsGuiThread()) {
        return AnswerWithoutWindow(text, caption, box.CancelAnswer());
    }
    // A valid owner is replaced by its top-level window. Anything else means no owner, and an
    // ownerless box is made topmost below.
    if (owner != nullptr && IsWindow(owner)) {
        owner = GetTopLevelWindow(owner);
    } else {
        owner = nullptr;
    }
    const SIZE size = box.Measure(caption);
    CREATESTRUCT create;
    create.parent = owner;
    create.title = caption;
    create.style = WS_POPUP;
    create.exStyle = owner == nullptr ? WS_EX_TOPMOST : 0;
    create.cx = size.cx;
    create.cy = size.cy;
    const HWND handle = CreateWindowEx(create, &box);
    if (handle == nullptr) {
        return AnswerWithoutWindow(text, caption, box.CancelAnswer());
    }
    box.CreateButtons(handle, size);
    CenterWindow(handle, owner);
    // EnableWindow returns the owner's previous disabled state. The owner is re-enabled later only
    // if it was enabled before, so a box over an already-disabled owner leaves it disabled.
    const BOOL ownerWasDisabled = owner == nullptr ? FALSE : EnableWindow(owner, FALSE);
    const HWND previousBox = g_currentBox;
    g_currentBox = handle;
    ShowWindow(handle, SW_SHOW);
    SetFocus(handle);
    // The loop also stops if the window is destroyed elsewhere. When RunModalLoop does not report
    // finished, or no answer was chosen, the result falls back to CancelAnswer.
    const bool finished = RunModalLoop([&] { return box.answer != 0 || !IsWindow(handle); });
    g_currentBox = previousBox;
    if (owner != nullptr && !ownerWasDisabled) {
        // The owner is re-enabled before the box is destroyed and before focus is handed back to
        // the owner.
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(handle);
    if (owner != nullptr && IsWindow(owner)) {
        SetFocus(owner);
    }
    return finished && box.answer != 0 ? box.answer : box.CancelAnswer();
}

HWND CurrentMessageBoxWindow()
{
    return g_currentBox;
}

} // namespace platform
