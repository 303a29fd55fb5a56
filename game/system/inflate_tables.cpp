// Lookup tables for canonical Huffman codes. The first level is indexed by `lookup_bits`
// stream bits; codes longer than that continue in sub-tables reached through link entries,
// each sub-table as small as the codes below it allow. Codes are filled in order of
// increasing length, with the code value bit-reversed because the stream is read from bit 0.
// An incomplete code (one with unused bit patterns) gets invalid entries in the gaps.
#include "game/system/inflate_tables.h"

#include <array>

#include "game/system/inflate_state.h"
#include "game/system/inflate_work_area.h"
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

}  // namespace

InflateTable build_inflate_table(std::uint8_t* rdram, const InflateTableRequest& request) {
    if (request.count == 0 || request.count > kMaxCodes) return {kInflateOversubscribed, 0, 0};
    std::array<std::uint32_t, kMaxCodes> lengths{};
    std::array<std::uint32_t, kMaxBits + 1> counts{};
    if (!count_lengths(rdram, request, lengths, counts)) return {kInflateOversubscribed, 0, 0};
    if (counts[0] == request.count) return {kInflateOk, 0, 0};

    // First-level width, kept between the shortest and the longest code.
    std::uint32_t shortest = 1;
    while (counts[shortest] == 0) ++shortest;
    std::uint32_t longest = kMaxBits;
    while (counts[longest] == 0) --longest;
    std::uint32_t root_bits = request.lookup_bits;
    if (root_bits < shortest) root_bits = shortest;
    if (root_bits > longest) root_bits = longest;

    // Reject over-subscribed sets; pad an incomplete one with dummy codes of the longest length.
    std::int32_t unused = 1 << shortest;
    for (std::uint32_t bits = shortest; bits < longest; ++bits, unused <<= 1) {
        unused -= static_cast<std::int32_t>(counts[bits]);
        if (unused < 0) return {kInflateOversubscribed, 0, 0};
    }
    unused -= static_cast<std::int32_t>(counts[longest]);
    if (unused < 0) return {kInflateOversubscribed, 0, 0};
    counts[longest] += static_cast<std::uint32_t>(unused);

    // Values in order of code length, in a scratch array of the work area.
    std::uint32_t scratch = take_inflate_work(rdram, 4 * kMaxCodes);
    if (scratch == 0) return {kInflateNoMemory, 0, 0};
    std::array<std::uint32_t, kMaxBits + 1> offsets{};
    for (std::uint32_t bits = 1, running = 0; bits < longest; ++bits) {
        running += counts[bits];
        offsets[bits + 1] = running;
    }
    std::array<std::uint32_t, kMaxCodes> by_length{};
    for (std::uint32_t value = 0; value < request.count; ++value) {
        if (lengths[value] == 0) continue;
        std::uint32_t slot = offsets[lengths[value]]++;
        by_length[slot] = value;
        runtime::write_u32(rdram, scratch + 4 * slot, value);
    }
    const std::uint32_t value_count = offsets[longest];

    // Walk the codes in order, opening tables as the codes grow longer than the open levels.
    std::array<std::uint32_t, kMaxBits> level_table{};     // first entry of each open level
    std::array<std::uint32_t, kMaxBits + 1> level_code{};  // code prefix that opened each level
    InflateTable built{kInflateOk, 0, root_bits};
    std::uint32_t link_slot = 0;  // where the next table's address goes; 0: into `built`
    std::int32_t level = -1;
    std::int32_t decoded_bits = -static_cast<std::int32_t>(root_bits);  // bits before the open level
    std::uint32_t code = 0;
    std::uint32_t next_value = 0;
    std::uint32_t table_entries = 0;
    std::uint32_t table = 0;

    for (std::uint32_t bits = shortest; bits <= longest; ++bits) {
        for (std::uint32_t left = counts[bits]; left > 0; --left) {
            while (static_cast<std::int32_t>(bits) > decoded_bits + static_cast<std::int32_t>(root_bits)) {
                ++level;
                decoded_bits += static_cast<std::int32_t>(root_bits);
                // The smallest table that the remaining codes fill, at most root_bits wide.
                std::uint32_t limit = longest - static_cast<std::uint32_t>(decoded_bits);
                if (limit > root_bits) limit = root_bits;
                std::uint32_t table_bits = bits - static_cast<std::uint32_t>(decoded_bits);
                std::uint32_t patterns = 1u << table_bits;
                // `left` counts this code too: the patterns beyond this length's codes.
                if (patterns > left) {
                    patterns -= left;
                    std::uint32_t count_index = bits;
                    while (table_bits < limit && ++table_bits < limit) {
                        patterns <<= 1;
                        if (patterns <= counts[++count_index]) break;
                        patterns -= counts[count_index];
                    }
                }
                table_entries = 1u << table_bits;

                std::uint32_t block = take_inflate_work(rdram, (table_entries + 1) * kInflateEntryBytes);
                if (block == 0) return {kInflateNoMemory, built.table, root_bits};
                table = block + kInflateEntryBytes;
                if (link_slot == 0) {
                    built.table = table;
                } else {
                    runtime::write_u32(rdram, link_slot, table);
                }
                link_slot = block + 4;
                write_entry(rdram, block, {0, 0, 0, true});
                level_table[level] = table;

                if (level > 0) {
                    level_code[level] = code;
                    Entry link{static_cast<std::uint8_t>(kInflateEntryLinkBase + table_bits),
                               static_cast<std::uint8_t>(root_bits), table, true};
                    std::uint32_t index = code >> (decoded_bits - static_cast<std::int32_t>(root_bits));
                    write_entry(rdram, level_table[level - 1] + index * kInflateEntryBytes, link);
                }
            }

            auto entry_bits = static_cast<std::uint8_t>(bits - static_cast<std::uint32_t>(decoded_bits));
            Entry entry = next_value >= value_count
                              ? Entry{kInflateEntryInvalid, entry_bits, 0, false}
                              : entry_for_value(rdram, request, by_length[next_value++], entry_bits);
            std::uint32_t step = 1u << entry_bits;
            for (std::uint32_t index = code >> decoded_bits; index < table_entries; index += step) {
                write_entry(rdram, table + index * kInflateEntryBytes, entry);
            }

            // Next code of this length, counted in bit-reversed order.
            std::uint32_t bit = 1u << (bits - 1);
            while ((code & bit) != 0) {
                code ^= bit;
                bit >>= 1;
            }
            code ^= bit;

            // Close the levels that this code has finished.
            while ((code & ((1u << decoded_bits) - 1)) != level_code[level]) {
                --level;
                decoded_bits -= static_cast<std::int32_t>(root_bits);
            }
        }
    }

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
