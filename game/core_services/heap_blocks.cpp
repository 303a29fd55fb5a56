// The heap's block chains, walked and changed on the guest records themselves. Blocks tile a
// heap in address order; every header and data address is a multiple of 32; after every free
// no two neighbours are both free. A free block is split only when a whole header and 32 data
// bytes would remain. Every walk is bounded by what the heap's range can hold, so a damaged
// chain ends a walk instead of looping; the lookup of a block also checks each link against
// guest RAM and the heap's range, so a link a stray writer left there ends it with one record
// instead of a read outside RAM.
#include <cstdio>

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kSmallestSplit = 64;
constexpr std::uint32_t kHeapListLimit = 4096;

std::uint32_t field(const std::uint8_t* rdram, std::uint32_t block, std::uint32_t offset) {
    return mem_u32(rdram, block + offset);
}

bool is_free(const std::uint8_t* rdram, std::uint32_t block) { return mem_u8(rdram, block + heap_block::kUsed) == 0; }

// At most one step per 32 bytes of the heap's range.
std::uint32_t block_walk_limit(const std::uint8_t* rdram, std::uint32_t heap) {
    const std::uint32_t first = mem_u32(rdram, heap + heap_record::kFirstBlock);
    const std::uint32_t end = mem_u32(rdram, heap + heap_record::kEnd);
    return end > first ? (end - first) / heap_block::kHeaderSize + 1 : 1;
}

bool in_ram(std::uint32_t address, std::uint32_t bytes) {
    return address >= runtime::kGuestMemoryBase && address <= runtime::kGuestRamEnd - bytes;
}

void write_header(std::uint8_t* rdram, std::uint32_t block, std::uint32_t next, std::uint32_t previous,
                  std::uint32_t size, bool used) {
    write_u32(rdram, block + heap_block::kMagic, kHeapMagic);
    write_u32(rdram, block + heap_block::kNext, next);
    write_u32(rdram, block + heap_block::kPrevious, previous);
    write_u32(rdram, block + heap_block::kSize, size);
    write_u32(rdram, block + heap_block::kOwnerCell, 0);
    write_u8(rdram, block + heap_block::kUsed, used ? 1 : 0);
    write_u8(rdram, block + heap_block::kTag, kHeapTagData);
    write_u8(rdram, block + heap_block::kRefCount, 0);
}

// `block` now follows `previous` in the chain: the next block's back link, or the heap's last.
void link_after(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t previous, std::uint32_t block) {
    const std::uint32_t next = field(rdram, previous, heap_block::kNext);
    if (next != 0) {
        write_u32(rdram, next + heap_block::kPrevious, block);
    } else {
        write_u32(rdram, heap + heap_record::kLastBlock, block);
    }
    write_u32(rdram, previous + heap_block::kNext, block);
}

// `lower` takes in the free block after it, whose header is filled with the pattern.
void absorb_next(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t lower) {
    const std::uint32_t upper = field(rdram, lower, heap_block::kNext);
    const std::uint32_t after = field(rdram, upper, heap_block::kNext);
    write_u32(rdram, lower + heap_block::kNext, after);
    if (after != 0) {
        write_u32(rdram, after + heap_block::kPrevious, lower);
    } else {
        write_u32(rdram, heap + heap_record::kLastBlock, lower);
    }
    write_u32(
        rdram, lower + heap_block::kSize,
        field(rdram, lower, heap_block::kSize) + heap_block::kHeaderSize + field(rdram, upper, heap_block::kSize));
    heap_fill(rdram, upper, heap_block::kHeaderSize);
}

std::uint64_t rounded_request(std::uint32_t size) { return (static_cast<std::uint64_t>(size) + 31u) & ~31ull; }

void report_exhausted(std::uint32_t heap, std::uint32_t size) {
    std::printf("HEAP_EXHAUSTED: heap=0x%08X request=%u\n", heap, size);
}

// The handle cell `address` names in one of the heap's tables, replaced by the address the
// cell holds; any other address unchanged.
std::uint32_t resolve_handle(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address) {
    std::uint32_t table = heap + heap_record::kFirstTable;
    for (std::uint32_t steps = block_walk_limit(rdram, heap); table != 0 && steps > 0; --steps) {
        if (!in_ram(table, handle_table::kSize)) return address;
        const std::uint32_t cells = mem_u32(rdram, table + handle_table::kCells);
        if (cells == 0) break;
        const std::uint64_t cells_end =
            cells + 4ull * static_cast<std::uint64_t>(mem_u32(rdram, table + handle_table::kCount));
        if (address >= cells && address < cells_end) return in_ram(address, 4) ? mem_u32(rdram, address) : address;
        table = mem_u32(rdram, table + handle_table::kNext);
    }
    return address;
}

// The block whose header sits right below `address` when that header is a real member of
// the heap's chain (its neighbours link back to it) and holds the address; 0 otherwise.
// Most lookups name a block's data address, and the chain is then not walked at all: blocks
// tile the heap, so the block holding an address is the only one that can match.
std::uint32_t block_just_below(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address) {
    const std::uint32_t first = mem_u32(rdram, heap + heap_record::kFirstBlock);
    const std::uint32_t end = mem_u32(rdram, heap + heap_record::kEnd);
    const std::uint32_t block = address - heap_block::kHeaderSize;
    auto inside = [first, end](std::uint32_t at) {
        return at >= first && at < end && (at - first) % 32 == 0 && in_ram(at, heap_block::kHeaderSize);
    };
    if (address < heap_block::kHeaderSize || !inside(block) || !in_ram(block, heap_block::kHeaderSize)) return 0;
    if (field(rdram, block, heap_block::kMagic) != kHeapMagic) return 0;
    const std::uint32_t previous = field(rdram, block, heap_block::kPrevious);
    if (previous == 0 ? block != first : !inside(previous) || field(rdram, previous, heap_block::kNext) != block)
        return 0;
    const std::uint32_t next = field(rdram, block, heap_block::kNext);
    if (next == 0) return mem_u32(rdram, heap + heap_record::kLastBlock) == block ? block : 0;
    if (!inside(next) || field(rdram, next, heap_block::kPrevious) != block || address >= next) return 0;
    return block;
}

}  // namespace

std::uint32_t heap_or_default(const std::uint8_t* rdram, std::uint32_t heap) {
    return heap != 0 ? heap : mem_u32(rdram, g_heap_list.address);
}

std::uint32_t heap_take_first_fit(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t size, std::uint32_t owner_cell,
                                  std::uint8_t tag) {
    const std::uint64_t wanted = rounded_request(size);
    std::uint32_t block = mem_u32(rdram, heap + heap_record::kFirstBlock);
    for (std::uint32_t steps = block_walk_limit(rdram, heap); block != 0 && steps > 0; --steps) {
        const std::uint32_t block_size = field(rdram, block, heap_block::kSize);
        if (is_free(rdram, block) && block_size >= wanted) {
            const auto rounded = static_cast<std::uint32_t>(wanted);
            if (block_size - rounded >= kSmallestSplit) {
                const std::uint32_t rest = block + heap_block::kHeaderSize + rounded;
                write_header(rdram, rest, field(rdram, block, heap_block::kNext), block,
                             block_size - rounded - heap_block::kHeaderSize, false);
                link_after(rdram, heap, block, rest);
                write_u32(rdram, block + heap_block::kSize, rounded);
            }
            write_u8(rdram, block + heap_block::kUsed, 1);
            write_u32(rdram, block + heap_block::kOwnerCell, owner_cell);
            write_u8(rdram, block + heap_block::kTag, tag);
            return block + heap_block::kHeaderSize;
        }
        block = field(rdram, block, heap_block::kNext);
    }
    report_exhausted(heap, size);
    return 0;
}

std::uint32_t heap_take_from_top(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t size) {
    const std::uint64_t wanted = rounded_request(size);
    std::uint32_t block = mem_u32(rdram, heap + heap_record::kLastBlock);
    for (std::uint32_t steps = block_walk_limit(rdram, heap); block != 0 && steps > 0; --steps) {
        const std::uint32_t block_size = field(rdram, block, heap_block::kSize);
        if (is_free(rdram, block) && block_size >= wanted) {
            const auto rounded = static_cast<std::uint32_t>(wanted);
            if (block_size - rounded < kSmallestSplit) {
                write_u8(rdram, block + heap_block::kUsed, 1);
                write_u32(rdram, block + heap_block::kOwnerCell, 0);
                write_u8(rdram, block + heap_block::kTag, kHeapTagData);
                return block + heap_block::kHeaderSize;
            }
            const std::uint32_t top = block + block_size - rounded;
            write_header(rdram, top, field(rdram, block, heap_block::kNext), block, rounded, true);
            link_after(rdram, heap, block, top);
            write_u32(rdram, block + heap_block::kSize, block_size - rounded - heap_block::kHeaderSize);
            return top + heap_block::kHeaderSize;
        }
        block = field(rdram, block, heap_block::kPrevious);
    }
    report_exhausted(heap, size);
    return 0;
}

bool heap_link_inside(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block) {
    if (!in_ram(heap, heap_record::kSize) || !in_ram(block, heap_block::kHeaderSize)) return false;
    const std::uint32_t first = mem_u32(rdram, heap + heap_record::kFirstBlock);
    const std::uint32_t end = mem_u32(rdram, heap + heap_record::kEnd);
    return block >= first && block < end && end - block >= heap_block::kHeaderSize;
}

void report_bad_heap_link(std::uint32_t heap, std::uint32_t from, std::uint32_t link) {
    std::printf("HEAP_FATAL: heap 0x%08X: block 0x%08X links to 0x%08X, outside the heap; the walk stops.\n", heap,
                from, link);
    std::fflush(stdout);
}

std::uint32_t heap_block_of(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address, std::uint8_t tag) {
    if (!in_ram(heap, heap_record::kSize)) return 0;
    address = resolve_handle(rdram, heap, address);
    if (const std::uint32_t below = block_just_below(rdram, heap, address); below != 0) {
        return mem_u8(rdram, below + heap_block::kTag) == tag ? below : 0;
    }
    std::uint32_t block = mem_u32(rdram, heap + heap_record::kFirstBlock);
    if (block != 0 && !heap_link_inside(rdram, heap, block)) {
        report_bad_heap_link(heap, heap, block);
        return 0;
    }
    for (std::uint32_t steps = block_walk_limit(rdram, heap); block != 0 && steps > 0; --steps) {
        // A link is checked before it is used at all: a bad one would also bound the match.
        const std::uint32_t next = field(rdram, block, heap_block::kNext);
        if (next != 0 && !heap_link_inside(rdram, heap, next)) {
            report_bad_heap_link(heap, block, next);
            return 0;
        }
        if (mem_u8(rdram, block + heap_block::kTag) == tag && block <= address && (next == 0 || address < next)) {
            return block;
        }
        block = next;
    }
    return 0;
}

std::uint32_t heap_holding(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t found = 0;
    std::uint32_t heap = mem_u32(rdram, g_heap_list.address);
    for (std::uint32_t steps = kHeapListLimit; heap != 0 && steps > 0; --steps) {
        if (address >= mem_u32(rdram, heap + heap_record::kFirstBlock) &&
            address < mem_u32(rdram, heap + heap_record::kEnd)) {
            found = heap;
        }
        heap = mem_u32(rdram, heap + heap_record::kNext);
    }
    return found;
}

void heap_release_block(std::uint8_t* rdram, std::uint32_t address, std::uint8_t tag) {
    const std::uint32_t heap = heap_holding(rdram, address);
    if (heap == 0) return;
    const std::uint32_t block = heap_block_of(rdram, heap, address, tag);
    if (block == 0) return;

    heap_fill(rdram, block + heap_block::kHeaderSize, field(rdram, block, heap_block::kSize));
    const std::uint32_t owner_cell = field(rdram, block, heap_block::kOwnerCell);
    if (owner_cell != 0) write_u32(rdram, owner_cell, 0);
    const std::uint32_t next = field(rdram, block, heap_block::kNext);
    if (next != 0 && is_free(rdram, next)) absorb_next(rdram, heap, block);
    write_u32(rdram, block + heap_block::kOwnerCell, 0);
    write_u8(rdram, block + heap_block::kUsed, 0);
    write_u8(rdram, block + heap_block::kTag, kHeapTagData);
    write_u8(rdram, block + heap_block::kRefCount, 0);
    const std::uint32_t previous = field(rdram, block, heap_block::kPrevious);
    if (previous != 0 && is_free(rdram, previous)) absorb_next(rdram, heap, previous);
}

void heap_fill(std::uint8_t* rdram, std::uint32_t address, std::uint32_t bytes) {
    const std::uint32_t words = bytes / 4;
    if (words == 0) return;
    if (in_ram(address, 4) && words <= (runtime::kGuestRamEnd - address) / 4) {
        for (std::uint32_t i = 0; i < words; ++i) write_u32(rdram, address + 4 * i, kHeapFillPattern);
        return;
    }
    for (std::uint32_t i = 0; i < words; ++i) {
        if (in_ram(address + 4 * i, 4)) write_u32(rdram, address + 4 * i, kHeapFillPattern);
    }
}

}  // namespace game
