// Heap formatting and sub-heaps. A sub-heap lives inside one bookkeeping block (tag 1) of its
// parent and follows every older heap in g_heap_list, so the lookup by address finds it
// first for addresses in its range. Everything but the formatter runs under g_heap_lock.
#include "game/vehicle_simulation/heap_management.h"

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Bounds the two walks of g_heap_list, so a list that loops back on itself cannot hang a caller
// that holds the lock.
constexpr std::uint32_t kHeapListLimit = 4096;

// The formatter on a heap record whose end is set.
void format_heap(std::uint8_t* rdram, std::uint32_t heap, std::uint16_t identifier, std::uint16_t handle_count) {
    // Rounds heap + 0x24 up to a multiple of 32, which keeps the first block clear of the heap
    // record: a heap at 0x1000 gets its first block at 0x1040, and so does one at 0x1010.
    const std::uint32_t first = (heap + 0x43u) & ~31u;
    write_u32(rdram, heap + heap_record::kMagic, kHeapMagic);
    write_u32(rdram, heap + heap_record::kNext, 0);
    write_u32(rdram, heap + heap_record::kFirstBlock, first);
    write_u32(rdram, first + heap_block::kMagic, kHeapMagic);
    write_u32(rdram, first + heap_block::kNext, 0);
    write_u32(rdram, first + heap_block::kPrevious, 0);
    // The size leaves out the block's own 32-byte header. With the heap at 0x1000 and its end at
    // 0x2000 it is 0x2000 - 0x1040 - 0x20 = 0xFA0. The subtraction is unsigned, so the end must
    // lie at least 32 bytes past the first block.
    write_u32(rdram, first + heap_block::kSize, mem_u32(rdram, heap + heap_record::kEnd) - first - 32u);
    write_u32(rdram, first + heap_block::kOwnerCell, 0);
    write_u8(rdram, first + heap_block::kUsed, 0);
    write_u8(rdram, first + heap_block::kTag, 0);
    write_u8(rdram, first + heap_block::kRefCount, 0);
    const std::uint32_t table = heap + heap_record::kFirstTable;
    write_u32(rdram, table + handle_table::kCount, handle_count);
    write_u16(rdram, heap + heap_record::kCellsPerTable, identifier);
    write_u32(rdram, table + handle_table::kNext, 0);
    write_u32(rdram, heap + heap_record::kLastBlock, first);
    std::uint32_t cells = 0;
    if (handle_count > 0) {
        // The handle cells are taken from the heap being formatted, so its record and first block
        // must be complete by now. If the take fails, cells stays 0 and the clearing loop is
        // skipped.
        cells = heap_take_first_fit(rdram, heap, handle_count * 4u, 0, kHeapTagBookkeeping);
        for (std::uint32_t i = 0; cells != 0 && i < handle_count; ++i) write_u32(rdram, cells + 4 * i, 0);
    }
    write_u32(rdram, table + handle_table::kCells, cells);
}

std::uint32_t last_heap(const std::uint8_t* rdram) {
    std::uint32_t heap = mem_u32(rdram, g_heap_list.address);
    // The walk starts from the list head without testing it, so the list must hold at least one
    // heap. heap_create calls this only after it has found a parent.
    for (std::uint32_t steps = kHeapListLimit; steps > 0; --steps) {
        const std::uint32_t next = mem_u32(rdram, heap + heap_record::kNext);
        if (next == 0) break;
        heap = next;
    }
    return heap;
}

// Steps the reference count of the tag-0 block holding `address` within 0..255.
void step_reference_count(std::uint8_t* rdram, GuestCpuContext* ctx, int step) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_holding(rdram, address);
    // An address in no heap, or in no tag-0 block, leaves block at 0 and the call changes no
    // count.
    const std::uint32_t block = heap != 0 ? heap_block_of(rdram, heap, address, kHeapTagData) : 0;
    if (block != 0) {
        const int count = mem_u8(rdram, block + heap_block::kRefCount) + step;
        // A step out of range is dropped, not wrapped: 255 + 1 stays 255 and 0 - 1 stays 0.
        // Reaching 0 only stores the count; the block is not freed here.
        if (count >= 0 && count <= 255)
            write_u8(rdram, block + heap_block::kRefCount, static_cast<std::uint8_t>(count));
    }
    give_heap_lock(rdram, ctx);
}

}  // namespace

void heap_format(std::uint8_t* rdram, GuestCpuContext* ctx) {
    format_heap(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kT2]),
                static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void heap_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // All the arguments are read before the lock is taken, because take_heap_lock is handed the
    // same ctx and they must not depend on what it leaves in the registers.
    const std::uint32_t size = arg_u32(rdram, ctx, 1);
    const auto handle_count = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2));
    const auto identifier = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 3));
    const std::uint32_t requested_parent = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const std::uint32_t parent = heap_or_default(rdram, requested_parent);
    std::uint32_t heap = 0;
    // A size this close to 4 GiB cannot fit any heap; without the test its 64-byte margin would wrap.
    if (parent != 0 && size <= 0xFFFFFF00u)
        heap = heap_take_first_fit(rdram, parent, size + 64, 0, kHeapTagBookkeeping);
    if (heap != 0) {
        // The end is size + 64 rounded up to a multiple of 32, so a size of 100 gives heap + 192.
        // It must be stored before format_heap runs, which computes the first block's size from
        // it.
        write_u32(rdram, heap + heap_record::kEnd, heap + ((size + 0x5Fu) & ~31u));
        format_heap(rdram, heap, identifier, handle_count);
        // format_heap has set the new heap's next link to 0, so appending it here makes it the new
        // tail of the list.
        write_u32(rdram, last_heap(rdram) + heap_record::kNext, heap);
    }
    give_heap_lock(rdram, ctx);
    // The result is set after the lock is given back, so the unlocking call cannot leave another
    // value in v0.
    runtime::return_u32(ctx, heap);
}

void heap_destroy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t heap = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    // The search compares successors only, starting with the one after the head, so the head
    // itself cannot be removed. A null heap or one not on the list changes nothing.
    std::uint32_t before = mem_u32(rdram, g_heap_list.address);
    for (std::uint32_t steps = kHeapListLimit; heap != 0 && before != 0 && steps > 0; --steps) {
        const std::uint32_t next = mem_u32(rdram, before + heap_record::kNext);
        if (next == heap) {
            // The heap's next link is read while its record is still allocated; the release that
            // follows gives up the block the record lives in.
            write_u32(rdram, before + heap_record::kNext, mem_u32(rdram, heap + heap_record::kNext));
            // Only a heap that was on the list is a block of another heap.
            heap_release_block(rdram, heap, kHeapTagBookkeeping);
            break;
        }
        before = next;
    }
    give_heap_lock(rdram, ctx);
}

void heap_largest_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t requested_heap = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_or_default(rdram, requested_heap);
    std::uint32_t largest = 0;
    std::uint32_t block = heap != 0 ? mem_u32(rdram, heap + heap_record::kFirstBlock) : 0;
    const std::uint32_t end = heap != 0 ? mem_u32(rdram, heap + heap_record::kEnd) : 0;
    // Each block has a 32-byte header, so a well-formed heap has fewer blocks than this bound:
    // 4096 bytes from first block to end allow 129 steps. Without a heap, block is 0 and the
    // result is 0.
    for (std::uint32_t steps = (end - block) / 32u + 1; block != 0 && steps > 0; --steps) {
        const std::uint32_t size = mem_u32(rdram, block + heap_block::kSize);
        if (mem_u8(rdram, block + heap_block::kUsed) == 0 && size > largest) largest = size;
        block = mem_u32(rdram, block + heap_block::kNext);
    }
    give_heap_lock(rdram, ctx);
    runtime::return_u32(ctx, largest);
}

void heap_block_retain(std::uint8_t* rdram, GuestCpuContext* ctx) { step_reference_count(rdram, ctx, +1); }
void heap_block_release(std::uint8_t* rdram, GuestCpuContext* ctx) { step_reference_count(rdram, ctx, -1); }

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kHeapManagementRows[] = {
    {routine::heap_block_release, heap_block_release, 0},
    {routine::heap_block_retain, heap_block_retain, 0},
    {routine::heap_largest_free, heap_largest_free, 0},
    {routine::heap_destroy, heap_destroy, 0},
    {routine::heap_format, heap_format, 0},
    {routine::heap_create, heap_create, 0},
};

}  // namespace

runtime::GuestFunctionRows heap_management_rows() { return kHeapManagementRows; }

}  // namespace game
