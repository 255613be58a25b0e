#include <SDL.h>

#include <cstdio>
#include <string>

#include "../src/BackendTable.h"
#include "Windows_sdl2.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace platform {

namespace {

void Start()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    }
    Sdl2Windows::Start();
}

void Stop()
{
    Sdl2Windows::Stop();
    SDL_Quit();
}

int MessageBoxSdl(HWND, const std::u16string& text, const std::u16string& caption, UINT type)
{
    const std::string message = Utf16ToUtf8(text);
    const std::string title = Utf16ToUtf8(caption);
    const bool yesNo = (type & 0xF) == MB_YESNO;
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"}};
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & 0xF0) == MB_ICONWARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    const SDL_MessageBoxData data{flags,
                                  nullptr,
                                  title.c_str(),
                                  message.c_str(),
                                  yesNo ? 2 : 1,
                                  yesNo ? yesNoButtons : okButtons,
                                  nullptr};
    int pressed = yesNo ? IDNO : IDOK;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No display: the learner cannot answer, so take the safe default.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        return yesNo ? IDNO : IDOK;
    }
    return pressed;
}

bool OpenUrlSdl(const std::string& url)
{
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace

const detail::BackendTable& detail::Sdl2BackendTable()
{
    static const BackendTable table{"sdl2",
                                    Start,
                                    Stop,
                                    MessageBoxSdl,
                                    OpenUrlSdl,
                                    Sdl2Windows::Create,
                                    Sdl2Windows::Destroy,
                                    Sdl2Windows::Show,
                                    Sdl2Windows::Move,
                                    Sdl2Windows::SetTitle,
                                    Sdl2Windows::SetShape,
                                    Sdl2Windows::Present,
                                    Sdl2Windows::CursorPosition,
                                    Sdl2Windows::CaptureMouse,
                                    Sdl2Windows::ScreenSize};
    return table;
}

} // namespace platform
