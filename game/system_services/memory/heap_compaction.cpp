// Two walks under the heap lock. The sweep frees each block in use that has no owner cell, no
// tag and no references (a temporary block whose user let go of it); freeing merges blocks, so
// after each free the walk starts again behind the first block. The compaction then walks up
// once: each relocatable block (in use, reached only through its owner cell, unreferenced, so
// that nobody holds its data address) moves down into the first room below it. A move frees
// and merges blocks around the old place, so the walk goes on at the block that now holds the
// address the next block had: the next block itself, or the free block that swallowed it.
//
// Each link is checked against guest RAM and the heap's range before it is followed: a block
// overwritten by a stray writer stops the walks with one record instead of a read outside RAM,
// and the compaction is not started on a chain the sweep found broken.
#include "game/system_services/memory/heap_compaction.h"

#include "game/core_services/heap.h"
#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/heap_block_move.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t first_block(const std::uint8_t* rdram, std::uint32_t heap) {
    return mem_u32(rdram, heap + heap_record::kFirstBlock);
}
std::uint32_t next_of(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kNext);
}

bool in_use(const std::uint8_t* rdram, std::uint32_t block) { return mem_u8(rdram, block + heap_block::kUsed) != 0; }
bool unreferenced(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u8(rdram, block + heap_block::kRefCount) == 0;
}
bool owned(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kOwnerCell) != 0;
}

// A block without data is left alone: its data address is the next block's header, so the
// free by address would reach that block instead.
bool temporary(const std::uint8_t* rdram, std::uint32_t block) {
    return in_use(rdram, block) && unreferenced(rdram, block) && !owned(rdram, block) &&
           mem_u8(rdram, block + heap_block::kTag) == kHeapTagData && mem_u32(rdram, block + heap_block::kSize) != 0;
}
bool relocatable(const std::uint8_t* rdram, std::uint32_t block) {
    return in_use(rdram, block) && owned(rdram, block) && unreferenced(rdram, block);
}

// At most one step per 32 bytes of the heap's range.
std::uint64_t walk_limit(const std::uint8_t* rdram, std::uint32_t heap) {
    const std::uint32_t first = first_block(rdram, heap);
    const std::uint32_t end = mem_u32(rdram, heap + heap_record::kEnd);
    return end > first ? (end - first) / heap_block::kHeaderSize + 1 : 1;
}

// Whether the walk may go on to `block`; a bad link gets its record. 0 ends a chain.
bool followable(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t from, std::uint32_t block) {
    if (block == 0 || heap_link_inside(rdram, heap, block)) return true;
    report_bad_heap_link(heap, from, block);
    return false;
}

// The block whose header or data holds `address`, 0 when none does (or the chain is broken).
std::uint32_t block_holding(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address) {
    std::uint32_t block = first_block(rdram, heap);
    if (!followable(rdram, heap, heap, block)) return 0;
    for (std::uint64_t steps = walk_limit(rdram, heap); block != 0 && steps > 0; --steps) {
        const std::uint32_t next = next_of(rdram, block);
        if (!followable(rdram, heap, block, next)) return 0;
        if (block <= address && (next == 0 || address < next)) return block;
        block = next;
    }
    return 0;
}

// False when a bad link stopped it.
bool sweep(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t heap) {
    const std::uint64_t limit = walk_limit(rdram, heap);
    std::uint32_t block = first_block(rdram, heap);
    if (!followable(rdram, heap, heap, block)) return false;
    for (std::uint64_t steps = limit * (limit + 1); block != 0 && steps > 0; --steps) {
        if (!temporary(rdram, block)) {
            const std::uint32_t next = next_of(rdram, block);
            if (!followable(rdram, heap, block, next)) return false;
            block = next;
            continue;
        }
        GuestCall(rdram, ctx)
            .u32(0)
            .u32(block + heap_block::kHeaderSize)
            .u32(kHeapTagData)
            .call(routine::mem_free_block);
        // Freeing merges blocks, so the walk starts again; a block the free left in use (it
        // should not happen) is passed over, so the walk always ends.
        const bool left_in_use = mem_u32(rdram, block + heap_block::kMagic) == kHeapMagic && in_use(rdram, block);
        const std::uint32_t from = left_in_use ? block : first_block(rdram, heap);
        if (!followable(rdram, heap, heap, from)) return false;
        block = next_of(rdram, from);
        if (!followable(rdram, heap, from, block)) return false;
    }
    return true;
}

void compact(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t heap) {
    std::uint32_t block = first_block(rdram, heap);
    if (!followable(rdram, heap, heap, block)) return;
    for (std::uint64_t steps = 4 * walk_limit(rdram, heap); block != 0 && steps > 0; --steps) {
        const std::uint32_t next = next_of(rdram, block);
        if (!followable(rdram, heap, block, next)) return;
        const std::uint32_t target = relocatable(rdram, block) ? heap_move_target(rdram, heap, block) : 0;
        if (target == 0) {
            block = next;
            continue;
        }
        heap_block_move(rdram, ctx, heap, block, target);
        block = next != 0 ? block_holding(rdram, heap, next) : 0;
    }
}

}  // namespace

void heap_sweep_compact(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The argument is read before the lock is taken: the lock's call uses the argument registers.
    const std::uint32_t requested_heap = runtime::arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const std::uint32_t heap = heap_or_default(rdram, requested_heap);
    // A heap record outside RAM is no heap to clean.
    if (heap != 0 && runtime::guest_ram_bytes_from(heap) >= heap_record::kSize && sweep(rdram, ctx, heap)) {
        compact(rdram, ctx, heap);
    }
    give_heap_lock(rdram, ctx);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kHeapCompactionRows[] = {
    {routine::heap_sweep_compact, heap_sweep_compact, 0},
};

}  // namespace

runtime::GuestFunctionRows heap_compaction_rows() { return kHeapCompactionRows; }

}  // namespace game
