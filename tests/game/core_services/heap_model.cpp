// The heap model follows the heap's rules in the plainest way: a vector of blocks in address
// order, first fit from the front, last fit from the back, splits that leave at least a
// header and 32 bytes, merges with free neighbours on every free.
#include "tests/game/core_services/heap_model.h"

#include <algorithm>

namespace core_services_test {

namespace {

constexpr std::uint32_t kHeader = 32;
constexpr std::uint32_t kFill = 0x7FFF0BADu;

std::uint64_t rounded(std::uint32_t size) { return (std::uint64_t{size} + 31u) & ~31ull; }

}  // namespace

HeapModel::HeapModel(std::uint32_t heap, std::uint32_t end, std::uint32_t first_cells, std::uint32_t later_cells)
    : heap_(heap), end_(end), later_cells_(later_cells), memory_((end - heap) / 4, 0) {
    const std::uint32_t first = (heap + 0x43u) & ~31u;
    blocks_.push_back({first, end - first - kHeader, false, 0, 0, 0});
    tables_.push_back({0, {}});
    if (first_cells > 0) allocate_cells(tables_[0], first_cells);
}

bool HeapModel::allocate_cells(Table& table, std::uint32_t count) {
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
        if (b.size - r >= 64) {
            const Block rest{b.header + kHeader + r, b.size - r - kHeader, false, 0, 0, 0};
            b.size = r;
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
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
        const Block top{b.header + b.size - r, r, true, 0, 0, 0};
        b.size = b.size - r - kHeader;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, top);
        return top.header + kHeader;
    }
    return 0;
}

std::uint32_t HeapModel::alloc_handle(std::uint32_t size) {
    if (tables_[0].cells == 0 && !allocate_cells(tables_[0], later_cells_)) return 0;
    std::uint32_t cell = 0;
    for (std::size_t t = 0; cell == 0; ++t) {
        if (t == tables_.size()) {
            if (later_cells_ == 0) return 0;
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
    last_fill_.clear();
    if (address < blocks_.front().header || address >= end_) return;
    std::size_t i = index_holding(address, tag);
    if (i == blocks_.size()) return;
    fill(blocks_[i].header + kHeader, blocks_[i].size);
    if (blocks_[i].owner != 0) set_cell(blocks_[i].owner, 0);
    if (i + 1 < blocks_.size() && !blocks_[i + 1].used) {
        fill(blocks_[i + 1].header, kHeader);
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
        const bool burst = (i / 5000) % 7 == 6;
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

}  // namespace core_services_test
