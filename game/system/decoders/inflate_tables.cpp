// Lookup tables for canonical Huffman codes. The first level is indexed by `lookup_bits`
// stream bits; codes longer than that continue in sub-tables reached through link entries,
// each sub-table as small as the codes below it allow. Codes are filled in order of
// increasing length, with the code value bit-reversed because the stream is read from bit 0.
// An incomplete code (one with unused bit patterns) gets invalid entries in the gaps.
#include "game/system/decoders/inflate_tables.h"

#include <array>
#include <optional>

#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_work_area.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kMaxCodes = 288;
constexpr std::uint32_t kMaxBits = kInflateMaxCodeBits;

struct Entry {
    std::uint8_t kind;
    std::uint8_t bits;
    std::uint32_t value;  // halfword value, or a sub-table's guest address for links
    bool link;
};

void write_entry(std::uint8_t* rdram, std::uint32_t address, const Entry& entry) {
    runtime::write_u32(rdram, address,
                       static_cast<std::uint32_t>(entry.kind) << 24 | static_cast<std::uint32_t>(entry.bits) << 16);
    runtime::write_u32(rdram, address + 4, entry.link ? entry.value : entry.value << 16);
}

// Length counts; false when a length is beyond what the tables can hold.
bool count_lengths(const std::uint8_t* rdram, const InflateTableRequest& request,
                   std::array<std::uint32_t, kMaxCodes>& lengths, std::array<std::uint32_t, kMaxBits + 1>& counts) {
    counts.fill(0);
    for (std::uint32_t i = 0; i < request.count; ++i) {
        lengths[i] = runtime::mem_u32(rdram, request.lengths + 4 * i);
        if (lengths[i] > kMaxBits) return false;
        ++counts[lengths[i]];
    }
    return true;
}

Entry entry_for_value(const std::uint8_t* rdram, const InflateTableRequest& request, std::uint32_t value,
                      std::uint8_t bits) {
    if (value < request.plain_count) {
        std::uint8_t kind = value < 256 ? kInflateEntryLiteral : kInflateEntryEndOfBlock;
        return {kind, bits, value & 0xFFFFu, false};
    }
    std::uint32_t index = value - request.plain_count;
    auto kind = static_cast<std::uint8_t>(runtime::mem_u16(rdram, request.extras + 2 * index));
    return {kind, bits, runtime::mem_u16(rdram, request.bases + 2 * index), false};
}

// First-level width, kept between the shortest and the longest code.
std::uint32_t clamp_root_bits(std::uint32_t wanted, std::uint32_t shortest, std::uint32_t longest) {
    if (wanted < shortest) return shortest;
    if (wanted > longest) return longest;
    return wanted;
}

// Bit patterns the codes leave unused, or a negative count for an over-subscribed set. An
// incomplete set is padded with dummy codes of the longest length, which become invalid
// entries.
std::int32_t pad_incomplete_code(std::array<std::uint32_t, kMaxBits + 1>& counts, std::uint32_t shortest,
                                 std::uint32_t longest) {
    std::int32_t unused = 1 << shortest;
    for (std::uint32_t bits = shortest; bits < longest; ++bits, unused <<= 1) {
        unused -= static_cast<std::int32_t>(counts[bits]);
        if (unused < 0) return unused;
    }
    unused -= static_cast<std::int32_t>(counts[longest]);
    if (unused < 0) return unused;
    counts[longest] += static_cast<std::uint32_t>(unused);
    return unused;
}

// The values in order of code length (the order their codes are assigned in), also written
// to a scratch array of the work area as the guest keeps them. Returns how many there are,
// or nothing when the work area has no room.
std::optional<std::uint32_t> sort_values_by_length(std::uint8_t* rdram, const InflateTableRequest& request,
                                                   const std::array<std::uint32_t, kMaxCodes>& lengths,
                                                   const std::array<std::uint32_t, kMaxBits + 1>& counts,
                                                   std::uint32_t longest,
                                                   std::array<std::uint32_t, kMaxCodes>& by_length) {
    std::uint32_t scratch = take_inflate_work(rdram, 4 * kMaxCodes);
    if (scratch == 0) return std::nullopt;
    std::array<std::uint32_t, kMaxBits + 1> offsets{};
    for (std::uint32_t bits = 1, running = 0; bits < longest; ++bits) {
        running += counts[bits];
        offsets[bits + 1] = running;
    }
    for (std::uint32_t value = 0; value < request.count; ++value) {
        if (lengths[value] == 0) continue;
        std::uint32_t slot = offsets[lengths[value]]++;
        by_length[slot] = value;
        runtime::write_u32(rdram, scratch + 4 * slot, value);
    }
    return offsets[longest];
}

// Fills the tables code by code in order of increasing length, opening a sub-table whenever
// a code grows longer than the levels open so far, and closing levels as their codes run
// out. Codes are counted bit-reversed, because the stream is read from bit 0.
class TableFiller {
public:
    TableFiller(std::uint8_t* rdram, const InflateTableRequest& request,
                const std::array<std::uint32_t, kMaxBits + 1>& counts, std::uint32_t root_bits, std::uint32_t longest,
                const std::array<std::uint32_t, kMaxCodes>& by_length, std::uint32_t value_count)
        : rdram_(rdram),
          request_(request),
          counts_(counts),
          root_bits_(root_bits),
          longest_(longest),
          by_length_(by_length),
          value_count_(value_count),
          decoded_bits_(-static_cast<std::int32_t>(root_bits)),
          built_{kInflateOk, 0, root_bits} {}

    // False when the work area ran out; the table built so far is in result().
    bool fill(std::uint32_t shortest) {
        for (std::uint32_t bits = shortest; bits <= longest_; ++bits) {
            for (std::uint32_t left = counts_[bits]; left > 0; --left) {
                while (static_cast<std::int32_t>(bits) > decoded_bits_ + static_cast<std::int32_t>(root_bits_)) {
                    if (!open_level(bits, left)) return false;
                }
                fill_code(bits);
                advance_code(bits);
                close_finished_levels();
            }
        }
        return true;
    }

    const InflateTable& result() const { return built_; }

private:
    // The smallest table that the remaining codes fill, at most root_bits wide. `left`
    // counts the code being placed too.
    std::uint32_t sub_table_bits(std::uint32_t bits, std::uint32_t left) const {
        std::uint32_t limit = longest_ - static_cast<std::uint32_t>(decoded_bits_);
        if (limit > root_bits_) limit = root_bits_;
        std::uint32_t table_bits = bits - static_cast<std::uint32_t>(decoded_bits_);
        std::uint32_t patterns = 1u << table_bits;
        if (patterns > left) {
            patterns -= left;
            std::uint32_t count_index = bits;
            while (table_bits < limit && ++table_bits < limit) {
                patterns <<= 1;
                if (patterns <= counts_[++count_index]) break;
                patterns -= counts_[count_index];
            }
        }
        return table_bits;
    }

    // Takes the next level's table from the work area, links it behind the tables built
    // before it, and points the entry of the code prefix in the level above at it.
    bool open_level(std::uint32_t bits, std::uint32_t left) {
        ++level_;
        decoded_bits_ += static_cast<std::int32_t>(root_bits_);
        std::uint32_t table_bits = sub_table_bits(bits, left);
        table_entries_ = 1u << table_bits;

        std::uint32_t block = take_inflate_work(rdram_, (table_entries_ + 1) * kInflateEntryBytes);
        if (block == 0) {
            built_.result = kInflateNoMemory;
            return false;
        }
        table_ = block + kInflateEntryBytes;
        if (link_slot_ == 0) {
            built_.table = table_;
        } else {
            runtime::write_u32(rdram_, link_slot_, table_);
        }
        link_slot_ = block + 4;
        write_entry(rdram_, block, {0, 0, 0, true});
        level_table_[level_] = table_;

        if (level_ > 0) {
            level_code_[level_] = code_;
            Entry link{static_cast<std::uint8_t>(kInflateEntryLinkBase + table_bits),
                       static_cast<std::uint8_t>(root_bits_), table_, true};
            std::uint32_t index = code_ >> (decoded_bits_ - static_cast<std::int32_t>(root_bits_));
            write_entry(rdram_, level_table_[level_ - 1] + index * kInflateEntryBytes, link);
        }
        return true;
    }

    // The entry of the current code, in every slot of the open table whose low bits are it;
    // a padding code gets the invalid entry.
    void fill_code(std::uint32_t bits) {
        auto entry_bits = static_cast<std::uint8_t>(bits - static_cast<std::uint32_t>(decoded_bits_));
        Entry entry = next_value_ >= value_count_
                          ? Entry{kInflateEntryInvalid, entry_bits, 0, false}
                          : entry_for_value(rdram_, request_, by_length_[next_value_++], entry_bits);
        std::uint32_t step = 1u << entry_bits;
        for (std::uint32_t index = code_ >> decoded_bits_; index < table_entries_; index += step) {
            write_entry(rdram_, table_ + index * kInflateEntryBytes, entry);
        }
    }

    // Next code of this length, counted in bit-reversed order.
    void advance_code(std::uint32_t bits) {
        std::uint32_t bit = 1u << (bits - 1);
        while ((code_ & bit) != 0) {
            code_ ^= bit;
            bit >>= 1;
        }
        code_ ^= bit;
    }

    void close_finished_levels() {
        while ((code_ & ((1u << decoded_bits_) - 1)) != level_code_[level_]) {
            --level_;
            decoded_bits_ -= static_cast<std::int32_t>(root_bits_);
        }
    }

    std::uint8_t* rdram_;
    const InflateTableRequest& request_;
    const std::array<std::uint32_t, kMaxBits + 1>& counts_;
    std::uint32_t root_bits_;
    std::uint32_t longest_;
    const std::array<std::uint32_t, kMaxCodes>& by_length_;
    std::uint32_t value_count_;

    std::array<std::uint32_t, kMaxBits> level_table_{};     // first entry of each open level
    std::array<std::uint32_t, kMaxBits + 1> level_code_{};  // code prefix that opened each level
    std::int32_t level_ = -1;
    std::int32_t decoded_bits_;     // bits decoded before the open level
    std::uint32_t link_slot_ = 0;   // where the next table's address goes; 0: into the result
    std::uint32_t code_ = 0;        // the current code, bit-reversed
    std::uint32_t next_value_ = 0;  // index into by_length
    std::uint32_t table_entries_ = 0;
    std::uint32_t table_ = 0;
    InflateTable built_;
};

}  // namespace

InflateTable build_inflate_table(std::uint8_t* rdram, const InflateTableRequest& request) {
    if (request.count > kMaxCodes) return {kInflateOversubscribed, 0, 0};
    std::array<std::uint32_t, kMaxCodes> lengths{};
    std::array<std::uint32_t, kMaxBits + 1> counts{};
    if (!count_lengths(rdram, request, lengths, counts)) return {kInflateOversubscribed, 0, 0};
    // No code at all (every length zero, or no lengths): nothing to decode with.
    if (counts[0] == request.count) return {kInflateOk, 0, 0};

    std::uint32_t shortest = 1;
    while (counts[shortest] == 0) ++shortest;
    std::uint32_t longest = kMaxBits;
    while (counts[longest] == 0) --longest;
    const std::uint32_t root_bits = clamp_root_bits(request.lookup_bits, shortest, longest);

    const std::int32_t unused = pad_incomplete_code(counts, shortest, longest);
    if (unused < 0) return {kInflateOversubscribed, 0, 0};

    std::array<std::uint32_t, kMaxCodes> by_length{};
    std::optional<std::uint32_t> value_count =
        sort_values_by_length(rdram, request, lengths, counts, longest, by_length);
    if (!value_count) return {kInflateNoMemory, 0, 0};

    TableFiller filler(rdram, request, counts, root_bits, longest, by_length, *value_count);
    if (!filler.fill(shortest)) return filler.result();
    InflateTable built = filler.result();
    built.result = (unused != 0 && longest != 1) ? kInflateBad : kInflateOk;
    return built;
}

void inflate_table_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t width_slot = runtime::arg_u32(rdram, ctx, 6);
    InflateTableRequest request{runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3),
                                runtime::arg_u32(rdram, ctx, 4), runtime::mem_u32(rdram, width_slot)};
    InflateTable built = build_inflate_table(rdram, request);
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 5), built.table);
    runtime::write_u32(rdram, width_slot, built.lookup_bits);
    runtime::return_u32(ctx, built.result);
}

}  // namespace game
