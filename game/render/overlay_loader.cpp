// Code overlay loading. The overlay area must lie in the game heap, free, when an overlay is
// loaded (the other overlay released); mem_alloc_at turns it into one used block starting
// exactly at the overlay's address: the free block that holds the address is cut there, and
// what lies in front of the cut either stays a block of its own or, when too small for one,
// joins the block before it; a tail after the area large enough for a block is split off
// free. The inflate goes through the ROM-transfer lock and the code loader, where the port
// checks the image and makes the overlay's functions callable. The inflate may write only
// inside the overlay's block, and only an inflate that wrote the whole image marks the overlay
// loaded; otherwise its block is given back and the overlay stays unloaded, so the next
// request tries again.
#include "game/render/overlay_loader.h"

#include <cstdio>

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_transfer_lock.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace block = heap_block;

constexpr std::uint32_t kSmallestBlock = 64;
constexpr std::uint32_t kWorkAreaFromHeap = 1;

std::uint32_t field(const std::uint8_t* rdram, std::uint32_t header, std::uint32_t offset) {
    return mem_u32(rdram, header + offset);
}

[[noreturn]] void heap_fault(const char* what, std::uint32_t address) {
    std::printf("HEAP_FATAL: mem_alloc_at 0x%08X: %s.\n", address, what);
    runtime::end_process(1);
}

bool in_ram(std::uint32_t address, std::uint32_t bytes) {
    return address >= runtime::kGuestMemoryBase &&
           address <= runtime::kGuestMemoryBase + runtime::kGuestRamSize - bytes;
}

// The block whose range holds `address` (its header up to the next header).
std::uint32_t holding_block(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address) {
    std::uint32_t h = field(rdram, heap, heap_record::kFirstBlock);
    const std::uint32_t end = field(rdram, heap, heap_record::kEnd);
    for (std::uint32_t steps = (end - h) / block::kHeaderSize + 1; h != 0 && steps > 0; --steps) {
        if (!in_ram(h, block::kHeaderSize) || field(rdram, h, block::kMagic) != kHeapMagic) return 0;
        const std::uint32_t next = field(rdram, h, block::kNext);
        if (address >= h && (next == 0 || address < next)) return h;
        h = next;
    }
    return 0;
}

void write_free_header(std::uint8_t* rdram, std::uint32_t header, std::uint32_t next, std::uint32_t previous,
                       std::uint32_t size, std::uint8_t used) {
    write_u32(rdram, header + block::kMagic, kHeapMagic);
    write_u32(rdram, header + block::kNext, next);
    write_u32(rdram, header + block::kPrevious, previous);
    write_u32(rdram, header + block::kSize, size);
    write_u32(rdram, header + block::kOwnerCell, 0);
    write_u8(rdram, header + block::kUsed, used);
    write_u8(rdram, header + block::kTag, kHeapTagData);
    write_u8(rdram, header + block::kRefCount, 0);
}

// The next block's back link, or the heap's last block, becomes `header`.
void link_back(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t next, std::uint32_t header) {
    if (next != 0) {
        write_u32(rdram, next + block::kPrevious, header);
    } else {
        write_u32(rdram, heap + heap_record::kLastBlock, header);
    }
}

// Cuts block h at `address`; the block starting there.
std::uint32_t cut_at(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t h, std::uint32_t address) {
    const std::uint32_t u = address - block::kHeaderSize;
    const std::uint32_t next = field(rdram, h, block::kNext);
    const std::uint32_t gap = address - h - block::kHeaderSize;
    const std::uint32_t size = field(rdram, h, block::kSize) - gap;
    if (gap >= kSmallestBlock) {
        write_free_header(rdram, u, next, h, size, 1);
        link_back(rdram, heap, next, u);
        write_u32(rdram, h + block::kNext, u);
        write_u32(rdram, h + block::kSize, gap - block::kHeaderSize);
        return u;
    }
    // Too small for a block of its own: the bytes in front join the block before.
    const std::uint32_t previous = field(rdram, h, block::kPrevious);
    if (previous == 0) heap_fault("no block in front takes the bytes before the address", address);
    write_free_header(rdram, u, next, previous, size, 1);
    link_back(rdram, heap, next, u);
    write_u32(rdram, previous + block::kNext, u);
    write_u32(rdram, previous + block::kSize, field(rdram, previous, block::kSize) + gap);
    return u;
}

}  // namespace

std::uint32_t allocate_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address,
                          std::uint32_t size) {
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_holding(rdram, address);
    const std::uint32_t rounded = (size + 31u) & ~31u;
    std::uint32_t h = heap != 0 ? holding_block(rdram, heap, address) : 0;
    if (h == 0) heap_fault("no heap block holds the address", address);
    // Taking a block in use, or one that ends before the request does, would overwrite data.
    if (mem_u8(rdram, h + block::kUsed) != 0) heap_fault("the block holding the address is in use", address);
    if (static_cast<std::uint64_t>(h) + block::kHeaderSize + field(rdram, h, block::kSize) <
        static_cast<std::uint64_t>(address) + rounded) {
        heap_fault("the block holding the address is too small", address);
    }
    if (h + block::kHeaderSize != address) h = cut_at(rdram, heap, h, address);
    const std::uint32_t h_size = field(rdram, h, block::kSize);
    if (h_size - rounded >= kSmallestBlock) {
        const std::uint32_t w = h + block::kHeaderSize + rounded;
        const std::uint32_t next = field(rdram, h, block::kNext);
        write_free_header(rdram, w, next, h, h_size - rounded - block::kHeaderSize, 0);
        link_back(rdram, heap, next, w);
        write_u32(rdram, h + block::kNext, w);
        write_u32(rdram, h + block::kSize, rounded);
    }
    write_u32(rdram, h + block::kOwnerCell, 0);
    write_u8(rdram, h + block::kUsed, 1);
    write_u8(rdram, h + block::kTag, kHeapTagData);
    give_heap_lock(rdram, ctx);
    return h + block::kHeaderSize;
}

void load_overlay(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const CodeOverlay& overlay, std::uint32_t rom) {
    if (mem_u8(rdram, overlay.loaded_flag) != 0) return;
    const std::uint32_t area = allocate_at(rdram, ctx, overlay.start, overlay.area_end - overlay.start);
    runtime::GuestCall(rdram, ctx).u32(area).u32(0).call(mem_block_ref);
    // A damaged stream may not run past the overlay's own block into the rest of the heap.
    std::uint32_t written = 0;
    {
        const DestinationOutputLimit limit(overlay.start, overlay.area_end - overlay.start);
        written =
            runtime::GuestCall(rdram, ctx).u32(rom).u32(overlay.start).u32(kWorkAreaFromHeap).call(rom_inflate_locked);
    }
    const std::uint32_t image_bytes = overlay.data_start - overlay.start;
    if (written != image_bytes) {
        std::printf(
            "OVERLAY_NOT_LOADED: the image at ROM 0x%08X inflated to %u of its %u bytes; its block is given "
            "back.\n",
            rom, written, image_bytes);
        take_heap_lock(rdram, ctx);
        heap_release_block(rdram, area, kHeapTagData);
        give_heap_lock(rdram, ctx);
        return;
    }
    runtime::fill_guest(rdram, overlay.data_start, 0, overlay.data_end - overlay.data_start);
    write_u8(rdram, overlay.loaded_flag, 1);
}

void overlay_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto reg = [&](int r) { return runtime::guest_address(ctx->r[r]); };
    const CodeOverlay overlay{reg(runtime::kS0), reg(runtime::kA2), reg(runtime::kS2),
                              reg(runtime::kS1), reg(runtime::kS3), 0};
    load_overlay(rdram, ctx, overlay, reg(runtime::kS4));
}

void mem_alloc_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, allocate_at(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)));
}

void overlay_b_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_overlay_b_loaded.address) == 0) return;
    take_heap_lock(rdram, ctx);
    heap_release_block(rdram, kOverlayAddress, kHeapTagData);
    give_heap_lock(rdram, ctx);
    write_u8(rdram, g_overlay_b_loaded.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kOverlayLoaderRows[] = {
    {routine::overlay_b_unload, overlay_b_unload, 0},
    {routine::mem_alloc_at, mem_alloc_at, 0},
    {routine::overlay_load, overlay_load, 0},
};

}  // namespace

runtime::GuestFunctionRows overlay_loader_rows() { return kOverlayLoaderRows; }

}  // namespace game
