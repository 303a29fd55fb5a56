// The options overlay's decisions in plain code, so that what a button does is the same whether
// the overlay draws it or a test presses it. The overlay's drawing only shows these settings and
// calls these actions.
#include "port/options/settings_actions.h"

#include <cstdio>
#include <exception>
#include <mutex>

#include "port/options/controllers_page.h"
#include "port/options/runtime_requests.h"

namespace velkor::options {

// The rows stand in the order of SettingsPage, so a page's enum value is also the index of its
// row. A page added to the enum needs its row at the same place here, and kSettingsPageCount
// raised with it.
const std::array<SettingsPageInfo, kSettingsPageCount> settings_pages = {{
    {"Interface", "F1: Interface"},
    {"Display", "F2: Display"},
    {"Controllers", "F8: Controllers"},
    {"Diagnostics", "F9: Diagnostics"},
    {"Cheats", "F5: Cheats"},
    {"Updates", nullptr},
    {"Support", nullptr},
}};

namespace {

// The one row whose value is shown renumbered: 19 to 26 read as 1 to 8, which is the value less
// the base of 18.
constexpr int kFogColorRow = 6;
constexpr std::uint16_t kFogColorFirst = 19;
constexpr std::uint16_t kFogColorLast = 26;
constexpr std::uint16_t kFogColorBase = 18;

// Saves `settings` (a copy of the store's, changed by `edit`) under the store mutex.
template <typename Edit>
std::string save_edited(CheatStore& store, Edit edit) {
    // Held over the copy, the edit and the save, so that two edits cannot start from the same
    // settings and the later one drop the earlier.
    std::lock_guard lock(store.mutex());
    // The edit touches this copy only; the store learns of it through save_cheat_settings.
    CheatSettings settings = store.snapshot_locked();
    edit(settings);
    std::string error;
    if (!save_cheat_settings(store, settings, error)) return error;
    return {};
}

}  // namespace

int refresh_rate_choice(std::int32_t hertz) {
    for (std::size_t i = 0; i < kRefreshRates.size(); ++i) {
        if (kRefreshRates[i] == hertz) return static_cast<int>(i);
    }
    // Index 0 stands for 60 Hz as well as for an unlisted rate: 144 gives 2, while 75 gives 0.
    return 0;
}

void publish_option_requests(const Options& options) {
    const auto [width, height] = options.window_size();  // validates first
    RuntimeRequests& requests = runtime_requests();
    requests.resolution_request.store(options.resolution);
    requests.fullscreen_request.store(options.fullscreen ? 1 : 0);
    requests.fill_request.store(options.fillFullscreen ? 1 : 0);
    requests.aspect_request.store(options.windowSize);
    // Width and height travel in one 64-bit value, so the host loop cannot pair a new width with
    // an old height: 1280 by 720 is stored as 1280 << 32 | 720. The other requests are atomics of
    // their own and may be taken one by one.
    requests.window_size_request.store(
        pack_window_size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
    requests.refresh_request.store(options.refreshRate);
    requests.vsync_request.store(options.vsync ? 1 : 0);
}

std::string apply_and_save(SettingsPage page, Options& options, const CheatStore* cheat_store) {
    try {
        // With a store at hand the cheat edits were saved as they were made, so this page then has
        // nothing to write or publish and goes straight to the success line.
        const bool cheats_saved_already = page == SettingsPage::cheats && cheat_store != nullptr;
        const bool publishes = page == SettingsPage::interface || page == SettingsPage::display ||
                               page == SettingsPage::diagnostics ||
                               (page == SettingsPage::cheats && cheat_store == nullptr);
        if (!cheats_saved_already) {
            // Saving comes first: if it throws, nothing is published or handed to the host loop.
            save_options(options);
        }
        if (publishes) publish_option_requests(options);
        if (page == SettingsPage::controllers) request_controller_save(controllers_page(), controller_exchange());
        // Asked only after publishing and the hand-over, so that a run without an options file
        // still gets its changes.
        if (!cheats_saved_already && options.path.empty()) return kOptionsNotSaved;
    } catch (const std::exception& failure) {
        return failure.what();
    }
    std::puts("PORT_OPTIONS_SAVED");
    std::fflush(stdout);
    return {};
}

std::string set_cheat_menu(CheatStore& store, bool menu) {
    return save_edited(store, [menu](CheatSettings& settings) { settings.menu = menu; });
}

std::string enable_all_cheats(CheatStore& store) {
    return save_edited(store, [](CheatSettings& settings) {
        settings.menu = true;
        settings.selected.fill(true);
        settings.values = CheatSettings::filled_unknown();
    });
}

std::string toggle_cheat(CheatStore& store, int row) {
    // A row outside the list is ignored and returns the same empty text as a successful edit.
    if (row < 0 || row >= kNativeCheatCount) return {};
    const auto index = static_cast<std::size_t>(row);
    return save_edited(store, [index](CheatSettings& settings) {
        settings.selected[index] = !settings.selected[index];
        // The value known so far belonged to the old state of the switch, so the note falls back
        // to the cheat's own text.
        settings.values[index] = kUnknownCheatValue;
    });
}

std::string cheat_label(int row) {
    // The row is not checked here as it is in toggle_cheat; the caller must pass one from 0 to
    // kNativeCheatCount - 1.
    const NativeCheat& cheat = native_cheats[static_cast<std::size_t>(row)];
    return cheat.disable_label ? std::string("Disable ") + cheat.name : std::string(cheat.name);
}

std::string cheat_value_note(int row, std::uint16_t value) {
    const NativeCheat& cheat = native_cheats[static_cast<std::size_t>(row)];
    if (cheat.value_text == nullptr) return {};
    if (value == kUnknownCheatValue) return std::string("(") + cheat.value_text + ")";
    unsigned shown = value;
    // 19 is shown as 1 and 26 as 8; any fog value outside that range is shown as 0. Other rows
    // show the value unchanged.
    if (row == kFogColorRow) shown = value >= kFogColorFirst && value <= kFogColorLast ? value - kFogColorBase : 0;
    return "(in-game value: " + std::to_string(shown) + ")";
}

}  // namespace velkor::options
