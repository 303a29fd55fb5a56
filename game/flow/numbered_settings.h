#pragma once
// The numbered settings 0..40 as a profile's save data stores them, and the four type bytes of
// each game type: the writer and reader by setting number, the defaults, the routine that fills
// a whole profile with defaults, and the type-byte setters and getters. Settings 0..20 have a
// byte each; settings 21..40 are kept per group of tracks, chosen by the current track, so one
// number reaches a different byte on a different kind of track.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kNumberedSettings = 41;
inline constexpr std::uint32_t kGameTypes = 7;

// The track groups of settings 21..40, by the current track (a signed byte).
enum class TrackGroup { race, tracks_6_to_13, tracks_14_to_17, track_18 };
TrackGroup track_group(std::int32_t track);

// audio_bus_mix (the settings writer): a0 context, a1 setting, a2 value.
void audio_bus_mix(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// reverb_setup (the settings reader): a0 context, a1 setting; v0 the stored signed byte.
void reverb_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_800CCB40: a0 setting; v0 its default.
void func_800CCB40(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The context in s5: the profile and its data filled with defaults.
void save_defaults_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Type-byte setters: a0 context, a1 value (menu_text_input: a1 game type, a2 value).
void menu_text_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void func_800CCA04(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void menu_option_toggle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void func_800CC8C8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Type-byte getters: a0 context (save_type_setting0_get: a1 game type); v0 the byte.
void save_type_setting0_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_type_setting1_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_type_setting2_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_type_setting3_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 context, a1 game type / v0 the game type.
void save_game_type_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_game_type_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows numbered_settings_rows();

}  // namespace game
