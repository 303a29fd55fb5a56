#pragma once
// A model of the game heap on native structures: the same blocks, handle tables and fill as
// the guest heap, kept in host vectors. The tests run seeded operation sequences on both and
// compare them after every step; the heap benchmark times both on the same sequence.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace core_services_test {

class HeapModel {
public:
    struct Block {
        std::uint32_t header;
        std::uint32_t size;
        bool used;
        std::uint32_t owner;
        std::uint8_t tag;
        std::uint8_t references;
        bool operator==(const Block&) const = default;
    };
    struct Table {
        std::uint32_t cells;  // guest address of the cell array, 0 = none
        std::vector<std::uint32_t> values;
    };

    // A heap record at `heap` ending at `end`, formatted with its first table of `first_cells`.
    HeapModel(std::uint32_t heap, std::uint32_t end, std::uint32_t first_cells, std::uint32_t later_cells);

    std::uint32_t alloc(std::uint32_t size) { return take_first_fit(size, 0, 0); }
    std::uint32_t alloc_top(std::uint32_t size);
    std::uint32_t alloc_handle(std::uint32_t size);
    void free(std::uint32_t address, std::uint8_t tag = 0);
    void reference(std::uint32_t address, bool lower);
    std::uint32_t block_size(std::uint32_t address) const;
    std::uint32_t take_first_fit(std::uint32_t size, std::uint32_t owner, std::uint8_t tag);
    // A block cut down or grown in place (the address may be a handle cell); growth only into a
    // free block after it.
    void resize(std::uint32_t address, std::uint32_t size);
    // A block with an owner cell moved into the first free block below it that holds it, or into
    // the free block right below it; false when it stays.
    bool move_down(std::uint32_t address);
    // Every temporary block (in use, no owner, tag or references) freed, then every relocatable
    // block (in use, owned, no references) moved down, walking up once.
    void sweep_compact();
    // The reference count of the block whose header is at `header`, set directly.
    void set_references(std::uint32_t header, std::uint8_t count);

    const std::vector<Block>& blocks() const { return blocks_; }
    const std::vector<Table>& tables() const { return tables_; }
    // The value of the cell at `address`, when it is one.
    std::optional<std::uint32_t> cell(std::uint32_t address) const;
    // Words the last free filled with the pattern (for checks right after it).
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& last_fill() const { return last_fill_; }

private:
    std::size_t index_holding(std::uint32_t address, std::uint8_t tag) const;
    std::uint32_t resolve(std::uint32_t address) const;
    void set_cell(std::uint32_t address, std::uint32_t value);
    void fill(std::uint32_t address, std::uint32_t bytes);
    bool allocate_cells(Table& table, std::uint32_t count);
    bool move_block(std::size_t i);

    std::uint32_t heap_;
    std::uint32_t end_;
    std::uint32_t later_cells_;
    std::vector<Block> blocks_;
    std::vector<Table> tables_;
    std::vector<std::uint32_t> memory_;  // the heap's words, for the fill pattern
    std::vector<std::pair<std::uint32_t, std::uint32_t>> last_fill_;
};

// One step of a seeded sequence. `pick` chooses among the live allocations at run time.
struct HeapOperation {
    enum Kind { Alloc, AllocTop, AllocHandle, Free, FreeByHandle, RaiseReference, LowerReference, BlockSize };
    Kind kind;
    std::uint32_t size;
    std::uint32_t pick;
};

std::vector<HeapOperation> seeded_heap_operations(std::uint32_t seed, std::size_t count);

// The blocks of the guest heap record `heap`, first to last, as the model lists them.
std::vector<HeapModel::Block> guest_heap_blocks(const std::uint8_t* rdram, std::uint32_t heap);
// Tiling, alignment, magic, back links, no free neighbours, the heap's last block and end.
void expect_heap_invariants(const std::uint8_t* rdram, std::uint32_t heap);
// Each word of a block's data holds `key` and the word's index, so a move or trim that loses or
// shifts a byte shows; the check asserts the first `bytes` are still so.
void sign_heap_data(std::uint8_t* rdram, std::uint32_t data, std::uint32_t bytes, std::uint32_t key);
void expect_heap_data_signed(const std::uint8_t* rdram, std::uint32_t data, std::uint32_t bytes, std::uint32_t key);
// A walk's standard output held exactly one HEAP_FATAL record, naming the bad link.
void expect_one_bad_link_record(const std::string& output, std::uint32_t heap, std::uint32_t from, std::uint32_t link);

}  // namespace core_services_test
