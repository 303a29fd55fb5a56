#pragma once
// The controller table: 134 seven-bit controller bytes per channel row, 16 rows for each of
// the eight sequence players and 32 for the instances of no player; and the handle controls
// that write one controller (or a 14-bit pair) into the row of every instance of a sound.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 controller, a1 row, a2 player code, a3 value.
void sound_controller_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 value; v0 0 when an instance was written, else -1.
void sound_handle_write_volume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_handle_write_pan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_handle_write_control131(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_handle_write_control132(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_handle_write_control128(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The public forms: -1 while the engine is stopped, else under the sound lock.
void sound_engine_handle_set_volume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_pan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control_131(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control128(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control91(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_set_control64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination instance, a1 source instance. Also sound_controllers_inherit.
void sound_instance_copy_main_controls(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code. The address of a controller byte, or 0 when it lies outside the table.
std::uint32_t controller_address(std::uint32_t controller, std::uint32_t row, std::uint32_t code);
void write_controller(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row, std::uint32_t code,
                      std::uint32_t value);
std::uint32_t read_controller(const std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row,
                              std::uint32_t code);

// The controllers a handle control writes: one byte, or a 14-bit value as its high part at
// `controller` and its low part at `low`.
struct HandleControl {
    std::uint32_t controller;
    std::uint32_t low = kSingle;
    static constexpr std::uint32_t kSingle = 0xFFFFFFFFu;
};
inline constexpr HandleControl kVolumeControl{7};
inline constexpr HandleControl kPanControl{10};
inline constexpr HandleControl kControl131{131};
inline constexpr HandleControl kControl132{132, 133};
inline constexpr HandleControl kControl128{128, 129};
inline constexpr HandleControl kControl1{1, 33};
inline constexpr HandleControl kControl91{91};
inline constexpr HandleControl kControl64{64};
// Writes the control into the row of every instance still linked to the handle; 0 when
// one was written, else -1. The caller holds the sound lock.
std::int32_t write_handle_control(std::uint8_t* rdram, std::uint32_t handle, HandleControl control,
                                  std::uint32_t value);

// Copies volume, pan, send B, bend and pitch scale from the source's row to the destination's.
void copy_main_controls(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source);

runtime::GuestFunctionRows controller_table_rows();

}  // namespace game
