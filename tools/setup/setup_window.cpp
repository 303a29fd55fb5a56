// The setup window, drawn with Dear ImGui on SDL's own renderer (no GPU API needed, so it
// opens on any desktop). Its states: waiting for a ROM (Install disabled), ROM verified
// (Install enabled; a failed Browse disables it again), installing (the status line says so
// and is shown before the work starts), then closed after the success box or back to ROM
// verified with the failure in the status line. The ROM must pass the check through Browse in
// every session of the window. Controls keep fixed places and sizes in pixels.
#include "tools/setup/setup_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <array>
#include <cstring>
#include <exception>
#include <string>

#include "platform/message_box.h"
#include "tools/shared/rom_picker.h"

namespace velkor::setup {

namespace {

constexpr int kWidth = 632;
constexpr int kHeight = 390;
constexpr const char* kTitle = "Velkor Zenvar Remastered Native";

struct WindowState {
    std::filesystem::path rom;
    std::array<char, 4096> folder{};
    bool shortcut = true;
    bool rom_verified = false;
    bool installing = false;
    bool closing = false;
    std::string status = "ROM required. No compiler tools or Python needed.";
};

void text_at(float x, float y, float width, const char* text) {
    ImGui::SetCursorPos({x, y});
    ImGui::PushTextWrapPos(x + width);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

bool button_at(float x, float y, float width, float height, const char* label, bool enabled) {
    ImGui::SetCursorPos({x, y});
    ImGui::BeginDisabled(!enabled);
    bool pressed = ImGui::Button(label, {width, height});
    ImGui::EndDisabled();
    return pressed;
}

void browse(WindowState& state, const SetupWindowSettings& settings) {
    std::filesystem::path chosen = tools::pick_rom_file();
    if (chosen.empty()) return;
    try {
        settings.check_rom(chosen);
        state.rom = chosen;
        state.rom_verified = true;
        state.status = "Supported US ROM verified. It will be checked before every launch.";
    } catch (const std::exception& error) {
        state.rom_verified = false;
        state.status = error.what();
    }
}

void install(WindowState& state, const SetupWindowSettings& settings) {
    const std::filesystem::path folder = std::filesystem::absolute(state.folder.data()).lexically_normal();
    try {
        settings.install(folder, state.rom, state.shortcut && settings.shortcut_allowed);
    } catch (const std::exception& error) {
        state.status = error.what();
        state.installing = false;
        return;
    }
    platform::show_message("Velkor Zenvar",
                           "Installation complete. Open VelkorZenvarOriginal or use your desktop shortcut to play. "
                           "Your ROM will be checked every time.",
                           platform::MessageIcon::information);
    state.closing = true;
}

// The controls of one frame; true when Install was pressed.
bool draw_controls(WindowState& state, const SetupWindowSettings& settings) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({kWidth, kHeight});
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::SetWindowFontScale(1.5f);
    text_at(24, 16, 550, kTitle);
    ImGui::SetWindowFontScale(1.0f);
    text_at(24, 50, 565, "Select your original US N64 ROM before installing. It stays in your folder.");
    text_at(24, 84, 565, "Your ROM");
    std::string rom_text = state.rom_verified ? state.rom.string() : std::string();
    ImGui::SetCursorPos({24, 108});
    ImGui::SetNextItemWidth(456);
    ImGui::InputText("##rom", rom_text.data(), rom_text.size() + 1, ImGuiInputTextFlags_ReadOnly);
    if (button_at(490, 108, 100, 27, "Browse...", !state.installing)) browse(state, settings);
    text_at(24, 149, 565, "New installation folder");
    ImGui::SetCursorPos({24, 173});
    ImGui::SetNextItemWidth(566);
    ImGui::InputText("##folder", state.folder.data(), state.folder.size());
    ImGui::SetCursorPos({24, 217});
    ImGui::BeginDisabled(!settings.shortcut_allowed);
    ImGui::Checkbox("Create a desktop shortcut", &state.shortcut);
    ImGui::EndDisabled();
    text_at(24, 255, 565, state.status.c_str());
    bool install_pressed = button_at(378, 308, 100, 30, "Install", state.rom_verified && !state.installing);
    if (button_at(490, 308, 100, 30, "Cancel", !state.installing)) state.closing = true;
    ImGui::End();
    return install_pressed;
}

// Without a display SDL falls back to drivers that draw nowhere (off-screen, the console's
// frame buffer); a window there would wait for a player who cannot see it.
bool on_a_screen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

void render(SDL_Renderer* renderer) {
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer);
}

void draw_frame(SDL_Renderer* renderer, WindowState& state, const SetupWindowSettings& settings,
                bool& install_pressed) {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    install_pressed = draw_controls(state, settings);
    render(renderer);
}

void run_loop(SDL_Window* window, SDL_Renderer* renderer, const SetupWindowSettings& settings) {
    WindowState state;
    std::strncpy(state.folder.data(), settings.application_folder.c_str(), state.folder.size() - 1);
    state.shortcut = settings.shortcut_allowed;
    while (!state.closing) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT) state.closing = true;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                    event.window.windowID == SDL_GetWindowID(window)) {
                    state.closing = true;
                }
            } while (SDL_PollEvent(&event));
        }
        bool install_pressed = false;
        draw_frame(renderer, state, settings, install_pressed);
        if (!install_pressed) continue;
        state.installing = true;
        state.status = "Installing...";
        draw_frame(renderer, state, settings, install_pressed);
        install(state, settings);
    }
}

}  // namespace

bool run_setup_window(const SetupWindowSettings& settings) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (!on_a_screen()) {
        SDL_Quit();
        return false;
    }
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);

    run_loop(window, renderer, settings);

    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return true;
}

}  // namespace velkor::setup
