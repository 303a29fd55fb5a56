#pragma once
// The live settings table and the globals the race and simulation code read in its place:
// the start values of the game state, and the copy of the settings into those globals that
// each game type and the demonstration make with their own forced values.
#include <cstdint>
#include <span>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSettingCount = 41;
inline constexpr std::uint32_t kSettingLevelB = 12;
inline constexpr std::uint32_t kSettingLevelA = 13;
inline constexpr std::uint32_t kSettingTitleMusic = 14;
inline constexpr std::uint32_t kSettingSoundMode = 15;
inline constexpr std::uint32_t kSavedSettingCount = 21;  // 0..20 go into each player's save data

// Where a setting lives while the game runs.
struct LiveSetting {
    std::uint32_t setting;
    std::uint32_t address;
    std::uint32_t width;  // 1, 2 or 4 bytes; the signed setting is sign-extended
};
// In the order game_state_defaults_init copies them.
std::span<const LiveSetting> live_settings();

// game_state_defaults_init, init_state_begin: no arguments.
void game_state_defaults_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void init_state_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows settings_application_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_settings.width == kSettingCount);

}  // namespace game
