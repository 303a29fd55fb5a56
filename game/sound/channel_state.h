#pragma once
// Channel controller state on top of the controller table: 14-bit controller pairs, the reset
// of a row to its defaults, the copy of a controller between two instances, each channel's
// last note and second-switch flag, the numbering of the extra modulation sources, and the
// table of the instance that last took each channel.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines (byte arguments are masked to 8 bits, 14-bit values to 16).
// a0 controller, a1 row, a2 player code, a3 value.
void sound_controller_write14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 controller, a1 row, a2 player code; v0 the 14-bit value.
void sound_controller_read14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 row, a1 player code. Also sound_controller_row_reset.
void sound_channel_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 controller, a1 destination instance, a2 source instance.
void sound_controller_copy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 row, a1 player code (, a2 value). Also sound_note_table_set / _get.
void sound_channel_last_note_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_last_note_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Also func_80020FDC / func_80021028.
void sound_channel_switch_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_switch_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 source number; v0 its internal number.
void func_80021548(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 source number (, a2 value).
void sound_source_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_source_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance. Also sound_mono_owner_take / _is / _release.
void sound_channel_claim(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_is_owner(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_channel_owners_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void write_controller14(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row, std::uint32_t code,
                        std::uint32_t value);
std::uint32_t read_controller14(const std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row,
                                std::uint32_t code);
void reset_channel(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code);
void copy_controller(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t destination, std::uint32_t source);
void set_channel_last_note(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code, std::uint8_t note);
std::uint8_t channel_last_note(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t code);
void set_channel_switch(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code, std::uint8_t on);
std::uint8_t channel_switch(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t code);
std::uint32_t map_source(std::uint32_t source);
std::uint32_t read_source(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t source);
void write_source(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t source, std::int16_t value);
void claim_channel(std::uint8_t* rdram, std::uint32_t instance);
bool is_channel_owner(const std::uint8_t* rdram, std::uint32_t instance);
void release_channel(std::uint8_t* rdram, std::uint32_t instance);
void init_channel_owners(std::uint8_t* rdram);

// The two modulator sources after mapping.
inline constexpr std::uint32_t kSourceLfo0 = 160;
inline constexpr std::uint32_t kSourceLfo1 = 161;

runtime::GuestFunctionRows channel_state_rows();

}  // namespace game
