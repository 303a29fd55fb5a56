// The setup window, drawn with Dear ImGui on SDL's own renderer (no GPU API needed, so it
// opens on any desktop). Its states: waiting for a ROM (Install disabled), ROM verified
// (Install enabled; a failed Browse disables it again), installing (the status line says so
// and is shown before the work starts), then closed after the success box or back to ROM
// verified with the failure in the status line. The ROM must pass the check through Browse in
// every session of the window. Controls keep fixed places and sizes in pixels.
//
// The keyboard works the window as a dialog: Tab and Shift+Tab move the focus over the enabled
// controls in their order, Space presses the focused button or switches the box, and Enter
// presses the focused button, or Install (the default button) from the folder field or the
// box. The window keeps the focus itself, since ImGui's own keyboard moves reach only fields.
#include "tools/setup/setup_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/message_box.h"
#include "tools/shared/rom_picker.h"

namespace velkor::setup {

namespace {

constexpr int kWidth = 632;
constexpr int kHeight = 390;
constexpr const char* kTitle = "Velkor Zenvar Remastered Native";

constexpr const char* kSuccessCaption = "Velkor Zenvar";
constexpr const char* kSuccessText =
    "Installation complete. Open VelkorZenvarOriginal or use your desktop shortcut to play. Your ROM will be "
    "checked every time.";

// The controls the focus moves over, in their Tab order (the ROM field only shows the path).
enum class Control { browse, folder, shortcut, install, cancel };
constexpr std::array kTabOrder = {Control::browse, Control::folder, Control::shortcut, Control::install,
                                  Control::cancel};

struct WindowState {
    std::filesystem::path rom;
    std::array<char, 4096> folder{};
    bool shortcut = true;
    bool rom_verified = false;
    bool installing = false;
    bool closing = false;
    std::string status = "ROM required. No compiler tools or Python needed.";
    std::optional<Control> focus;           // none until Tab or a click gives it to a control
    bool focus_entered_folder = false;      // the field takes the keyboard in the next frame
    bool focus_left_folder = false;         // the field lets the keyboard go in the next frame
    bool folder_asked = false;              // the field was asked to take the keyboard last frame
    std::optional<Control> pressed_by_key;  // Enter or Space, for the next frame
};

bool enabled(const WindowState& state, const SetupWindowSettings& settings, Control control) {
    switch (control) {
        case Control::browse:
        case Control::cancel:
            return !state.installing;
        case Control::folder:
            return true;
        case Control::shortcut:
            return settings.shortcut_allowed;
        case Control::install:
            return state.rom_verified && !state.installing;
    }
    return false;
}

bool is_push_button(Control control) {
    return control == Control::browse || control == Control::install || control == Control::cancel;
}

// The button Enter presses: the focused push button, else Install.
Control enter_target(const WindowState& state) {
    return state.focus && is_push_button(*state.focus) ? *state.focus : Control::install;
}

void give_focus(WindowState& state, Control control) {
    if (state.focus == control) return;
    if (state.focus == Control::folder) state.focus_left_folder = true;
    if (control == Control::folder) state.focus_entered_folder = true;
    state.focus = control;
}

// The next enabled control after the focused one (before it with `backwards`), round the order.
void move_focus(WindowState& state, const SetupWindowSettings& settings, bool backwards) {
    const int count = static_cast<int>(kTabOrder.size());
    int at = -1;
    if (state.focus) {
        at = static_cast<int>(std::find(kTabOrder.begin(), kTabOrder.end(), *state.focus) - kTabOrder.begin());
    } else if (backwards) {
        at = count;
    }
    for (int step = 1; step <= count; ++step) {
        const int next = ((at + (backwards ? -step : step)) % count + count) % count;
        const Control control = kTabOrder[static_cast<std::size_t>(next)];
        if (enabled(state, settings, control)) {
            give_focus(state, control);
            return;
        }
    }
}

bool is_key(const SDL_Event& event, std::initializer_list<SDL_Keycode> keys) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    return std::find(keys.begin(), keys.end(), event.key.keysym.sym) != keys.end();
}

// The window's dialog keys; true when the event is one of them (ImGui does not see it).
bool take_dialog_key(WindowState& state, const SetupWindowSettings& settings, const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    if (is_key(event, {SDLK_TAB})) {
        if (down) move_focus(state, settings, (event.key.keysym.mod & KMOD_SHIFT) != 0);
        return true;
    }
    if (is_key(event, {SDLK_RETURN, SDLK_KP_ENTER})) {
        if (down && event.key.repeat == 0) state.pressed_by_key = enter_target(state);
        return true;
    }
    // Space belongs to the folder field while it has the focus: it types a space there.
    const bool on_a_button = state.focus && *state.focus != Control::folder;
    if (on_a_button && is_key(event, {SDLK_SPACE})) {
        if (down && event.key.repeat == 0) state.pressed_by_key = state.focus;
        return true;
    }
    return on_a_button && event.type == SDL_TEXTINPUT;
}

// After the control just drawn: a click gives it the focus (`by_click`: its activation was not
// asked for by the keys); the focused one shows a frame, and the button Enter would press shows a
// heavier one.
void mark_control(WindowState& state, Control control, bool by_click = true) {
    if (by_click && ImGui::IsItemActivated()) give_focus(state, control);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_NavHighlight);
    if (state.focus == control) draw->AddRect({min.x - 3, min.y - 3}, {max.x + 3, max.y + 3}, colour, 0.0f, 0, 1.0f);
    if (is_push_button(control) && enter_target(state) == control) draw->AddRect(min, max, colour, 0.0f, 0, 2.0f);
}

bool pressed_by_key(const WindowState& state, const SetupWindowSettings& settings, Control control) {
    return state.pressed_by_key == control && enabled(state, settings, control);
}

void text_at(float x, float y, float width, const char* text) {
    ImGui::SetCursorPos({x, y});
    ImGui::PushTextWrapPos(x + width);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

struct Place {
    float x, y, width, height;
};

bool button_at(WindowState& state, const SetupWindowSettings& settings, Control control, Place place,
               const char* label) {
    ImGui::SetCursorPos({place.x, place.y});
    ImGui::BeginDisabled(!enabled(state, settings, control));
    const bool clicked = ImGui::Button(label, {place.width, place.height});
    ImGui::EndDisabled();
    mark_control(state, control);
    return clicked || pressed_by_key(state, settings, control);
}

// What the dialog gave is also a line on standard output: a test driving the window goes on
// once it has it.
void browse(WindowState& state, const SetupWindowSettings& settings) {
    std::filesystem::path chosen = tools::pick_rom_file();
    if (chosen.empty()) {
        std::puts("SETUP_ROM_CHOSEN: none");
        std::fflush(stdout);
        return;
    }
    try {
        settings.check_rom(chosen);
        state.rom = chosen;
        state.rom_verified = true;
        state.status = "Supported US ROM verified. It will be checked before every launch.";
        std::puts("SETUP_ROM_CHOSEN: verified");
    } catch (const std::exception& error) {
        state.rom_verified = false;
        state.status = error.what();
        std::puts("SETUP_ROM_CHOSEN: refused");
    }
    std::fflush(stdout);
}

// The success box belongs to the window: it stays above it and keeps it from input until closed.
// Where the window system has no such box for SDL, the desktop's own box shows the text.
void show_success(SDL_Window* window) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kSuccessCaption, kSuccessText, window) == 0) return;
    platform::show_message(kSuccessCaption, kSuccessText, platform::MessageIcon::information);
}

void install(SDL_Window* window, WindowState& state, const SetupWindowSettings& settings) {
    const std::filesystem::path folder = std::filesystem::absolute(state.folder.data()).lexically_normal();
    try {
        settings.install(folder, state.rom, state.shortcut && settings.shortcut_allowed);
    } catch (const std::exception& error) {
        state.status = error.what();
        state.installing = false;
        return;
    }
    show_success(window);
    state.closing = true;
}

void draw_folder_field(WindowState& state) {
    // A click elsewhere has let the field go already, and what it clicked is active now.
    if (state.focus_left_folder && ImGui::GetActiveID() == ImGui::GetID("##folder")) ImGui::ClearActiveID();
    state.focus_left_folder = false;
    ImGui::SetCursorPos({24, 173});
    ImGui::SetNextItemWidth(566);
    // The field takes the keyboard a frame after it is asked to, and keys typed quickly may have
    // walked the focus past it by then: it is asked only while it has the focus, and when it
    // takes the keyboard after the focus has gone on, it lets it go again.
    const bool asked_before = state.folder_asked;
    state.folder_asked = state.focus_entered_folder && state.focus == Control::folder;
    if (state.folder_asked) ImGui::SetKeyboardFocusHere();
    state.focus_entered_folder = false;
    ImGui::InputText("##folder", state.folder.data(), state.folder.size());
    const bool taken_as_asked = (asked_before || state.folder_asked) && ImGui::IsItemActivated();
    if (taken_as_asked && state.focus != Control::folder) state.focus_left_folder = true;
    mark_control(state, Control::folder, !taken_as_asked);
}

void draw_shortcut_box(WindowState& state, const SetupWindowSettings& settings) {
    ImGui::SetCursorPos({24, 217});
    ImGui::BeginDisabled(!settings.shortcut_allowed);
    ImGui::Checkbox("Create a desktop shortcut", &state.shortcut);
    ImGui::EndDisabled();
    mark_control(state, Control::shortcut);
    if (pressed_by_key(state, settings, Control::shortcut)) state.shortcut = !state.shortcut;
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
    const bool browse_pressed = button_at(state, settings, Control::browse, {490, 108, 100, 27}, "Browse...");
    text_at(24, 149, 565, "New installation folder");
    draw_folder_field(state);
    draw_shortcut_box(state, settings);
    text_at(24, 255, 565, state.status.c_str());
    const bool install_pressed = button_at(state, settings, Control::install, {378, 308, 100, 30}, "Install");
    if (button_at(state, settings, Control::cancel, {490, 308, 100, 30}, "Cancel")) state.closing = true;
    ImGui::End();
    state.pressed_by_key.reset();
    if (browse_pressed) browse(state, settings);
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
    const std::u8string folder = settings.application_folder.u8string();
    std::strncpy(state.folder.data(), reinterpret_cast<const char*>(folder.c_str()), state.folder.size() - 1);
    state.shortcut = settings.shortcut_allowed;
    while (!state.closing) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                if (!take_dialog_key(state, settings, event)) ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    // The window takes the keyboard a moment after the window system gives it:
                    // a test types only once this line says it has.
                    std::puts("SETUP_WINDOW_FOCUSED: the window has the keyboard");
                    std::fflush(stdout);
                }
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
        install(window, state, settings);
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
