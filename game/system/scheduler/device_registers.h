#pragma once
// The console library's device-register routines of section 0 (cartridge bus, serial
// interface, signal and display processors, audio interface), the global interrupt mask and
// the cartridge-bus access lock. The runtime serves these devices itself, so nothing in this
// program calls them; they stay at their guest addresses with a defined behaviour.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPiManagerActive = 0x0;
inline constexpr std::uint32_t kPiManagerCommandQueue = 0x8;
// Bits of the interrupt mask that clearing leaves alone.
inline constexpr std::uint32_t kIntMaskKeptBits = 0x401;

// What a routine that would have to move data through a device register answers: the
// registers are not backed here, so the transfer cannot happen.
inline constexpr std::int32_t kDeviceUnavailable = -1;

void pi_lock_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 the PI manager's command queue while it is active, else 0.
void pi_command_queue_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 mask.
void global_int_mask_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void global_int_mask_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Transfers through device registers: v0 kDeviceUnavailable, nothing written.
void pi_raw_read_io(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_raw_dma(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_handle_raw_dma(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_handle_raw_write_io(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pi_handle_raw_read_io(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void si_raw_write_io(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Status queries: an idle device (v0 0).
void si_device_busy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sp_status_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void dp_dma_busy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void ai_fifo_full(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows device_register_rows();

}  // namespace game
