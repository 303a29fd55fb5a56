#pragma once
// A host copy of one decoding table and the sub-tables it links to, made when a block's
// decoding starts. Each guest entry (two words) becomes one 32-bit entry, and each link the
// index of a sub-table in the same copy. Every entry is checked against the work area as it
// is copied, so the decoding loop looks a code up with one indexed load and no further check.
#include <array>
#include <cstdint>
#include <vector>

#include "game/system/decoders/inflate_work_area.h"

namespace game {

// One entry of the copy: bits 0-7 the stream bits the entry uses, bits 8-15 its kind (as in
// the guest entry), bits 16-31 its value, or for a link the index of its sub-table.
namespace inflate_view {
inline std::uint32_t bits(std::uint32_t entry) { return entry & 0xFFu; }
inline std::uint32_t kind(std::uint32_t entry) { return (entry >> 8) & 0xFFu; }
inline std::uint32_t value(std::uint32_t entry) { return entry >> 16; }
}  // namespace inflate_view

class InflateTableView {
public:
    // Copies the table of 2^lookup_bits entries (lookup_bits at most 16) at guest `table` and
    // the sub-tables its links reach. An entry the decoder must refuse becomes the invalid
    // entry: one that does not lie in the work area (with the sub-table's start), one that
    // uses more than 16 bits, a link wider than 16 bits, or a link whose sub-table would take
    // the copy past the indices an entry can hold. Links only ever point further into the
    // copy, so following them always ends.
    void copy(const std::uint8_t* rdram, const InflateWorkBounds& work, std::uint32_t table, std::uint32_t lookup_bits);

    // A first level `wide_bits` wide (the table's own width when that is wider) for a loop
    // that always has that many bits at hand: a slot whose code resolves through links
    // within those bits holds the code's entry, using all the bits of the links on the way;
    // any other slot holds the table's own first-level entry. `sub_masks[n]` picks an index
    // of a table of 2^n entries from the stream bits, as the decoder picks it.
    void widen(std::uint32_t wide_bits, const std::array<std::uint32_t, 17>& sub_masks);

    const std::uint32_t* entries() const { return entries_.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const std::uint32_t* wide() const { return wide_.empty() ? entries_.data() : wide_.data(); }
    std::uint32_t wide_bits() const { return wide_bits_; }

private:
    struct Pending {
        std::uint32_t guest;  // guest address of the table's first entry
        std::uint32_t bits;   // the table holds 2^bits entries
        std::uint32_t first;  // index of its first entry in the copy
    };

    std::uint32_t copy_entry(const std::uint8_t* rdram, std::uint32_t address);
    std::uint32_t resolve(std::uint32_t index, const std::array<std::uint32_t, 17>& sub_masks) const;

    std::uint32_t root_bits_ = 0;
    std::uint32_t wide_bits_ = 0;
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint32_t> wide_;
    std::vector<Pending> pending_;
};

}  // namespace game
