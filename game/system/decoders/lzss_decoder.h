#pragma once
// The LZSS decoder: unpacks a stream from the ROM, read ahead in 4096-byte chunks, straight
// into guest memory.
//
// Stream format: a flag byte governs the next eight items, bit 0 first. A set bit is one
// literal byte. A clear bit is a reference B1 B2: distance (B1 >> 4) << 8 | B2, length
// (B1 & 0x0F) + 2, copied byte by byte from output - distance. B1 = B2 = 0 ends the stream.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The stream at `rom_address` into `destination`: the bytes written and how the stream ended.
DecodeResult unpack_rom_lzss_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rom_address,
                                    std::uint32_t destination);

// rom_lzss_unpack: a0 ROM address of the stream, a1 destination; v0 the bytes written.
void rom_lzss_unpack(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// lzss_refill: takes the chunk read ahead and reads the next one ahead. Returns the guest
// address of the chunk in t1 (not v0), and does not preserve s0-s4.
void lzss_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows lzss_rows();

}  // namespace game
