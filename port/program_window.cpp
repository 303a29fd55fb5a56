// The program's window. The renderer draws into it with Vulkan, so it is created
// Vulkan-capable; diagnostic runs that stop before the first frame keep it hidden. The SDL
// window itself is the handle the runtime passes on to the renderer, which draws into it.
//
// Without a display (a server, a container, a session without one) SDL either finds no video
// driver or falls back to one that draws nowhere, and no window can be made; the player is
// told that, and what runs the game there. The same goes for sound: SDL without any sound
// output is told in a sentence that says how to run without sound.
#include "port/program_window.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "port/audio_output.h"

// Last: SDL's window-manager header brings in Xlib, whose macros the headers above must not see.
#include <SDL2/SDL_syswm.h>

namespace velkor {

namespace {

[[noreturn]] void raise_sdl_error() { throw std::runtime_error(SDL_GetError()); }

[[noreturn]] void raise_no_display(const std::string& detail) {
    throw std::runtime_error("no display was found (" + detail +
                             "). The game needs a display for its window; on a machine without one, run it under "
                             "xvfb-run.");
}

// SDL's video drivers that show nothing, which it falls back to when no display answers.
bool draws_nowhere(const char* driver) {
    for (std::string_view name : {"offscreen", "dummy", "evdev"}) {
        if (driver != nullptr && name == driver) return true;
    }
    return false;
}

const char* window_title() {
    return std::getenv("VELKOR_REMASTER_TEXTURE_PACK") != nullptr ? "Velkor Zenvar Remaster" : "Velkor Zenvar Original";
}

std::uint32_t calling_thread_id() {
    return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

}  // namespace

void start_sdl(bool with_audio) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) raise_no_display(SDL_GetError());
    // A failure leaves SDL down, as one SDL_Init of everything would.
    try {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) raise_sdl_error();
        if (with_audio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            throw std::runtime_error(no_sound_output(SDL_GetError()));
        }
    } catch (const std::runtime_error&) {
        SDL_Quit();
        throw;
    }
}

ProgramWindow create_program_window(bool visible) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN;
    if (!visible) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(window_title(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, flags);
    if (window == nullptr) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (draws_nowhere(driver)) raise_no_display(std::string("SDL's video driver is ") + driver);
        raise_sdl_error();
    }
    SDL_SetWindowMinimumSize(window, 640, 360);
    ProgramWindow result{window, {window, calling_thread_id()}};
    if (visible) SDL_ShowWindow(window);
    return result;
}

void destroy_program_window(ProgramWindow& window) {
    if (window.window != nullptr) SDL_DestroyWindow(window.window);
    window = {};
}

std::uint64_t window_system_id(const ProgramWindow& window) {
    if (window.window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.window, &info) != SDL_TRUE) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
    if (info.subsystem == SDL_SYSWM_WINDOWS) return reinterpret_cast<std::uintptr_t>(info.info.win.window);
#endif
    return 0;
}

}  // namespace velkor
