// A block moves only downwards, so free space gathers at the top of the heap. It moves into the
// first free block below it that can hold it, or into the free block right below it, whatever
// that one's size: the data then slides down over the free block into its own old place, and
// the room left at the top of the pair becomes a header of its own that is freed at once. A
// target larger than the block by 64 bytes or more is split; a smaller surplus stays with the
// block, as the allocator does.
//
// The moved-from block is freed as a plain block: its content, tag included, now belongs to the
// target, and a tagged block would not be found by the free of untagged blocks. Freeing goes by
// an address inside the block, so blocks without data (whose data address is the next block's
// header) neither move nor serve as the adjacent room: the free would reach the wrong block.
#include "game/system_services/memory/heap_block_move.h"

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kSmallestSplit = 64;

std::uint32_t next_of(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kNext);
}
std::uint32_t size_of(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kSize);
}
bool is_free(const std::uint8_t* rdram, std::uint32_t block) { return mem_u8(rdram, block + heap_block::kUsed) == 0; }

// At most one step per 32 bytes of the heap's range.
std::uint32_t walk_limit(const std::uint8_t* rdram, std::uint32_t heap) {
    const std::uint32_t first = mem_u32(rdram, heap + heap_record::kFirstBlock);
    const std::uint32_t end = mem_u32(rdram, heap + heap_record::kEnd);
    return end > first ? (end - first) / heap_block::kHeaderSize + 1 : 1;
}

void free_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t block) {
    write_u8(rdram, block + heap_block::kTag, kHeapTagData);
    GuestCall(rdram, ctx).u32(0).u32(block + heap_block::kHeaderSize).u32(kHeapTagData).call(routine::mem_free_block);
}

}  // namespace

void heap_header_insert(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t at, std::uint32_t previous,
                        std::uint32_t next, std::uint32_t size, bool used) {
    write_u32(rdram, at + heap_block::kMagic, kHeapMagic);
    write_u32(rdram, at + heap_block::kNext, next);
    write_u32(rdram, at + heap_block::kPrevious, previous);
    write_u32(rdram, at + heap_block::kSize, size);
    write_u32(rdram, at + heap_block::kOwnerCell, 0);
    write_u8(rdram, at + heap_block::kUsed, used ? 1 : 0);
    write_u8(rdram, at + heap_block::kTag, kHeapTagData);
    write_u8(rdram, at + heap_block::kRefCount, 0);
    if (next != 0) {
        write_u32(rdram, next + heap_block::kPrevious, at);
    } else {
        write_u32(rdram, heap + heap_record::kLastBlock, at);
    }
    write_u32(rdram, previous + heap_block::kNext, at);
}

std::uint32_t heap_move_target(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block) {
    const std::uint32_t size = size_of(rdram, block);
    // A block without data is not worth a move, and its old place could not be freed by an
    // address inside it (its data address is the next block's header).
    if (size == 0) return 0;
    std::uint32_t candidate = mem_u32(rdram, heap + heap_record::kFirstBlock);
    for (std::uint32_t steps = walk_limit(rdram, heap); candidate != 0 && candidate != block && steps > 0; --steps) {
        // The compaction's own walk reports a bad link; here it only means no room below.
        if (!heap_link_inside(rdram, heap, candidate)) return 0;
        const std::uint32_t next = next_of(rdram, candidate);
        const std::uint32_t room = size_of(rdram, candidate);
        // The adjacent form needs room of its own: it becomes the freed rest of the pair.
        if (is_free(rdram, candidate) && (room >= size || (next == block && room != 0))) return candidate;
        candidate = next;
    }
    return 0;
}

void heap_block_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t heap, std::uint32_t block,
                     std::uint32_t target) {
    const std::uint32_t size = size_of(rdram, block);
    const std::uint32_t block_next = next_of(rdram, block);
    const std::uint32_t target_size = size_of(rdram, target);
    const std::uint32_t target_next = next_of(rdram, target);
    const std::uint32_t owner = mem_u32(rdram, block + heap_block::kOwnerCell);

    write_u32(rdram, target + heap_block::kOwnerCell, owner);
    write_u32(rdram, owner, target + heap_block::kHeaderSize);
    write_u8(rdram, target + heap_block::kUsed, 1);
    write_u8(rdram, target + heap_block::kTag, mem_u8(rdram, block + heap_block::kTag));
    write_u8(rdram, target + heap_block::kRefCount, mem_u8(rdram, block + heap_block::kRefCount));
    write_u32(rdram, block + heap_block::kOwnerCell, 0);
    GuestCall(rdram, ctx)
        .u32(target + heap_block::kHeaderSize)
        .u32(block + heap_block::kHeaderSize)
        .u32(size)
        .call(routine::memmove);

    const std::uint32_t rest = target + heap_block::kHeaderSize + size;
    if (target_next == block && target_size < size) {
        // The pair's top: the block's old header lies under the moved data now.
        heap_header_insert(rdram, heap, rest, target, block_next, target_size, true);
        write_u32(rdram, target + heap_block::kSize, size);
        free_block(rdram, ctx, rest);
        return;
    }
    if (target_size - size >= kSmallestSplit) {
        heap_header_insert(rdram, heap, rest, target, target_next, target_size - size - heap_block::kHeaderSize, false);
        write_u32(rdram, target + heap_block::kSize, size);
    }
    free_block(rdram, ctx, block);
}

}  // namespace game
