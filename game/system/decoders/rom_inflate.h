#pragma once
// The entries of the DEFLATE inflater: a raw stream from the ROM (read ahead by PI DMA in
// 4096-byte chunks) or from guest memory, written straight into a guest destination.
#include <cstdint>

#include "game/system/decoders/rom_decoder_guards.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The stream at `rom_address` into `destination`, its tables built in the fixed work area or,
// with `heap_area`, in one from the game heap; the bytes written and how the stream ended.
DecodeResult inflate_rom_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rom_address,
                                std::uint32_t destination, bool heap_area);
// The stream of `length` bytes at guest address `source` into `destination`.
DecodeResult inflate_memory_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t source,
                                   std::uint32_t length, std::uint32_t destination);

// rom_inflate: a0 ROM address of the stream, a1 destination, a2 0 = the fixed work area,
// otherwise a work area from the game heap; v0 the bytes written. Its table entry is the
// port's code-load hook, which calls this function.
void rom_inflate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// mem_inflate: a0 source, a1 source length, a2 destination; v0 the bytes written.
void mem_inflate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Every guest routine of the inflater.
runtime::GuestFunctionRows inflate_rows();

}  // namespace game
