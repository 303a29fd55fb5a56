// The decoding loop waits on one table lookup per code; reading the guest's two-word entries
// there meant an address translation, two field extractions and a bounds check on the path
// from one code to the next. The tables do not change while a block is decoded (the output
// is kept out of the work area), so they are copied once, before the loop, into a form the
// loop can index directly. The copy refuses exactly what the loop refused when it met it:
// such entries become invalid entries, which fail the stream only if a code reaches them.
#include "game/system/decoders/inflate_table_view.h"

#include "game/system/decoders/inflate_state.h"
#include "runtime/base/guest_word_pair.h"

namespace game {

namespace {

// Indices of a link must fit an entry's 16-bit value.
constexpr std::uint32_t kMostEntries = 0x10000u;

constexpr std::uint32_t make_entry(std::uint32_t kind, std::uint32_t bits, std::uint32_t value) {
    return bits | kind << 8 | value << 16;
}

constexpr std::uint32_t kInvalidEntry = make_entry(kInflateEntryInvalid, 0, 0);

}  // namespace

void InflateTableView::copy(const std::uint8_t* rdram, const InflateWorkBounds& work, std::uint32_t table,
                            std::uint32_t lookup_bits) {
    root_bits_ = lookup_bits;
    wide_bits_ = lookup_bits;
    wide_.clear();
    entries_.assign(std::size_t{1} << lookup_bits, kInvalidEntry);
    pending_.clear();
    pending_.push_back({table, lookup_bits, 0});
    // Sub-tables are appended as their links are met and copied in the same pass.
    for (std::size_t next = 0; next < pending_.size(); ++next) {
        const Pending one = pending_[next];
        const std::uint32_t count = 1u << one.bits;
        for (std::uint32_t i = 0; i < count; ++i) {
            // The same bound the loop held each lookup to: the table's start and every entry
            // up to this one in the work area.
            if (!work.holds(one.guest, (i + 1) * kInflateEntryBytes)) break;
            // Copying a link may grow the copy; index it only afterwards.
            const std::uint32_t entry = copy_entry(rdram, one.guest + i * kInflateEntryBytes);
            entries_[one.first + i] = entry;
        }
    }
}

std::uint32_t InflateTableView::copy_entry(const std::uint8_t* rdram, std::uint32_t address) {
    const runtime::GuestWordPair words = runtime::mem_u32_pair(rdram, address);
    const std::uint32_t kind = words.first >> 24;
    const std::uint32_t bits = (words.first >> 16) & 0xFFu;
    if (bits > kInflateMaxCodeBits) return kInvalidEntry;
    if (kind <= kInflateEntryLinkBase) return make_entry(kind, bits, words.second >> 16);

    const std::uint32_t sub_bits = kind - kInflateEntryLinkBase;
    if (kind == kInflateEntryInvalid || sub_bits > kInflateMaxCodeBits) return kInvalidEntry;
    const auto first = static_cast<std::uint32_t>(entries_.size());
    if (first + (1u << sub_bits) > kMostEntries) return kInvalidEntry;
    entries_.resize(first + (std::size_t{1} << sub_bits), kInvalidEntry);
    pending_.push_back({words.second, sub_bits, first});
    return make_entry(kind, bits, first);
}

void InflateTableView::widen(std::uint32_t wide_bits, const std::array<std::uint32_t, 17>& sub_masks) {
    if (wide_bits <= root_bits_) return;
    wide_bits_ = wide_bits;
    wide_.resize(std::size_t{1} << wide_bits);
    // Most slots repeat a first-level entry that is no link; only the links need resolving.
    const std::uint32_t root_mask = sub_masks[root_bits_];
    for (std::uint32_t index = 0; index < wide_.size(); ++index) {
        const std::uint32_t first = entries_[index & root_mask];
        wide_[index] = inflate_view::kind(first) > kInflateEntryLinkBase ? resolve(index, sub_masks) : first;
    }
}

std::uint32_t InflateTableView::resolve(std::uint32_t index, const std::array<std::uint32_t, 17>& sub_masks) const {
    const std::uint32_t first = entries_[index & sub_masks[root_bits_]];
    std::uint32_t entry = first;
    std::uint32_t used = 0;  // bits of the links followed so far
    while (inflate_view::kind(entry) > kInflateEntryLinkBase) {
        // Links that use no bits are left to the loop, which refuses them at the end of
        // their chain; every link resolved here uses a bit, so this ends within wide_bits.
        if (inflate_view::kind(entry) == kInflateEntryInvalid || inflate_view::bits(entry) == 0) return first;
        used += inflate_view::bits(entry);
        const std::uint32_t sub_bits = inflate_view::kind(entry) - kInflateEntryLinkBase;
        if (used + sub_bits > wide_bits_) return first;
        entry = entries_[inflate_view::value(entry) + ((index >> used) & sub_masks[sub_bits])];
    }
    const std::uint32_t total = used + inflate_view::bits(entry);
    if (total > kInflateMaxCodeBits) return first;
    return make_entry(inflate_view::kind(entry), total, inflate_view::value(entry));
}

}  // namespace game
