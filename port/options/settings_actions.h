#pragma once
// What the options overlay's buttons and boxes do, apart from drawing them: the pages, the
// requests the options turn into for the host event loop, "Apply and save", and the Cheats
// page's edits of the cheat store. Each action returns the sentence for the status line, empty
// when it went well.
#include <array>
#include <cstdint>
#include <string>

#include "port/options/cheat_settings.h"
#include "port/options/options_file.h"

namespace velkor::options {

enum class SettingsPage : std::int32_t { interface = 0, display, controllers, diagnostics, cheats, updates, support };
inline constexpr int kSettingsPageCount = 7;

struct SettingsPageInfo {
    const char* tab;
    const char* menu_button;  // null for the pages without a hotkey
};
extern const std::array<SettingsPageInfo, kSettingsPageCount> settings_pages;

// The refresh-rate choices of the Display page, in Hz; a stored rate that is none of them shows
// as the first.
inline constexpr std::array<std::int32_t, 7> kRefreshRates = {60, 120, 144, 165, 180, 200, 240};
int refresh_rate_choice(std::int32_t hertz);

// Publishes the options to the host loop: render resolution, window mode, fill screen, window
// preset and size, refresh rate and vsync. Throws the validation sentence for a bad window size
// (then nothing is published).
void publish_option_requests(const Options& options);

// What a save says when the run was given no options file (VELKOR_OPTIONS_CONFIG unset): the
// changes stay in effect, nothing is written.
inline constexpr const char* kOptionsNotSaved =
    "Could not save: no options file was named, so these settings last only until the game ends; start the game "
    "from its launcher to keep them.";

// "Apply and save" on `page`: saves the options and, on the pages whose settings the running
// game takes at once, publishes them; on the Controllers page it also hands the edited controller
// configuration to the host loop. Prints "PORT_OPTIONS_SAVED" on success. Without an options
// file it still applies what it would publish and hand over, and says it could not save.
std::string apply_and_save(SettingsPage page, Options& options, const CheatStore* cheat_store);

// The Cheats page: each edit is saved at once.
std::string set_cheat_menu(CheatStore& store, bool menu);
std::string enable_all_cheats(CheatStore& store);
std::string toggle_cheat(CheatStore& store, int row);
// The row's label ("Disable " before the cheats that switch something off).
std::string cheat_label(int row);
// Beside a row with a value text: "(TEXT)" while the game's value is unknown, else
// "(in-game value: N)" (FOG COLOR's value counted from its first colour). Empty for the rest.
std::string cheat_value_note(int row, std::uint16_t value);

}  // namespace velkor::options
