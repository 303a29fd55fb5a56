// The options overlay. Everything it decides lives in plain code beside it (the event filter,
// the request atomics, the settings actions); this file only builds the UI each frame and wires
// the overlay into the renderer: its presentation hooks, and a proxy in front of the window's
// event listener that keeps F1 and F2 for the overlay instead of the renderer's developer keys.
//
// The draw hook runs on the present thread and must never raise: every action's failure becomes
// the status line. Texts that come from outside (file errors, the player's own names) are shown
// as text, never used as a format.
#include "port/options/options_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "lantern/src/app/application.h"
#include "lantern/src/app/application_window.h"
#include "lantern/src/app/imgui_layer.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "port/options/binding_capture.h"
#include "port/options/cheat_settings.h"
#include "port/options/controllers_page.h"
#include "port/options/options_file.h"
#include "port/options/overlay_events.h"
#include "port/options/overlay_input.h"
#include "port/options/runtime_requests.h"
#include "port/options/settings_actions.h"
#include "port/options/update_pages.h"
#include "port/updates/update_service.h"

namespace velkor::options {

namespace {

using Clock = std::chrono::steady_clock;

// A tab chosen from outside the tab bar is handed to it for this many frames: the bar takes a
// new selection on the frame after it was asked for.
constexpr int kTabSelectionFrames = 2;

// Sits in the window's listener slot in front of the listener that was there. Presses of F1 and F2
// go to filter_sdl_event, and the rest is passed on with the wrapped listener's own answer. With
// nothing wrapped, these calls answer false.
class ListenerProxy final : public Lantern::ApplicationWindow::Listener {
public:
    // Not owned. install_overlay fills it before the proxy enters the slot, and remove_overlay
    // puts it back and clears it.
    Lantern::ApplicationWindow::Listener* wrapped = nullptr;

    bool usesWindowMessageFilter() override { return wrapped != nullptr && wrapped->usesWindowMessageFilter(); }
    bool sdlEventFilter(SDL_Event* event) override {
        // The type is tested first because event->key is a union member that holds data only for
        // key events. Releases of F1 and F2 are not caught here and still reach the wrapped
        // listener.
        if (event->type == SDL_KEYDOWN &&
            (event->key.keysym.scancode == SDL_SCANCODE_F1 || event->key.keysym.scancode == SDL_SCANCODE_F2)) {
            return filter_sdl_event(*event);
        }
        return wrapped != nullptr && wrapped->sdlEventFilter(event);
    }
    bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) override {
        return wrapped != nullptr && wrapped->windowMessageFilter(message, wParam, lParam);
    }
};

// The one set of data behind the overlay. It owns the options, the update service and the ImGui
// layer, while the application is only borrowed. The mutex covers status_text alone; what other
// threads ask of the overlay comes through runtime_requests() and the event queue instead.
struct OverlayState {
    std::unique_ptr<Options> active_options;
    std::unique_ptr<updates::Service> update_service;
    bool show_update_banner = true;
    std::unique_ptr<Lantern::ImGuiLayer> imgui_layer;
    Lantern::Application* application = nullptr;
    ListenerProxy proxy;
    // The SettingsPage value as a number, also used as the index into settings_pages.
    // take_requests range-checks what it stores here and draw_tab_bar stores only its loop index,
    // so it stays below kSettingsPageCount.
    int current_page = 0;
    // Above zero, current_page drives the tab bar; at zero, the tab bar drives current_page.
    int tab_selection_frames = 0;
    bool first_draw_reported = false;
    // The size and scale the last reported frame was laid out for: a click lands on the layout
    // of the frame drawn before it, so a driver of the window waits for this after a change.
    std::pair<float, float> reported_layout_size{};
    float reported_layout_scale = 0.0f;
    std::mutex status_mutex;
    std::string status_text;
    OverlayInput input;
    std::deque<SDL_Event> waiting_events;  // taken from the queue, held for a later frame
    // Set at install and then on each draw. The clock is steady, so the time step handed to ImGui
    // cannot go negative when the system time is changed.
    Clock::time_point last_frame{};
};

// Built on the first call and kept until the process exits, so the proxy's address stays good for
// as long as the window's listener slot holds it.
OverlayState& state() {
    static OverlayState overlay;
    return overlay;
}

// One line of status is kept, so a new message replaces the last one. The lock pairs with the one
// in overlay_status_text.
void set_status(std::string text) {
    OverlayState& overlay = state();
    std::lock_guard lock(overlay.status_mutex);
    overlay.status_text = std::move(text);
}

// Loads the options; a refused file leaves the defaults and says why on the status line.
std::unique_ptr<Options> load_overlay_options() {
    // Without the variable the path is empty: load_options gives plain defaults, and save_options
    // later returns before writing anything.
    const char* path = std::getenv("VELKOR_OPTIONS_CONFIG");
    LoadedOptions loaded = load_options_or_defaults(path != nullptr ? path : "");
    if (loaded.refused_because) set_status(*loaded.refused_because);
    return std::make_unique<Options>(std::move(loaded.options));
}

// ImGui::GetIO needs a current ImGui context, so install_overlay calls this only after it has
// built the layer.
void style_imgui() {
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from reading or writing its own layout file, so window positions
    // last only for the run.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    OverlayInput::configure(io);
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.035f, 0.05f, 0.08f, 0.93f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.04f, 0.30f, 0.52f, 1.0f);
}

// Only leaves requests behind. From the menu bar, the settings window can open in the same frame
// still on its old page; take_requests switches the page at the start of the next frame.
void open_page(int page) {
    RuntimeRequests& requests = runtime_requests();
    requests.page_request.store(page);
    requests.overlay_open.store(true);
}

// Asks for the opposite of the mode in effect, not of a request still waiting: in fullscreen it
// stores 0, in a window 1. Two presses before the switch happens therefore ask for the same mode.
void request_other_window_mode() {
    RuntimeRequests& requests = runtime_requests();
    requests.fullscreen_request.store(requests.fullscreen_active.load() ? 0 : 1);
}

// ----- menu bar -----

void draw_menu_bar() {
    // The order of the buttons, which need not follow the enum. Updates and support have no button
    // here and are reached through their tabs.
    constexpr SettingsPage kMenuOrder[] = {SettingsPage::interface, SettingsPage::display, SettingsPage::cheats,
                                           SettingsPage::controllers, SettingsPage::diagnostics};
    if (!ImGui::BeginMainMenuBar()) return;
    ImGui::TextUnformatted("VELKOR ZENVAR");
    ImGui::Separator();
    for (SettingsPage page : kMenuOrder) {
        const int index = static_cast<int>(page);
        if (ImGui::Button(settings_pages[static_cast<std::size_t>(index)].menu_button)) open_page(index);
    }
    if (ImGui::Button("F11: Fullscreen")) request_other_window_mode();
    // The added pixel makes up for the cut to a whole number: a height of 22.6 becomes 23.6 and is
    // stored as 23, never less than the bar itself.
    runtime_requests().menu_bar_height.store(static_cast<std::int32_t>(ImGui::GetFrameHeight() + 1.0f));
    ImGui::EndMainMenuBar();
}

// ----- pages -----

float combo_width() { return std::max(ImGui::GetContentRegionAvail().x - 150.0f, 100.0f); }

void draw_interface_page(Options& options) {
    ImGui::TextWrapped("Escape returns to the game.");
    ImGui::SliderFloat("Interface scale", &options.uiScale, 0.75f, 2.0f, "%.2fx");
}

void draw_window_size_choice(Options& options) {
    // The position in this list is what windowSize stores, so the order must match
    // kWindowSizePresets in options_file.cpp: entry 4 is 3440 x 1440 in both. The last entry, 6,
    // means the custom size.
    static const char* const kWindowSizes[] = {"Standard (640 x 480)",
                                               " 720p (1280 x 720)",
                                               " 1080p (1920 x 1080)",
                                               " 1440p 16:9 (2560 x 1440)",
                                               " 1440p 21:9 (3440 x 1440)",
                                               " 4K (3840 x 2160)",
                                               "Custom"};
    // ImGui draws the label to the right of the box, so combo_width keeps 150 pixels for it but
    // never goes under 100: 600 available gives 450, and 200 gives 100.
    ImGui::SetNextItemWidth(combo_width());
    ImGui::Combo("Window resolution", &options.windowSize, kWindowSizes, IM_ARRAYSIZE(kWindowSizes));
    // The custom numbers are kept while a preset is chosen, only hidden. These fields set no
    // limits of their own; Options::validate holds width to 640-7680 and height to 360-4320.
    if (options.windowSize == 6) {
        ImGui::InputInt("Window width", &options.windowWidth, 10, 100);
        ImGui::InputInt("Window height", &options.windowHeight, 10, 100);
    }
    // Both sides come out of a single load, so a resize in between cannot pair an old width with a
    // new height.
    const auto [width, height] = unpack_window_size(runtime_requests().window_size.load());
    ImGui::Text("Current window: %u x %u", width, height);
    // A fullscreen size is not one to remember for windowed mode, and a side of zero means there
    // is no usable size to copy.
    const bool unusable = runtime_requests().fullscreen_active.load() || width == 0 || height == 0;
    ImGui::BeginDisabled(unusable);
    if (ImGui::Button("Use current window size")) {
        // Changes the options in memory only. The size is copied as it is, so a 500 x 300 window
        // gives values that Options::validate refuses.
        options.windowSize = 6;
        options.windowWidth = static_cast<std::int32_t>(width);
        options.windowHeight = static_cast<std::int32_t>(height);
    }
    ImGui::EndDisabled();
    ImGui::TextWrapped(
        "Drag the window edges to resize. Use current window size, then Apply and save, to remember it. Window "
        "sizes fit the usable desktop area.");
}

void draw_display_page(Options& options) {
    static const char* const kResolutions[] = {"Original", "Original 2x", "Window scale"};
    static const char* const kRefreshRateNames[] = {"60 Hz",   " 120 Hz", " 144 Hz", " 165 Hz",
                                                    " 180 Hz", " 200 Hz", " 240 Hz"};
    ImGui::TextUnformatted("Renderer: Lantern / Vulkan");
    ImGui::SetNextItemWidth(combo_width());
    ImGui::Combo("Render resolution", &options.resolution, kResolutions, IM_ARRAYSIZE(kResolutions));
    draw_window_size_choice(options);
    // The combo works on a position while the options hold the rate in hertz. The labels must
    // therefore follow the order of kRefreshRates: choosing position 3 stores 165. The option is
    // written only when the player picks an entry, so drawing the page never alters it.
    int refresh = refresh_rate_choice(options.refreshRate);
    if (ImGui::Combo("Refresh rate", &refresh, kRefreshRateNames, IM_ARRAYSIZE(kRefreshRateNames))) {
        options.refreshRate = kRefreshRates[static_cast<std::size_t>(refresh)];
    }
    ImGui::Checkbox("Enable VSync", &options.vsync);
    // Shows what the swap chain reported in take_requests this frame, which can differ from the
    // checkbox above until the choice is applied.
    ImGui::Text("Active VSync: %s", runtime_requests().active_vsync.load() ? "On" : "Off");
    ImGui::TextWrapped(
        "Refresh rate sets Lantern's presentation target. The monitor and desktop refresh rate limit what can be "
        "displayed.");
    // The box is drawn from the mode in effect, and a click only posts a request. It shows the old
    // mode until the window has really switched.
    bool fullscreen = runtime_requests().fullscreen_active.load();
    if (ImGui::Checkbox("Fullscreen", &fullscreen)) runtime_requests().fullscreen_request.store(fullscreen ? 1 : 0);
    ImGui::Checkbox("Fill screen in fullscreen", &options.fillFullscreen);
    ImGui::TextWrapped(
        "Fill screen stretches the full game image to your display. Turn it off to preserve the original "
        "proportions. Apply and save to remember this choice.");
    ImGui::TextWrapped(
        "Window resolution applies in windowed mode. Fullscreen uses the desktop size. Window scale adjusts Lantern "
        "rendering to the game window.");
}

void draw_diagnostics_page(Options& options) {
    // draw_overlay tests this flag after the settings window, so the timing window comes and goes
    // in the same frame as the click, before anything is saved.
    ImGui::Checkbox("Show frame timing", &options.diagnostics);
    ImGui::Text("UI frame rate: %.1f fps", ImGui::GetIO().Framerate);
    ImGui::TextWrapped(
        "Dear ImGui uses Lantern's presentation hook. Native provides the options configuration component. Game "
        "runtime, audio and input retain their existing backends.");
}

// Draws from the snapshot but sends clicks to the store, so a changed row shows its new state from
// the next frame's snapshot.
void draw_cheat_rows(CheatStore& store, const CheatSettings& settings) {
    ImGui::BeginChild("Native cheats", ImVec2(0.0f, 180.0f), true);
    ImGui::BeginDisabled(!settings.menu);
    for (int row = 0; row < kNativeCheatCount; ++row) {
        const auto index = static_cast<std::size_t>(row);
        // Checkbox writes through the pointer it is given, so it gets a copy; the store changes
        // only through toggle_cheat.
        bool selected = settings.selected[index];
        const std::string label = cheat_label(row);
        if (ImGui::Checkbox(label.c_str(), &selected)) set_status(toggle_cheat(store, row));
        const std::string note = cheat_value_note(row, settings.values[index]);
        if (!note.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(note.c_str());
        }
    }
    ImGui::EndDisabled();
    ImGui::EndChild();
}

void draw_cheats_page() {
    // There may be no cheat store, and the page then stays empty.
    CheatStore* store = current_cheat_store();
    if (store == nullptr) return;
    const CheatSettings settings = store->snapshot();
    // The rows below still use this frame's snapshot, so turning the menu on enables them one
    // frame later.
    bool menu = settings.menu;
    if (ImGui::Checkbox("Enable cheat menu", &menu)) set_status(set_cheat_menu(*store, menu));
    if (ImGui::Button("Enable all cheats")) set_status(enable_all_cheats(*store));
    ImGui::TextWrapped(
        "Changes save automatically before Start and during the game. Changes in the game's cheat menu appear here "
        "too. Enable all cheats includes invisible track/car and disabled brakes/collisions.");
    draw_cheat_rows(*store, settings);
}

// Cases cover the pages by name and there is no default, so a number that matches none draws
// nothing. The update service may be null and is passed on as it is.
void draw_current_page(Options& options, updates::Service* update_service, int page) {
    switch (static_cast<SettingsPage>(page)) {
        case SettingsPage::interface:
            draw_interface_page(options);
            break;
        case SettingsPage::display:
            draw_display_page(options);
            break;
        case SettingsPage::controllers:
            draw_controllers_page(options);
            break;
        case SettingsPage::diagnostics:
            draw_diagnostics_page(options);
            break;
        case SettingsPage::cheats:
            draw_cheats_page();
            break;
        case SettingsPage::updates:
            draw_updates_page(options, update_service, set_status);
            break;
        case SettingsPage::support:
            draw_support_page(update_service);
            break;
    }
}

// ----- settings window -----

void draw_tab_bar(OverlayState& overlay) {
    if (!ImGui::BeginTabBar("Velkor categories")) return;
    // Right after page 3 is asked for, the bar may still report the old tab 0 as open. Taking that
    // answer would set current_page back to 0 and lose the request, so the bar's answer is ignored
    // while a selection is being handed over.
    const bool selecting = overlay.tab_selection_frames > 0;
    for (int page = 0; page < kSettingsPageCount; ++page) {
        const ImGuiTabItemFlags flags =
            selecting && page == overlay.current_page ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
        if (ImGui::BeginTabItem(settings_pages[static_cast<std::size_t>(page)].tab, nullptr, flags)) {
            if (!selecting) overlay.current_page = page;
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
    // Counted only in frames where the bar was really drawn. A page asked for while the window is
    // collapsed keeps its frames until the bar is back.
    if (selecting) --overlay.tab_selection_frames;
}

void draw_settings_window(OverlayState& overlay, float display_width, float display_height) {
    RuntimeRequests& requests = runtime_requests();
    if (!requests.overlay_open.load()) return;
    // The position is set once, so the player can move the window, while the size is set every
    // frame and follows the display: 1920 x 1080 gives 1000 x 780, and 800 x 600 gives 752 x 520.
    ImGui::SetNextWindowPos(ImVec2(24.0f, 54.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(display_width - 48.0f, 1000.0f), std::min(display_height - 80.0f, 780.0f)),
                             ImGuiCond_Always);
    bool keep_open = true;
    if (ImGui::Begin("Velkor settings", &keep_open)) {
        draw_tab_bar(overlay);
        // The page scrolls inside a child that leaves 55 pixels below it for the separator,
        // buttons and status, so these stay in view on a long page.
        ImGui::BeginChild("Settings content", ImVec2(0.0f, ImGui::GetContentRegionAvail().y - 55.0f));
        // Comes after the tab bar, so a tab clicked in this frame already shows its own page.
        draw_current_page(*overlay.active_options, overlay.update_service.get(), overlay.current_page);
        ImGui::EndChild();
        ImGui::Separator();
        if (ImGui::Button("Apply and save")) {
            set_status(apply_and_save(static_cast<SettingsPage>(overlay.current_page), *overlay.active_options,
                                      current_cheat_store()));
        }
        ImGui::SameLine();
        if (ImGui::Button("Close")) requests.overlay_open.store(false);
        // Read after the buttons, so the outcome of a save appears in the same frame. It is a
        // copy, which a later set_status cannot change while it is drawn.
        const std::string status = overlay_status_text();
        if (!status.empty()) ImGui::TextWrapped("%s", status.c_str());
    }
    // ImGui needs End after every Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
    if (!keep_open) requests.overlay_open.store(false);
}

// Shown while the overlay is closed, until the player reviews the update or closes the banner.
void draw_update_banner(OverlayState& overlay, float display_width) {
    // Checked anew each frame, so turning automatic checks off hides the banner at once. The
    // service is tested for null before its status is asked for.
    if (!overlay.active_options->updateAutoCheck || !overlay.show_update_banner || !overlay.update_service ||
        runtime_requests().overlay_open.load()) {
        return;
    }
    const updates::Status status = overlay.update_service->status();
    if (status.selected_release.tag.empty()) return;
    // A height of zero lets ImGui fit the window to its contents.
    ImGui::SetNextWindowSize(ImVec2(std::min(display_width - 20.0f, 400.0f), 0.0f), ImGuiCond_Always);
    bool keep = true;
    if (ImGui::Begin("Velkor update available", &keep, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("Version %s is available.", status.selected_release.tag.c_str());
        if (ImGui::Button("Review update")) {
            // The banner is drawn after the settings window, so the updates page appears in the
            // next frame. Once dismissed, the banner stays away until the overlay is installed
            // again.
            open_page(static_cast<int>(SettingsPage::updates));
            overlay.show_update_banner = false;
        }
    }
    ImGui::End();
    if (!keep) overlay.show_update_banner = false;
}

void draw_frame_timing() {
    ImGui::SetNextWindowBgAlpha(0.65f);
    if (ImGui::Begin("Frame timing")) {
        const float rate = ImGui::GetIO().Framerate;
        // A rate of 60 gives 16.67 ms. The test avoids dividing by zero while ImGui has no rate
        // yet. ImGui averages this rate over recent frames, so a single slow frame barely shows.
        ImGui::Text("%.2f ms (UI presentation)", rate > 0.0f ? 1000.0f / rate : 0.0f);
    }
    ImGui::End();
}

// Taken once a frame: events for the UI, a page asked for, a vsync change.
void take_requests(OverlayState& overlay) {
    RuntimeRequests& requests = runtime_requests();
    // Reading and clearing in one step means a request is acted on once, and one posted meanwhile
    // is kept for the next frame. Numbers that are no page are dropped.
    const std::int32_t page = requests.page_request.exchange(kNoRequest);
    if (page >= 0 && page < kSettingsPageCount) {
        overlay.current_page = page;
        overlay.tab_selection_frames = kTabSelectionFrames;
    }
    ImGuiIO& io = ImGui::GetIO();
    // Events this frame cannot show wait, in order, ahead of newer ones; like the queue, the
    // waiting line drops what comes beyond its limit rather than growing.
    for (const SDL_Event& event : take_overlay_events()) {
        if (overlay.waiting_events.size() < kOverlayEventLimit) overlay.waiting_events.push_back(event);
    }
    // Stops at the first event the input cannot take in this frame, even if later ones would fit.
    while (!overlay.waiting_events.empty() && overlay.input.takes(overlay.waiting_events.front())) {
        // Copied before pop_front, which destroys the element that front() refers to.
        const SDL_Event event = overlay.waiting_events.front();
        overlay.waiting_events.pop_front();
        // A binding capture is offered each event first, and the UI receives it as well.
        offer_event_to_binding_capture(event);
        overlay.input.feed(io, event);
    }
    // Comes after the last feed and before draw_overlay begins the ImGui frame, so this input
    // counts for the frame about to be built.
    overlay.input.apply(io);
    // The present step re-applies the renderer's vsync switch before every request, so the
    // switch is what changes; the swap chain says what is in effect.
    const std::int32_t vsync = requests.vsync_request.exchange(kNoRequest);
    if (vsync >= 0) {
        Lantern::setVsyncSwitch(vsync != 0);
        std::printf("PORT_VSYNC_REQUEST: %d\n", vsync);
        std::fflush(stdout);
    }
    // Refreshed every frame, not only after a request, so the display page follows the swap chain.
    requests.active_vsync.store(overlay.imgui_layer->swapChain->isVsyncEnabled());
}

// Falls back to the swap chain for both sides when either is zero: a stored 0 x 720 is replaced
// whole, so two sources are never mixed.
std::pair<float, float> display_size(const OverlayState& overlay) {
    auto [width, height] = unpack_window_size(runtime_requests().window_size.load());
    if (width == 0 || height == 0) {
        width = overlay.imgui_layer->swapChain->getWidth();
        height = overlay.imgui_layer->swapChain->getHeight();
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace

// Does nothing unless VELKOR_PORT_IMGUI is set. State is built first, then the hooks and the
// listener go in, and the application is told to refresh its hooks near the end, when a draw has
// all it needs.
void install_overlay(Lantern::Application& application) {
    if (std::getenv("VELKOR_PORT_IMGUI") == nullptr) return;
    Lantern::ApplicationWindow* window = application.applicationWindow();
    // The null test must come first, as the next one reads through the pointer. A throw here
    // happens before any overlay state, hook or listener is touched.
    if (window == nullptr || window->windowHandle == nullptr || application.userConfiguration().developerMode ||
        Lantern::getPresentationHookInit() != nullptr || Lantern::getPresentationHookDraw() != nullptr ||
        Lantern::getPresentationHookShutdown() != nullptr) {
        throw std::runtime_error("Options cannot replace existing renderer hooks");
    }
    OverlayState& overlay = state();
    overlay.active_options = load_overlay_options();
    // A plain assignment would build the new service while the old one still ran; the reset stops
    // and joins the old worker first.
    overlay.update_service.reset();
    overlay.update_service = make_update_service();
    if (overlay.update_service && overlay.active_options->updateAutoCheck) overlay.update_service->check("");
    overlay.show_update_banner = true;
    if (CheatStore* store = current_cheat_store()) {
        // refused_because() is bound by reference, so the store's mutex is held until the text has
        // been copied into the status line.
        std::lock_guard lock(store->mutex());
        if (const std::optional<std::string>& refusal = store->refused_because()) set_status(*refusal);
    }
    overlay.application = &application;
    // Takes an earlier layer down before the new one is built, so two never exist together.
    overlay.imgui_layer.reset();
    overlay.imgui_layer =
        std::make_unique<Lantern::ImGuiLayer>(application.renderDevice(), application.renderSwapChain(),
                                              application.resolvedGraphicsAPI(), window->windowHandle);
    style_imgui();
    overlay.current_page = 0;
    overlay.first_draw_reported = false;
    // Back to 0 x 0, so the first frame after an install reports its layout again.
    overlay.reported_layout_size = {};
    overlay.last_frame = Clock::now();

    // The init hook stays null because the layer was already built above.
    Lantern::setPresentationHooks(nullptr, draw_overlay, remove_overlay);
    set_overlay_installed(true);
    // The old listener must be remembered before the proxy takes the slot; in the other order,
    // events arriving in between would be answered with false instead of reaching it.
    overlay.proxy.wrapped = window->listener.load();
    window->listener.store(&overlay.proxy);

    try {
        // Values that are refused here do not undo the install: the overlay stays up and shows the
        // reason.
        publish_option_requests(*overlay.active_options);
    } catch (const std::exception& refusal) {
        set_status(refusal.what());
    }
    // Being set is enough; the variable's value is not looked at.
    runtime_requests().overlay_open.store(std::getenv("VELKOR_OPTIONS_OPEN") != nullptr);
    application.refreshPresentationHooks();
    std::puts("PORT_IMGUI_READY: F1 settings; Lantern renderer retained");
    std::fflush(stdout);
}

// Builds and draws one whole UI frame. Requests and input are taken before the ImGui frame begins,
// and the draw follows endFrame because ImGui's draw data is ready only then. Without a layer,
// before install or after removal, it does nothing.
void draw_overlay(rhi::RenderCommandList* commandList, const rhi::RenderFramebuffer*) {
    OverlayState& overlay = state();
    if (!overlay.imgui_layer) return;
    take_requests(overlay);
    const auto [width, height] = display_size(overlay);
    const Clock::time_point now = Clock::now();
    const float delta = std::chrono::duration<float>(now - overlay.last_frame).count();
    overlay.last_frame = now;

    overlay.imgui_layer->beginFrameFedByCaller(width, height, delta);
    Options& options = *overlay.active_options;
    // Read from the options in memory, so a move of the scale slider shows from the next frame
    // without being saved.
    ImGui::GetIO().FontGlobalScale = options.uiScale;
    // Follows the mode in effect, so the next sync_store writes the real mode even when it was
    // changed outside the options page.
    options.fullscreen = runtime_requests().fullscreen_active.load();
    draw_menu_bar();
    draw_settings_window(overlay, width, height);
    if (options.diagnostics) draw_frame_timing();
    draw_update_banner(overlay, width);
    overlay.imgui_layer->endFrame();
    overlay.imgui_layer->draw(commandList);

    if (!overlay.first_draw_reported) {
        overlay.first_draw_reported = true;
        const ImDrawData* data = ImGui::GetDrawData();
        std::printf("PORT_IMGUI_DRAW: vertices=%d lists=%d\n", data != nullptr ? data->TotalVtxCount : 0,
                    data != nullptr ? data->CmdListsCount : 0);
        std::fflush(stdout);
    }
    // Exact comparison is enough, since only a change matters. Dragging the scale slider can print
    // a line for each new value.
    if (overlay.reported_layout_size != std::pair{width, height} || overlay.reported_layout_scale != options.uiScale) {
        overlay.reported_layout_size = {width, height};
        overlay.reported_layout_scale = options.uiScale;
        std::printf("PORT_IMGUI_LAYOUT: %.0f x %.0f at scale %.2f\n", width, height, options.uiScale);
        std::fflush(stdout);
    }
}

// Undoes install_overlay. The worker is joined before the rest goes, the listener is put back
// before the wrapped pointer is cleared, and the three hooks end up empty, which install_overlay
// requires before it can run again.
void remove_overlay() {
    OverlayState& overlay = state();
    set_overlay_installed(false);
    runtime_requests().overlay_open.store(false);
    overlay.update_service.reset();  // stops and joins its worker
    if (overlay.application != nullptr) {
        if (Lantern::ApplicationWindow* window = overlay.application->applicationWindow()) {
            // The slot is restored only if the proxy still holds it; a listener put there later is
            // left alone.
            if (window->listener.load() == &overlay.proxy) window->listener.store(overlay.proxy.wrapped);
        }
    }
    overlay.proxy.wrapped = nullptr;
    overlay.imgui_layer.reset();
    overlay.active_options.reset();
    overlay.application = nullptr;
    // The result is thrown away on purpose: it empties the queue, so old events do not reach a
    // later install.
    take_overlay_events();
    overlay.waiting_events.clear();
    Lantern::setPresentationHooks(nullptr, nullptr, nullptr);
}

// Returns a copy made under the lock, since a reference could change as soon as the lock was
// released.
std::string overlay_status_text() {
    OverlayState& overlay = state();
    std::lock_guard lock(overlay.status_mutex);
    return overlay.status_text;
}

}  // namespace velkor::options
