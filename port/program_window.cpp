// The program's window. The renderer draws into it with Vulkan, so it is created
// Vulkan-capable; diagnostic runs that stop before the first frame keep it hidden. The native
// handle is what the runtime passes on to the renderer.
#include "port/program_window.h"

#include <SDL2/SDL_syswm.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

namespace velkor {

namespace {

[[noreturn]] void raise_sdl_error() { throw std::runtime_error(SDL_GetError()); }

const char* window_title() {
    return std::getenv("VELKOR_REMASTER_TEXTURE_PACK") != nullptr ? "Velkor Zenvar Remaster" : "Velkor Zenvar Original";
}

void* native_window_handle(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) raise_sdl_error();
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
        case SDL_SYSWM_X11:
            return reinterpret_cast<void*>(info.info.x11.window);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
        case SDL_SYSWM_WAYLAND:
            return info.info.wl.surface;
#endif
        default:
            return window;
    }
}

std::uint32_t calling_thread_id() {
    return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

}  // namespace

void start_sdl(bool with_audio) {
    Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    if (with_audio) flags |= SDL_INIT_AUDIO;
    if (SDL_Init(flags) != 0) raise_sdl_error();
}

ProgramWindow create_program_window(bool visible) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN;
    if (!visible) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(window_title(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, flags);
    if (window == nullptr) raise_sdl_error();
    SDL_SetWindowMinimumSize(window, 640, 360);
    ProgramWindow result{window, {}};
    try {
        result.handle = {native_window_handle(window), calling_thread_id()};
    } catch (...) {
        SDL_DestroyWindow(window);
        throw;
    }
    if (visible) SDL_ShowWindow(window);
    return result;
}

void destroy_program_window(ProgramWindow& window) {
    if (window.window != nullptr) SDL_DestroyWindow(window.window);
    window = {};
}

}  // namespace velkor
