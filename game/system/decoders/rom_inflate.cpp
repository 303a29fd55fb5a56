// Entries of the DEFLATE inflater. Each sets the whole decoder state before decoding, so
// nothing carries over from one stream to the next, and returns the number of bytes written
// however the stream ended, as the game expects; the host routines behind them also return
// how it ended. The ROM entry leaves no chunk read of its own outstanding.
#include "game/system/decoders/rom_inflate.h"

#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/decoders/inflate_bit_input.h"
#include "game/system/decoders/inflate_blocks.h"
#include "game/system/decoders/inflate_codes.h"
#include "game/system/decoders/inflate_session.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_tables.h"
#include "game/system/decoders/inflate_work_area.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// RAM is also seen, uncached, 512 MiB higher; guest memory here holds only the cached view.
constexpr std::uint32_t kUncachedRamBase = 0xA0000000u;

// The cached address of a RAM address given through the uncached window; others unchanged.
std::uint32_t cached_ram_address(std::uint32_t address) {
    if (address >= kUncachedRamBase && address - kUncachedRamBase < runtime::kGuestRamSize) {
        return address - (kUncachedRamBase - runtime::kGuestMemoryBase);
    }
    return address;
}

bool usable_work_area(std::uint32_t area) {
    return area >= runtime::kGuestMemoryBase && area <= runtime::kGuestRamEnd - kInflateWorkAreaSize;
}

std::uint32_t take_heap_work_area(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return runtime::GuestCall(rdram, ctx).u32(0).u32(kInflateWorkAreaSize).call(routine::mem_alloc_top);
}

void give_back_heap_work_area(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t area) {
    runtime::GuestCall(rdram, ctx).u32(area).call(routine::mem_free);
}

// Decodes the prepared stream in `area`: the bytes written from `destination` and how the
// stream ended.
DecodeResult inflate_into(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t destination,
                          std::uint32_t area, bool rom_input) {
    runtime::write_u32(rdram, kInflateOutputPointer, destination);
    // A heap that granted no usable area leaves nothing to build the tables in.
    if (!usable_work_area(area)) return {0, DecodeStatus::WorkAreaBounded};
    InflateSession session = begin_inflate_session(destination, area, rom_input);
    reset_inflate_work(rdram, area, kInflateWorkAreaSize);
    inflate_stream(rdram, ctx, session);
    return {runtime::mem_u32(rdram, kInflateOutputPointer) - destination, session.status};
}

}  // namespace

DecodeResult inflate_rom_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rom_address,
                                std::uint32_t destination, bool heap_area) {
    runtime::write_u32(rdram, kInflateInputPointer, kDecoderInputBufferA);
    runtime::write_u32(rdram, kInflateInputEnd, kDecoderInputBufferA);
    runtime::write_u32(rdram, kInflateRomAddress, rom_address);
    runtime::write_u32(rdram, kInflateBufferSelector, 1);
    start_decoder_chunk_read(rdram, ctx, kInflateIoMessage, rom_address, kDecoderInputBufferA);

    std::uint32_t area = heap_area ? take_heap_work_area(rdram, ctx) : kInflateFixedWorkArea;
    DecodeResult result = inflate_into(rdram, ctx, destination, area, true);
    if (heap_area && area != 0) give_back_heap_work_area(rdram, ctx, area);

    // The chunk read ahead last is still on its way; take its completion off the queue.
    if (decoder_chunk_outstanding() && !wait_for_decoder_chunk(rdram, ctx) && result.status == DecodeStatus::Complete) {
        result.status = DecodeStatus::InputExhausted;
    }
    return result;
}

DecodeResult inflate_memory_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t source,
                                   std::uint32_t length, std::uint32_t destination) {
    source = cached_ram_address(source);
    // An input that does not lie in RAM is treated as empty rather than read.
    std::uint32_t end = source + length;
    if (source < runtime::kGuestMemoryBase || end < source || end > runtime::kGuestRamEnd) end = source;
    runtime::write_u32(rdram, kInflateInputPointer, source);
    runtime::write_u32(rdram, kInflateInputEnd, end);

    std::uint32_t area = take_heap_work_area(rdram, ctx);
    DecodeResult result = inflate_into(rdram, ctx, destination, area, false);
    if (area != 0) give_back_heap_work_area(rdram, ctx, area);
    return result;
}

void rom_inflate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, inflate_rom_stream(rdram, ctx, runtime::arg_u32(rdram, ctx, 0),
                                                runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2) != 0)
                                 .written);
}

void mem_inflate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, inflate_memory_stream(rdram, ctx, runtime::arg_u32(rdram, ctx, 0),
                                                   runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2))
                                 .written);
}

namespace {

// Sizes are the extent of each routine up to the next one in section 0.
constexpr std::array<runtime::GuestFunctionRow, 12> kInflateRows{{
    {routine::inflate_work_reset, inflate_work_reset, 0x1C},
    {routine::inflate_work_alloc, inflate_work_alloc, 0x2C},
    {routine::inflate_table_build, inflate_table_build, 0x6CC},
    {routine::inflate_decode_codes, inflate_decode_codes, 0x4F8},
    {routine::inflate_block_stored, inflate_block_stored, 0x220},
    {routine::inflate_block_fixed, inflate_block_fixed, 0x1C8},
    {routine::inflate_block_dynamic, inflate_block_dynamic, 0x790},
    {routine::inflate_next_block, inflate_next_block, 0x1A4},
    {routine::inflate_run, inflate_run, 0x5C},
    {routine::inflate_refill, inflate_refill, 0x140},
    {routine::rom_inflate, rom_inflate, 0x168},
    {routine::mem_inflate, mem_inflate, 0x84},
}};

}  // namespace

runtime::GuestFunctionRows inflate_rows() { return kInflateRows; }

}  // namespace game
