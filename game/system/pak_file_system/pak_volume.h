#pragma once
// The Controller Pak volume: bank selection, the RAM test, the ID block with its backups and
// its repair, and the page tables with their backup copies and their one-table cache.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// a0 OSPfs, a1 bank; v0 a code.
void pak_bank_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs; v0 0, 11 (no writable RAM) or a transfer code.
void pak_ram_area_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 32-byte ID block, a1 address of the u16 checksum, a2 of the u16 inverted checksum; v0 0.
void pak_id_checksum(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs; v0 0 when the pak carries the ID block copied at mount, 2 when not, or a code.
void pak_id_verify(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 32-byte buffer that receives the first valid backup; v0 0, 10 or a code.
void pak_id_check_backups(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 damaged ID block, a2 buffer for the new one; v0 0, 11 or a code.
void pak_id_repair(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs; v0 0, 11 or the code of a failed step.
void pak_id_reload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 256-byte table, a2 0 read / 1 write, a3 bank; v0 0, 3 or a code.
void pak_table_read_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 bytes, a1 count; v0 their sum modulo 65536.
void pak_byte_sum(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

std::uint16_t pak_byte_sum_of(const std::uint8_t* rdram, std::uint32_t bytes, std::int32_t count);

runtime::GuestFunctionRows pak_volume_rows();

}  // namespace game
