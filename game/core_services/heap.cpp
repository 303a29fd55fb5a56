// The heap's guest routines. The locked ones (the allocators, mem_free, mem_block_ref and
// heap_block_size) hold g_heap_lock around their whole work; heap_alloc_first_fit,
// mem_free_block, the two lookups and the fill expect their caller to hold it. An exhausted
// heap gives 0 and changes nothing but handle tables made on the way, and prints one record.
#include "game/core_services/heap.h"

#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/game_start.h"

namespace game {

namespace {

// The default heap runs to the end of the RAM the boot reported, at most the console's 8 MiB
// and never below room for one empty block.
std::uint32_t default_heap_end(const std::uint8_t* rdram) {
    // The sum is taken in 64 bits so that a huge size word cannot wrap round to a low address and
    // slip past the upper limit.
    const std::uint64_t end =
        static_cast<std::uint64_t>(runtime::kGuestMemoryBase) + mem_u32(rdram, runtime::kBootMemorySizeWord);
    // A reported size of 0 ends up here. The record's 0x24 bytes rounded up to 32 make 0x40, and
    // one block header of 0x20 brings that to 0x60.
    const std::uint32_t lowest = g_default_heap.address + 0x60u;
    if (end > runtime::kGuestRamEnd) return runtime::kGuestRamEnd;
    return end < lowest ? lowest : static_cast<std::uint32_t>(end);
}

void clear_words(std::uint8_t* rdram, std::uint32_t address, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u32(rdram, address + 4 * i, 0);
}

// Allocates and clears the cell array of `table` (its count already set); false when the
// heap cannot hold it.
bool allocate_cells(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t table) {
    const std::uint32_t count = mem_u32(rdram, table + handle_table::kCount);
    // The bookkeeping tag keeps the array out of reach of mem_free, which looks for data blocks
    // only. Ten cells ask for 40 bytes and take a block of at least 64.
    const std::uint32_t cells = heap_take_first_fit(rdram, heap, count * 4, 0, kHeapTagBookkeeping);
    write_u32(rdram, table + handle_table::kCells, cells);
    if (cells == 0) return false;
    // A cell is free when it holds 0, and memory from the heap may still hold the fill pattern, so
    // without the clearing the cells would look taken.
    clear_words(rdram, cells, count);
    return true;
}

// A new table of the heap's cells-per-table linked after `last`; 0 when it does not fit.
std::uint32_t append_table(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t last) {
    // The table is itself a block of the heap it serves: its 12 bytes are rounded up to 32, behind
    // a 32-byte header.
    const std::uint32_t table = heap_take_first_fit(rdram, heap, handle_table::kSize, 0, kHeapTagBookkeeping);
    if (table == 0) return 0;
    write_u32(rdram, last + handle_table::kNext, table);
    write_u32(rdram, table + handle_table::kCount, runtime::mem_u16(rdram, heap + heap_record::kCellsPerTable));
    write_u32(rdram, table + handle_table::kNext, 0);
    return allocate_cells(rdram, heap, table) ? table : 0;
}

// The first cell holding 0, making tables as needed; 0 when the heap cannot hold another.
std::uint32_t free_handle_cell(std::uint8_t* rdram, std::uint32_t heap) {
    const std::uint32_t cells_per_table = runtime::mem_u16(rdram, heap + heap_record::kCellsPerTable);
    std::uint32_t table = heap + heap_record::kFirstTable;
    if (mem_u32(rdram, table + handle_table::kCells) == 0) {
        write_u32(rdram, table + handle_table::kCount, cells_per_table);
        write_u32(rdram, table + handle_table::kNext, 0);
        // On failure the cells field stays 0, so the next request for a handle tries to set up the
        // first table again.
        if (!allocate_cells(rdram, heap, table)) return 0;
    }
    // Tables of no cells would be appended for ever.
    if (cells_per_table == 0 && mem_u32(rdram, table + handle_table::kCount) == 0) return 0;
    for (;;) {
        const std::uint32_t cells = mem_u32(rdram, table + handle_table::kCells);
        const std::uint32_t count = mem_u32(rdram, table + handle_table::kCount);
        for (std::uint32_t i = 0; cells != 0 && i < count; ++i) {
            // The cell is not marked as taken here. It stays 0 until the caller stores an address
            // in it, so the heap lock must be held from this search to that store.
            if (mem_u32(rdram, cells + 4 * i) == 0) return cells + 4 * i;
        }
        const std::uint32_t next = mem_u32(rdram, table + handle_table::kNext);
        if (next != 0) {
            table = next;
            continue;
        }
        if (cells_per_table == 0) return 0;
        // The new table is not returned from directly; the next turn of the loop scans it and
        // finds its first cell cleared.
        table = append_table(rdram, heap, table);
        if (table == 0) return 0;
    }
}

}  // namespace

// One lock covers the default heap and all sub-heaps, so work on one heap also keeps out work on
// another.
void take_heap_lock(std::uint8_t* rdram, GuestCpuContext* ctx) { take_queue_lock(rdram, ctx, g_heap_lock.address); }
void give_heap_lock(std::uint8_t* rdram, GuestCpuContext* ctx) { give_queue_lock(rdram, ctx, g_heap_lock.address); }

void heap_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t first_table_cells = arg_u32(rdram, ctx, 0) & 0xFFFFu;
    const std::uint32_t later_table_cells = arg_u32(rdram, ctx, 1) & 0xFFFFu;
    // The lock is created on the first call only; a repeated heap_init formats the default heap
    // again but keeps the existing lock.
    if (mem_u8(rdram, g_heap_lock_ready.address) == 0) {
        write_u8(rdram, g_heap_lock_ready.address, 1);
        create_queue_lock(rdram, ctx, g_heap_lock.address, g_heap_lock_message.address);
    }
    // Heap 0 in the allocators means the head of this list, so from here on it means the default
    // heap.
    write_u32(rdram, g_heap_list.address, g_default_heap.address);
    const std::uint32_t end = default_heap_end(rdram);
    // With exactly 4 MiB the end is one below the threshold and the flag is left alone; with 8 MiB
    // it is set. Nothing here clears it.
    if (end >= kExpandedRamThreshold) write_u8(rdram, g_ram_expanded.address, 1);
    write_u32(rdram, g_default_heap.address + heap_record::kEnd, end);
    ctx->r[runtime::kT2] = runtime::sign_extend(g_default_heap.address);
    // The two counts are passed on in the opposite order to that in which they arrived, and the
    // heap goes in t2 rather than in an argument register.
    runtime::GuestCall(rdram, ctx).u32(later_table_cells).u32(first_table_cells).call(routine::heap_format);
}

// The arguments are copied out before the lock is taken and the result is stored after it is given
// back, because the lock calls work on the same register context.
void mem_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t requested_heap = arg_u32(rdram, ctx, 0);
    const std::uint32_t size = arg_u32(rdram, ctx, 1);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_or_default(rdram, requested_heap);
    // A request of 100 bytes is rounded to 128. Taken from a free block of 256 it leaves 128,
    // enough to split, so a free block of 96 remains after the new header.
    const std::uint32_t data = heap != 0 ? heap_take_first_fit(rdram, heap, size, 0, kHeapTagData) : 0;
    give_heap_lock(rdram, ctx);
    return_u32(ctx, data);
}

void mem_alloc_top(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t requested_heap = arg_u32(rdram, ctx, 0);
    const std::uint32_t size = arg_u32(rdram, ctx, 1);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_or_default(rdram, requested_heap);
    // The same 100 bytes from a free block of 256 put the new header 128 bytes above the old one;
    // the lower 96 bytes stay free.
    const std::uint32_t data = heap != 0 ? heap_take_from_top(rdram, heap, size) : 0;
    give_heap_lock(rdram, ctx);
    return_u32(ctx, data);
}

void mem_alloc_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t requested_heap = arg_u32(rdram, ctx, 0);
    const std::uint32_t size = arg_u32(rdram, ctx, 1);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_or_default(rdram, requested_heap);
    // The cell is found before the data is allocated because the block's header must record it as
    // owner: freeing the block writes 0 there, which makes the cell available again.
    std::uint32_t cell = heap != 0 ? free_handle_cell(rdram, heap) : 0;
    if (cell != 0) {
        const std::uint32_t data = heap_take_first_fit(rdram, heap, size, cell, kHeapTagData);
        // When the data does not fit this stores 0, so the cell remains free for the next request.
        write_u32(rdram, cell, data);
        if (data == 0) cell = 0;
    }
    give_heap_lock(rdram, ctx);
    return_u32(ctx, cell);
}

// Heap 0 is not replaced by the default heap here but gives 0. The owner cell is only recorded in
// the header; storing the data address in it is left to the caller.
void heap_alloc_first_fit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t heap = arg_u32(rdram, ctx, 2);
    const auto owner = static_cast<std::uint32_t>(ctx->r[runtime::kT0]);
    const auto tag = static_cast<std::uint8_t>(ctx->r[runtime::kT1]);
    return_u32(ctx, heap != 0 ? heap_take_first_fit(rdram, heap, arg_u32(rdram, ctx, 0), owner, tag) : 0);
}

void mem_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    // A handle works as well as an address because its cell lies inside the heap, so the heap is
    // found from the cell and the block from what the cell holds.
    heap_release_block(rdram, address, kHeapTagData);
    give_heap_lock(rdram, ctx);
}

// The caller picks the tag, so unlike mem_free this can also release bookkeeping blocks.
void mem_free_block(std::uint8_t* rdram, GuestCpuContext* ctx) {
    heap_release_block(rdram, arg_u32(rdram, ctx, 1), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

void mem_block_ref(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    const bool lower = arg_u32(rdram, ctx, 1) != 0;
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_holding(rdram, address);
    const std::uint32_t block = heap != 0 ? heap_block_of(rdram, heap, address, kHeapTagData) : 0;
    // Blocks owned by a handle cell are not counted. For the others the count stops at 0 and 255
    // instead of wrapping; heap_release_block does not consult it and resets it to 0.
    if (block != 0 && mem_u32(rdram, block + heap_block::kOwnerCell) == 0) {
        const std::uint8_t count = mem_u8(rdram, block + heap_block::kRefCount);
        if (lower && count != 0) write_u8(rdram, block + heap_block::kRefCount, count - 1);
        if (!lower && count != 0xFF) write_u8(rdram, block + heap_block::kRefCount, count + 1);
    }
    give_heap_lock(rdram, ctx);
}

// The size is the block's, not the one requested: 100 bytes give 128, or 160 when they came from a
// free block of 160, whose spare 32 bytes are too few to split off. Free blocks carry tag 0 too,
// so an address in one gives its size.
void heap_block_size(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_holding(rdram, address);
    const std::uint32_t block = heap != 0 ? heap_block_of(rdram, heap, address, kHeapTagData) : 0;
    give_heap_lock(rdram, ctx);
    return_u32(ctx, block != 0 ? mem_u32(rdram, block + heap_block::kSize) : 0);
}

// Only the given heap is searched and 0 is not taken as the default. The result is the header, 32
// bytes below the data.
void heap_find_block(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t heap = arg_u32(rdram, ctx, 0);
    const auto tag = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    return_u32(ctx, heap != 0 ? heap_block_of(rdram, heap, arg_u32(rdram, ctx, 1), tag) : 0);
}

// A heap's range starts at its first block, so an address in a sub-heap's own record belongs to
// the heap around it. Where ranges overlap, the heap later in the list wins.
void heap_find_by_address(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return_u32(ctx, heap_holding(rdram, arg_u32(rdram, ctx, 0)));
}

// Only whole words are written: a count of 10 fills 8 bytes and leaves the last 2 as they were.
void mem_fill_pattern(std::uint8_t* rdram, GuestCpuContext* ctx) {
    heap_fill(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kHeapRows[] = {
    {routine::mem_fill_pattern, mem_fill_pattern, 0},
    {routine::heap_find_block, heap_find_block, 0},
    {routine::heap_find_by_address, heap_find_by_address, 0},
    {routine::mem_free_block, mem_free_block, 0},
    {routine::mem_free, mem_free, 0},
    {routine::mem_free_8010FCC0, mem_free, 0},
    {routine::mem_block_ref, mem_block_ref, 0},
    {routine::heap_block_size, heap_block_size, 0},
    {routine::heap_alloc_first_fit, heap_alloc_first_fit, 0},
    {routine::mem_alloc, mem_alloc, 0},
    {routine::mem_alloc_handle, mem_alloc_handle, 0},
    {routine::mem_alloc_top, mem_alloc_top, 0},
    {routine::heap_init, heap_init, 0},
};

}  // namespace

// The table lists mem_free under two guest addresses, so a change to it affects callers of both.
runtime::GuestFunctionRows heap_rows() { return kHeapRows; }

}  // namespace game
