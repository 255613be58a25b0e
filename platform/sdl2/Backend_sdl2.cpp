/*
 * Supplies the SDL2 backend table. Start and Stop bring up and tear down SDL's event subsystem and
 * the window layer. The other entries are the window layer's functions, the message-box window and
 * SDL's URL opener.
 */
#include <SDL.h>

#include <cstdio>
#include <string>

#include "../src/BackendTable.h"
#include "Windows_sdl2.h"
#include "platform/MessageBox.h"

namespace platform {

namespace {

void Stop()
{
    Sdl2Windows::Stop();
    // The window layer stops before SDL_Quit, which ends every SDL subsystem, audio included.
    SDL_Quit();
}

bool Start()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A failed SDL_Init is only printed; whether the backend starts is decided by the window layer
    // below.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    }
    if (!Sdl2Windows::Start()) {
        // Stop undoes whatever had started so far.
        Stop();
        return false;
    }
    return true;
}

bool OpenUrlSdl(const std::string& url)
{
    // SDL_OpenURL returns 0 on success.
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace

const detail::BackendTable& detail::Sdl2BackendTable()
{
    static const BackendTable table{"sdl2",
                                    Start,
                                    Stop,
                                    RunMessageBoxWindow,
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
