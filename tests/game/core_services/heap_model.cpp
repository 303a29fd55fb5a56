// The heap model follows the heap's rules in the plainest way: a vector of blocks in address
// order, first fit from the front, last fit from the back, splits that leave at least a
// header and 32 bytes, merges with free neighbours on every free.
#include "tests/game/core_services/heap_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/core_services/heap.h"
#include "runtime/base/guest_calling_convention.h"

namespace core_services_test {

namespace {

// Keeps a host-side picture of a guest heap so that the real heap's results can be compared with
// ones worked out separately. HeapModel holds the blocks in address order, the tables of handle
// cells with their values, and the words that freeing fills. Allocation goes through
// take_first_fit or alloc_top, and a successful move ends in free, which merges free neighbours.
// The functions after the class supply seeded operations, read the real heap's block chain from
// guest memory and check its structure, its contents and its error output.
constexpr std::uint32_t kHeader = 32;
// Written by fill over freed data and over headers that a merge absorbs.
constexpr std::uint32_t kFill = 0x7FFF0BADu;

// Rounds up to a multiple of 32: 1 gives 32, 33 gives 64 and 0 stays 0. The sum is 64 bits wide so
// that a size near the 32-bit limit does not wrap: 0xFFFFFFFF becomes 0x100000000, which no block
// can hold, instead of 0.
std::uint64_t rounded(std::uint32_t size) { return (std::uint64_t{size} + 31u) & ~31ull; }

}  // namespace

HeapModel::HeapModel(std::uint32_t heap, std::uint32_t end, std::uint32_t first_cells, std::uint32_t later_cells)
    : heap_(heap), end_(end), later_cells_(later_cells), memory_((end - heap) / 4, 0) {
    // The first header is the first multiple of 32 at least 0x24 bytes past heap, because 0x43 is
    // 0x24 + 31. A heap at 0x1000 gets its first header at 0x1040.
    const std::uint32_t first = (heap + 0x43u) & ~31u;
    blocks_.push_back({first, end - first - kHeader, false, 0, 0, 0});
    // The first table exists even without cells; alloc_handle then tries to give it later_cells_
    // cells on first use.
    tables_.push_back({0, {}});
    if (first_cells > 0) allocate_cells(tables_[0], first_cells);
}

bool HeapModel::allocate_cells(Table& table, std::uint32_t count) {
    // The cells lie in a block of the heap itself. Tag 1 keeps that block apart from ordinary
    // data, so sweep_compact never frees it.
    const std::uint32_t cells = take_first_fit(count * 4, 0, 1);
    table.cells = cells;
    table.values.assign(cells != 0 ? count : 0, 0);
    return cells != 0;
}

std::uint32_t HeapModel::take_first_fit(std::uint32_t size, std::uint32_t owner, std::uint8_t tag) {
    const std::uint64_t wanted = rounded(size);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (b.used || b.size < wanted) continue;
        const auto r = static_cast<std::uint32_t>(wanted);
        // A split needs 64 bytes over, 32 for the new header and 32 for data. A request for 100
        // rounds to 128: a free block of 160 is taken whole, while one of 192 leaves a free block
        // of 32.
        if (b.size - r >= 64) {
            const Block rest{b.header + kHeader + r, b.size - r - kHeader, false, 0, 0, 0};
            b.size = r;
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        // Looked up again because the insert may have moved the vector's storage, leaving b
        // dangling.
        Block& taken = blocks_[i];
        taken.used = true;
        taken.owner = owner;
        taken.tag = tag;
        return taken.header + kHeader;
    }
    return 0;
}

std::uint32_t HeapModel::alloc_top(std::uint32_t size) {
    const std::uint64_t wanted = rounded(size);
    for (std::size_t i = blocks_.size(); i-- > 0;) {
        Block& b = blocks_[i];
        if (b.used || b.size < wanted) continue;
        const auto r = static_cast<std::uint32_t>(wanted);
        if (b.size - r < 64) {
            b.used = true;
            b.owner = 0;
            b.tag = 0;
            return b.header + kHeader;
        }
        // The new block ends where the old one did. With a header at 0x1000, size 0x200 and r
        // 0x40, the top header lies at 0x11C0, and the lower block shrinks to 0x1A0, which also
        // ends at 0x11C0.
        const Block top{b.header + b.size - r, r, true, 0, 0, 0};
        b.size = b.size - r - kHeader;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, top);
        return top.header + kHeader;
    }
    return 0;
}

// A handle is the address of a cell that holds the data's address, and a cell with value 0 is
// free. The cell is found first, adding a table if all are full, because the data block records it
// as owner. If the data does not fit, the cell keeps 0 and stays free, but a table added on the
// way remains.
std::uint32_t HeapModel::alloc_handle(std::uint32_t size) {
    if (tables_[0].cells == 0 && !allocate_cells(tables_[0], later_cells_)) return 0;
    std::uint32_t cell = 0;
    for (std::size_t t = 0; cell == 0; ++t) {
        if (t == tables_.size()) {
            if (later_cells_ == 0) return 0;
            // Stands for the 12-byte table record, which takes a block of its own ahead of the
            // cells, so the later block addresses depend on it.
            if (take_first_fit(12, 0, 1) == 0) return 0;
            tables_.push_back({0, {}});
            if (!allocate_cells(tables_.back(), later_cells_)) return 0;
        }
        const Table& table = tables_[t];
        for (std::size_t i = 0; i < table.values.size(); ++i) {
            if (table.values[i] == 0) {
                cell = table.cells + 4 * static_cast<std::uint32_t>(i);
                break;
            }
        }
    }
    const std::uint32_t data = take_first_fit(size, cell, 0);
    set_cell(cell, data);
    return data != 0 ? cell : 0;
}

// An empty result means the address is no cell, whereas 0 means a cell that is free. resolve
// depends on the difference: an ordinary address passes through unchanged, and a free cell gives
// 0, which lies in no block.
std::optional<std::uint32_t> HeapModel::cell(std::uint32_t address) const {
    for (const Table& table : tables_) {
        if (table.cells == 0) break;
        if (address >= table.cells && address < table.cells + 4 * table.values.size()) {
            return table.values[(address - table.cells) / 4];
        }
    }
    return std::nullopt;
}

void HeapModel::set_cell(std::uint32_t address, std::uint32_t value) {
    for (Table& table : tables_) {
        if (address >= table.cells && address < table.cells + 4 * table.values.size()) {
            table.values[(address - table.cells) / 4] = value;
            return;
        }
    }
}

std::uint32_t HeapModel::resolve(std::uint32_t address) const { return cell(address).value_or(address); }

// Accepts a cell or an address anywhere in a block, header included, and returns blocks_.size()
// when nothing matches. The last block has no upper limit here, so callers check the address
// against end_ first. Free blocks carry tag 0 and can be found too.
std::size_t HeapModel::index_holding(std::uint32_t address, std::uint8_t tag) const {
    address = resolve(address);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& b = blocks_[i];
        const bool last = i + 1 == blocks_.size();
        if (b.tag == tag && b.header <= address && (last || address < blocks_[i + 1].header)) return i;
    }
    return blocks_.size();
}

void HeapModel::fill(std::uint32_t address, std::uint32_t bytes) {
    last_fill_.emplace_back(address, bytes);
    const std::uint32_t first = (address - heap_) / 4;
    std::fill(memory_.begin() + first, memory_.begin() + first + bytes / 4, kFill);
}

void HeapModel::free(std::uint32_t address, std::uint8_t tag) {
    // Cleared even when the call turns out to do nothing, so last_fill_ describes the latest free
    // alone.
    last_fill_.clear();
    if (address < blocks_.front().header || address >= end_) return;
    std::size_t i = index_holding(address, tag);
    if (i == blocks_.size()) return;
    // Runs before the sizes grow, so only this block's own data is filled here. The merges below
    // add the headers they absorb.
    fill(blocks_[i].header + kHeader, blocks_[i].size);
    if (blocks_[i].owner != 0) set_cell(blocks_[i].owner, 0);
    if (i + 1 < blocks_.size() && !blocks_[i + 1].used) {
        fill(blocks_[i + 1].header, kHeader);
        // The absorbed header becomes data as well. With free neighbours of 64 and 32 around a
        // block of 96, the block first grows to 96 + 32 + 32 = 160, and the one before it then to
        // 64 + 32 + 160 = 256.
        blocks_[i].size += kHeader + blocks_[i + 1].size;
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    blocks_[i] = {blocks_[i].header, blocks_[i].size, false, 0, 0, 0};
    if (i > 0 && !blocks_[i - 1].used) {
        fill(blocks_[i].header, kHeader);
        blocks_[i - 1].size += kHeader + blocks_[i].size;
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HeapModel::reference(std::uint32_t address, bool lower) {
    if (address < blocks_.front().header || address >= end_) return;
    const std::size_t i = index_holding(address, 0);
    // Blocks owned by a cell are left alone; for the others the count stops at 0 and at 255
    // instead of wrapping.
    if (i == blocks_.size() || blocks_[i].owner != 0) return;
    std::uint8_t& count = blocks_[i].references;
    if (lower && count != 0) --count;
    if (!lower && count != 255) ++count;
}

std::uint32_t HeapModel::block_size(std::uint32_t address) const {
    if (address < blocks_.front().header || address >= end_) return 0;
    const std::size_t i = index_holding(address, 0);
    return i == blocks_.size() ? 0 : blocks_[i].size;
}

// Resizes in place or not at all: the block never moves, and growth can use only a free block
// directly after it. A size of 0 changes nothing.
void HeapModel::resize(std::uint32_t address, std::uint32_t size) {
    if (address < blocks_.front().header || address >= end_) return;
    const std::size_t i = index_holding(address, 0);
    if (i == blocks_.size()) return;
    const std::uint64_t wanted = rounded(size);
    if (wanted == 0) return;
    Block& b = blocks_[i];
    const bool next_free = i + 1 < blocks_.size() && !blocks_[i + 1].used;
    const std::uint64_t s = b.size;
    if (s >= wanted) {
        const auto n = static_cast<std::uint32_t>(wanted);
        if (next_free) {
            // The next block's header just moves down, so no extra header is needed and any
            // difference of 32 or more counts. Shrinking 128 to 64 before a free block of 96 makes
            // that block 64 + 96 = 160.
            if (s - n < 32) return;
            blocks_[i + 1] = {b.header + kHeader + n, b.size - n + blocks_[i + 1].size, false, 0, 0, 0};
        } else {
            if (s - n < 64) return;
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           Block{b.header + kHeader + n, b.size - n - kHeader, false, 0, 0, 0});
        }
        // Goes through the index because the insert above may have left b dangling.
        blocks_[i].size = n;
        return;
    }
    if (!next_free) return;
    // The next block's header counts as room too. Growing 64 to 128 before a free block of 256
    // gives 352 in all and leaves 224, of which 192 is data after the new header. A remainder
    // under 64 cannot form a block and goes to the grown one.
    const std::uint64_t room = s + kHeader + blocks_[i + 1].size;
    if (room < wanted) return;
    if (room - wanted < 64) {
        b.size = static_cast<std::uint32_t>(room);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return;
    }
    const auto n = static_cast<std::uint32_t>(wanted);
    blocks_[i + 1] = {b.header + kHeader + n, static_cast<std::uint32_t>(room - wanted - kHeader), false, 0, 0, 0};
    b.size = n;
}

// Moves a block to the lowest free block that can hold it. The free block directly before it will
// do even if smaller, since the two together have the room. The caller checks that the block has
// an owner cell, which is pointed at the new data.
bool HeapModel::move_block(std::size_t i) {
    const Block moved = blocks_[i];
    if (moved.size == 0) return false;
    std::size_t f = 0;
    for (; f < i; ++f) {
        if (!blocks_[f].used && (blocks_[f].size >= moved.size || (f + 1 == i && blocks_[f].size != 0))) break;
    }
    if (f == i) return false;
    const std::uint32_t old_size = blocks_[f].size;
    blocks_[f] = {blocks_[f].header, old_size, true, moved.owner, moved.tag, moved.references};
    set_cell(moved.owner, blocks_[f].header + kHeader);
    const std::uint32_t rest = blocks_[f].header + kHeader + moved.size;
    // A free block of 64 before a moved block of 160 becomes 160 in use followed by 64 to free;
    // the two headers and both sizes still add up to the same span.
    if (f + 1 == i && old_size < moved.size) {
        // The pair's room: the moved data low, the rest a block of its own that is freed.
        blocks_[f].size = moved.size;
        blocks_[i] = {rest, old_size, true, 0, 0, 0};
        free(rest + kHeader);
        return true;
    }
    if (old_size - moved.size >= 64) {
        blocks_[f].size = moved.size;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(f) + 1,
                       Block{rest, old_size - moved.size - kHeader, false, 0, 0, 0});
        // The inserted remainder pushed the moved block's old place up by one.
        ++i;
    }
    // The old place loses its owner before it is freed; otherwise free would set the cell just
    // updated back to 0.
    blocks_[i] = {moved.header, moved.size, true, 0, 0, 0};
    free(moved.header + kHeader);
    return true;
}

bool HeapModel::move_down(std::uint32_t address) {
    if (address < blocks_.front().header || address >= end_) return false;
    const std::size_t i = index_holding(address, 0);
    if (i == blocks_.size() || blocks_[i].owner == 0) return false;
    return move_block(i);
}

void HeapModel::set_references(std::uint32_t header, std::uint8_t count) {
    for (Block& b : blocks_) {
        if (b.header == header) b.references = count;
    }
}

void HeapModel::sweep_compact() {
    // The search starts again after each free, because free can erase blocks and so invalidates
    // the loop over them.
    for (bool freed = true; freed;) {
        freed = false;
        for (const Block& b : blocks_) {
            if (b.used && b.owner == 0 && b.tag == 0 && b.references == 0 && b.size != 0) {
                free(b.header + kHeader);
                freed = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < blocks_.size();) {
        const Block& b = blocks_[i];
        // Kept as an address, since a move shifts the indices. The old place may also have merged
        // with the next block, so the resume point is the last header not above this address.
        const std::uint32_t next = i + 1 < blocks_.size() ? blocks_[i + 1].header : 0;
        if (!(b.used && b.owner != 0 && b.references == 0) || !move_block(i)) {
            ++i;
            continue;
        }
        if (next == 0) break;
        // On at the block that now holds the address the next block had.
        i = 0;
        while (i + 1 < blocks_.size() && blocks_[i + 1].header <= next) ++i;
    }
}

// Each operation depends only on the seed and its position, so a shorter count gives the beginning
// of a longer sequence.
std::vector<HeapOperation> seeded_heap_operations(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::vector<HeapOperation> operations;
    operations.reserve(count);
    auto size = [&random]() -> std::uint32_t {
        const std::uint32_t choice = random() % 100;
        if (choice < 50) return random() % 129;
        if (choice < 90) return random() % 2049;
        return random() % 40000;
    };
    // Allocations and frees balance around a few hundred blocks in use, as in a running game;
    // now and then a burst of allocations runs the heap toward exhaustion.
    constexpr int kTypicalLive = 400;
    int live = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Operations 30000 to 34999 form the first burst, and another follows every 35000
        // operations.
        const bool burst = (i / 5000) % 7 == 6;
        // At 400 live blocks the chance of allocating is 50 percent; at 480 it falls to 40, and
        // the limits of 20 and 80 are reached at 640 and 160.
        const int allocate_percent = burst ? 85 : std::clamp(50 + (kTypicalLive - live) / 8, 20, 80);
        const std::uint32_t pick = static_cast<std::uint32_t>(random());
        const std::uint32_t roll = random() % 100;
        HeapOperation op{HeapOperation::Alloc, 0, pick};
        if (roll < static_cast<std::uint32_t>(allocate_percent)) {
            const std::uint32_t kind = random() % 10;
            op = {kind < 7   ? HeapOperation::Alloc
                  : kind < 8 ? HeapOperation::AllocTop
                             : HeapOperation::AllocHandle,
                  size(), pick};
            // An estimate, as it counts requests whether or not the heap can satisfy them.
            ++live;
        } else {
            const std::uint32_t kind = random() % 100;
            if (kind < 75) {
                op.kind = HeapOperation::Free;
            } else if (kind < 82) {
                op.kind = HeapOperation::FreeByHandle;
            } else if (kind < 90) {
                op.kind = HeapOperation::RaiseReference;
            } else if (kind < 96) {
                op.kind = HeapOperation::LowerReference;
            } else {
                op.kind = HeapOperation::BlockSize;
            }
            if (kind < 82 && live > 0) --live;
        }
        operations.push_back(op);
    }
    return operations;
}

std::vector<HeapModel::Block> guest_heap_blocks(const std::uint8_t* rdram, std::uint32_t heap) {
    namespace hb = game::heap_block;
    std::vector<HeapModel::Block> blocks;
    for (std::uint32_t b = runtime::mem_u32(rdram, heap + game::heap_record::kFirstBlock); b != 0;
         b = runtime::mem_u32(rdram, b + hb::kNext)) {
        blocks.push_back({b, runtime::mem_u32(rdram, b + hb::kSize), runtime::mem_u8(rdram, b + hb::kUsed) != 0,
                          runtime::mem_u32(rdram, b + hb::kOwnerCell), runtime::mem_u8(rdram, b + hb::kTag),
                          runtime::mem_u8(rdram, b + hb::kRefCount)});
        // Ends the walk if damaged links form a circle.
        if (blocks.size() > 100000) break;
    }
    return blocks;
}

// Tiling, alignment, magic, back links, no free neighbours, the heap's last block and end.
void expect_heap_invariants(const std::uint8_t* rdram, std::uint32_t heap) {
    const std::vector<HeapModel::Block> blocks = guest_heap_blocks(rdram, heap);
    ASSERT_FALSE(blocks.empty());
    // The first block must therefore have a back link of 0.
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const HeapModel::Block& b = blocks[i];
        ASSERT_EQ(b.header % 32, 0u) << std::hex << b.header;
        ASSERT_EQ(b.size % 32, 0u) << std::hex << b.header;
        ASSERT_EQ(runtime::mem_u32(rdram, b.header + game::heap_block::kMagic), game::kHeapMagic);
        ASSERT_EQ(runtime::mem_u32(rdram, b.header + game::heap_block::kPrevious), previous);
        if (i + 1 < blocks.size()) {
            ASSERT_EQ(b.header + 32 + b.size, blocks[i + 1].header) << "blocks tile the heap";
            ASSERT_FALSE(!b.used && !blocks[i + 1].used) << "two free neighbours at " << std::hex << b.header;
        } else {
            ASSERT_EQ(b.header + 32 + b.size, runtime::mem_u32(rdram, heap + game::heap_record::kEnd));
            ASSERT_EQ(runtime::mem_u32(rdram, heap + game::heap_record::kLastBlock), b.header);
        }
        previous = b.header;
    }
}

void sign_heap_data(std::uint8_t* rdram, std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
    // Each word holds the key in its upper half and its index in the lower, so word 3 under key 5
    // is 0x00050003. Data that was mixed up or shifted by a move shows up as a wrong word. Up to
    // 65536 words the index stays clear of the key, and a tail of fewer than 4 bytes is not
    // signed.
    for (std::uint32_t w = 0; w + 4 <= bytes; w += 4) runtime::write_u32(rdram, data + w, key << 16 | w / 4);
}

void expect_heap_data_signed(const std::uint8_t* rdram, std::uint32_t data, std::uint32_t bytes, std::uint32_t key) {
    for (std::uint32_t w = 0; w + 4 <= bytes; w += 4) {
        ASSERT_EQ(runtime::mem_u32(rdram, data + w), key << 16 | w / 4) << "key " << key << " word " << w / 4;
    }
}

void expect_one_bad_link_record(const std::string& output, std::uint32_t heap, std::uint32_t from, std::uint32_t link) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "HEAP_FATAL: heap 0x%08X: block 0x%08X links to 0x%08X", heap, from, link);
    EXPECT_NE(output.find(expected), std::string::npos) << output;
    // Searches again just past the first match, so a second record fails. If there is no record at
    // all, npos + 1 wraps to 0 and this check passes, but the one above has already failed.
    EXPECT_EQ(output.find("HEAP_FATAL", output.find("HEAP_FATAL") + 1), std::string::npos) << "one record: " << output;
}

}  // namespace core_services_test
