#pragma once
// The console library's serial-interface layer as the Controller Pak file system uses it: the
// lock around serial transfers, the 64-byte PIF command blocks of joybus requests, and the
// reading of their answers (controller status, 32-byte pak blocks checked by their address
// and data CRCs). Each block transfer hands the block to the runtime's PIF exchange and
// waits for the SI event on the caller's queue.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The word at +0x3C of a command block, set to 1 by every builder.
inline constexpr std::uint32_t kPifStatusWord = 0x3C;
inline constexpr std::uint8_t kPifEnd = 0xFE;
inline constexpr std::uint8_t kPifFiller = 0xFF;

void si_lock_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void si_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void si_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 channel, a1 command byte.
void pak_status_request_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 channel, a1 OSContStatus.
void pak_status_reply_parse(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 queue, a1 channel; v0 0, 1 no pak, 2 new pak, 4 address CRC error, or -1.
void pak_status_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 queue, a1 channel, a2 block number, a3 32-byte destination; v0 a code.
void pak_block_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 queue, a1 channel, a2 block number, a3 32-byte source, sp+16 force flag (1 lets blocks
// 1 to 6 be written); v0 a code.
void pak_block_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 block number; v0 its 5-bit address CRC.
void joybus_address_crc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 32 data bytes; v0 their 8-bit CRC.
void joybus_data_crc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 queue, a1 address of the result byte; v0 the transfer result.
void pak_presence_scan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 command byte.
void status_request_all_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address of the answered-bit byte, a1 array of OSContStatus.
void status_reply_all_parse(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void controller_read_request_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The CRCs for resident code calling them directly.
std::uint8_t joybus_address_crc_of(std::uint32_t block);
std::uint8_t joybus_data_crc_of(const std::uint8_t* rdram, std::uint32_t data);

runtime::GuestFunctionRows pak_serial_rows();

}  // namespace game
