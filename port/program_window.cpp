// The program's window. The renderer draws into it with Vulkan, so it is created
// Vulkan-capable; diagnostic runs that stop before the first frame keep it hidden. The SDL
// window itself is the handle the runtime passes on to the renderer, which draws into it.
#include "port/program_window.h"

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
    ProgramWindow result{window, {window, calling_thread_id()}};
    if (visible) SDL_ShowWindow(window);
    return result;
}

void destroy_program_window(ProgramWindow& window) {
    if (window.window != nullptr) SDL_DestroyWindow(window.window);
    window = {};
}

}  // namespace velkor
