#pragma once
// The sound engine's public calls: start a sound by id, stop everything, ask whether the
// engine has gone quiet, read and write the script variables, set a sound's fader slot, fade
// fader slots, set the output mode, the output effect, the configuration and the halt flag.
// Each call that has a started check does nothing while the engine is stopped.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 sound id, a1 volume (255 = default), a2 pan (255 = default); v0 handle or -1.
void sound_engine_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 variable; v0 its value.
void sound_engine_get_var(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 variable, a1 value; v0 the old value.
void sound_engine_set_var(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_is_idle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 sound id, a1 fader slot (254 = the default slot).
void sound_engine_set_sound_fader(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 level, a1 time in ms, a2 fader code.
void sound_engine_fade_second(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 level, a1 time in ms, a2 switch of slot 21, a3 switch of slot 22.
void sound_engine_fade_21_22(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_set_option_byte(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_set_effect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_clear_effect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_config_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_set_halt_flag(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::uint32_t engine_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t id, std::uint8_t volume,
                          std::uint8_t pan);

runtime::GuestFunctionRows engine_call_rows();

}  // namespace game
