// The native window under an SDL window. Kept apart from the rest of the window code: SDL's
// window-manager header brings in the window system's own headers and their macros.

#include "lantern/src/app/application_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace Lantern {

rhi::RenderWindow renderWindowFor(SDL_Window* window) {
    rhi::RenderWindow result;
    result.window = window;
    if (window == nullptr) {
        return result;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return result;
    }
#if defined(_WIN32)
    if (info.subsystem == SDL_SYSWM_WINDOWS) {
        result.handle = info.info.win.window;
    }
#elif defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        result.display = info.info.x11.display;
        result.handle = info.info.x11.window;
    }
#endif
    return result;
}

}  // namespace Lantern
