// A loaded recording needs only its header once its body is inflated, so its block is cut down
// and both of its blocks are moved as low in the heap as they go, out of the way of the large
// blocks a race takes next. Shrinking gives the cut-off tail back: into the free block after it
// when there is one (any surplus of 32 bytes or more), else as a free block of its own (only
// when a header and 32 data bytes fit). Growing takes room from a free block after it; a block
// followed by a used block or by nothing is not grown, as nothing could hold the growth.
#include "game/flow/heap_trimming.h"

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/heap_block_move.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kHeader = heap_block::kHeaderSize;

std::uint32_t next_of(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kNext);
}
std::uint32_t size_of(const std::uint8_t* rdram, std::uint32_t block) {
    return mem_u32(rdram, block + heap_block::kSize);
}
bool is_free(const std::uint8_t* rdram, std::uint32_t block) { return mem_u8(rdram, block + heap_block::kUsed) == 0; }

void set_size(std::uint8_t* rdram, std::uint32_t block, std::uint32_t size) {
    write_u32(rdram, block + heap_block::kSize, size);
}

// `block` takes in the free block after it whole.
void absorb_next(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block) {
    const std::uint32_t next = next_of(rdram, block);
    const std::uint32_t after = next_of(rdram, next);
    write_u32(rdram, block + heap_block::kNext, after);
    if (after != 0) {
        write_u32(rdram, after + heap_block::kPrevious, block);
    } else {
        write_u32(rdram, heap + heap_record::kLastBlock, block);
    }
    set_size(rdram, block, size_of(rdram, block) + kHeader + size_of(rdram, next));
}

void shrink(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block, std::uint32_t wanted) {
    const std::uint32_t size = size_of(rdram, block);
    const std::uint32_t next = next_of(rdram, block);
    const std::uint32_t tail = block + kHeader + wanted;
    if (next != 0 && is_free(rdram, next)) {
        if (size - wanted < 32) return;
        heap_header_insert(rdram, heap, tail, block, next_of(rdram, next), size - wanted + size_of(rdram, next), false);
    } else {
        if (size - wanted < 64) return;
        heap_header_insert(rdram, heap, tail, block, next, size - wanted - kHeader, false);
    }
    set_size(rdram, block, wanted);
}

void grow(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block, std::uint32_t wanted) {
    const std::uint32_t size = size_of(rdram, block);
    const std::uint32_t next = next_of(rdram, block);
    if (next == 0 || !is_free(rdram, next)) return;
    const std::uint64_t room = std::uint64_t{size} + kHeader + size_of(rdram, next);
    if (room < wanted) return;
    if (room - wanted < 64) {
        absorb_next(rdram, heap, block);
        return;
    }
    heap_header_insert(rdram, heap, block + kHeader + wanted, block, next_of(rdram, next),
                       size + size_of(rdram, next) - wanted, false);
    set_size(rdram, block, wanted);
}

// The heap and the block header of `address` (a data address or a handle cell); 0 when none.
struct Located {
    std::uint32_t heap;
    std::uint32_t block;
};
Located locate(const std::uint8_t* rdram, std::uint32_t address) {
    const std::uint32_t heap = heap_holding(rdram, address);
    return {heap, heap != 0 ? heap_block_of(rdram, heap, address, kHeapTagData) : 0};
}

}  // namespace

void heap_block_resize(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    const std::uint64_t wanted = (std::uint64_t{arg_u32(rdram, ctx, 1)} + 31u) & ~31ull;
    take_heap_lock(rdram, ctx);
    const Located found = locate(rdram, address);
    // A block cut to nothing could no longer be freed by an address inside it.
    if (found.block != 0 && wanted != 0 && wanted <= 0xFFFFFFE0u) {
        const auto size = static_cast<std::uint32_t>(wanted);
        if (size <= size_of(rdram, found.block)) {
            shrink(rdram, found.heap, found.block, size);
        } else {
            grow(rdram, found.heap, found.block, size);
        }
    }
    give_heap_lock(rdram, ctx);
}

void heap_block_move_down(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    take_heap_lock(rdram, ctx);
    const Located found = locate(rdram, address);
    // Only a block its owner cell leads to may move: nothing else knows where it went.
    if (found.block != 0 && mem_u32(rdram, found.block + heap_block::kOwnerCell) != 0) {
        const std::uint32_t target = heap_move_target(rdram, found.heap, found.block);
        if (target != 0) heap_block_move(rdram, ctx, found.heap, found.block, target);
    }
    give_heap_lock(rdram, ctx);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kHeapTrimmingRows[] = {
    {routine::heap_block_move_down, heap_block_move_down, 0},
    {routine::heap_block_resize, heap_block_resize, 0},
};

}  // namespace

runtime::GuestFunctionRows heap_trimming_rows() { return kHeapTrimmingRows; }

}  // namespace game
