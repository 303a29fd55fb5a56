// The inflater's inner loop. It runs on host copies of the bit buffer, input pointers and
// output pointer, of the bit-mask table and of the decoding tables (see inflate_table_view.h),
// and stores the pointers and bits back when the block ends.
//
// Back-references copy front to back, so a source that overlaps the bytes being written
// repeats its pattern, as the format requires. The loop also keeps a corrupt stream inside
// its destination: a distance may not reach before the first output byte, the output may
// not pass the session's end, and sub-table links must point into the work area.
#include "game/system/decoders/inflate_codes.h"

#include <array>
#include <optional>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_bit_input.h"
#include "game/system/decoders/inflate_session.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_table_view.h"
#include "game/system/decoders/inflate_work_area.h"
#include "platform/thread_owned.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_word_pair.h"

namespace game {

namespace {

using BitMasks = std::array<std::uint32_t, kInflateMaxCodeBits + 1>;

BitMasks load_bit_masks(const std::uint8_t* rdram) {
    BitMasks masks{};
    for (std::uint32_t n = 0; n <= kInflateMaxCodeBits; ++n)
        masks[n] = runtime::mem_u16(rdram, kInflateBitMasks + 2 * n);
    return masks;
}

std::uint32_t clamp_lookup_bits(std::uint32_t bits) { return bits > kInflateMaxCodeBits ? kInflateMaxCodeBits : bits; }

// Guest-order masks of the first n bytes of an eight-byte window (the byte at the window's
// start in the top bits), n = 0..8.
constexpr std::array<std::uint64_t, 9> kLeadingBytes{0,
                                                     0xFF00000000000000u,
                                                     0xFFFF000000000000u,
                                                     0xFFFFFF0000000000u,
                                                     0xFFFFFFFF00000000u,
                                                     0xFFFFFFFFFF000000u,
                                                     0xFFFFFFFFFFFF0000u,
                                                     0xFFFFFFFFFFFFFF00u,
                                                     0xFFFFFFFFFFFFFFFFu};

// Copies `length` bytes from `distance` bytes back with the result of a copy front to back,
// byte by byte: a source that overlaps the bytes being written repeats its pattern, as the
// format requires. `end` is the first byte the stream may not write.
//
// Most copies are short, at a distance that keeps the source's alignment and reaches past
// the bytes written: those merge their bytes into the aligned eight-byte window that holds
// them, with no branch on the length. The window's other bytes are written back as they
// were, so the bytes after the stream's last one keep their contents; and only a window
// that ends at or before `end` is used, so nothing past it is rewritten either (memory there
// may be another's, changing meanwhile). Other short copies with a distance of four or more
// (each word's source lies wholly before it) go a word at a time; the rest go to the
// runtime's copy.
[[gnu::always_inline]] inline void copy_back_reference(std::uint8_t* rdram, std::uint32_t out, std::uint32_t distance,
                                                       std::uint32_t length, std::uint32_t end) {
    constexpr std::uint32_t kShortCopy = 16;
    const std::uint32_t window = out & ~3u;
    const std::uint32_t first = out & 3u;
    const std::uint32_t stop = first + length;  // from the window's start
    if ((distance & 3u) == 0 && distance >= length && stop <= 8 && end - window >= 8) {
        const std::uint64_t mask = kLeadingBytes[stop] & ~kLeadingBytes[first];
        const auto high = static_cast<std::uint32_t>(mask >> 32);
        const auto low = static_cast<std::uint32_t>(mask);
        const runtime::GuestWordPair source = runtime::mem_u32_pair(rdram, window - distance);
        const std::uint32_t kept_high = runtime::mem_u32(rdram, window) & ~high;
        const std::uint32_t kept_low = runtime::mem_u32(rdram, window + 4) & ~low;
        runtime::write_u32(rdram, window, kept_high | (source.first & high));
        runtime::write_u32(rdram, window + 4, kept_low | (source.second & low));
    } else if (length > kShortCopy || distance < 4) {
        runtime::copy_guest_to_guest(rdram, out, out - distance, length);
    } else if (((out | distance) & 3u) == 0) {
        // Whole words, the last one perhaps in part.
        const std::uint32_t last = out + length;
        std::uint32_t word = out;
        for (; last - word >= 4; word += 4) runtime::write_u32(rdram, word, runtime::mem_u32(rdram, word - distance));
        if (word != last) {
            runtime::write_u32_masked(rdram, word, runtime::mem_u32(rdram, word - distance),
                                      ~(0xFFFFFFFFu >> (8 * (last - word))));
        }
    } else if ((distance & 3u) == 0) {
        runtime::write_guest_words(rdram, out, length,
                                   [=](std::uint32_t word) { return runtime::mem_u32(rdram, word - distance); });
    } else {
        runtime::write_guest_words(
            rdram, out, length, [=](std::uint32_t word) { return runtime::mem_u32_unaligned(rdram, word - distance); });
    }
}

// One decoding table as the loop reads it: the host copy's entries and the mask that picks
// a first-level index from the stream bits; and the wide first level with its mask, for the
// bulk loop, which always has its width of bits at hand.
struct Table {
    const std::uint32_t* entries;
    std::uint32_t mask;
    const std::uint32_t* wide;
    std::uint32_t wide_mask;
};

// What the decoding loop of one block reads and never changes.
struct Block {
    std::uint8_t* rdram;
    BitMasks masks;       // for extra bits
    BitMasks sub_masks;   // for sub-table indices: never past a table of 2^n entries
    std::uint32_t start;  // first output byte of the stream
    std::uint32_t end;    // first byte the stream may not write
    Table literals;
    Table distances;          // entries null when the block has no distance code
    InflateSession* session;  // receives the stream's faults
};

// The ways a stream fails; out of the loop's way.
[[gnu::cold]] std::uint32_t corrupt(const Block& block) {
    block.session->fail(DecodeStatus::StreamError);
    return kInflateBad;
}
[[gnu::cold]] bool corrupt_lookup(const Block& block) {
    corrupt(block);
    return false;
}
[[gnu::cold]] bool input_short(const InflateBitInput& input) {
    input.session().fail(DecodeStatus::InputExhausted);
    return false;
}
[[gnu::cold]] std::uint32_t bounded(const Block& block) {
    block.session->fail(DecodeStatus::OutputBounded);
    return kInflateBad;
}

// The decoding loop and its steps. The loop's state (bit input, output pointer) lives in
// locals of decode() and is handed to the steps by reference, all inlined: a byte stored
// into guest memory may alias any memory whose address has escaped, and state kept in an
// object would be reloaded after every output byte.
namespace steps {

using inflate_view::bits;
using inflate_view::kind;
using inflate_view::value;

// The first-level entry that the stream bits select; the caller has made the table's width
// of bits available.
[[gnu::always_inline]] inline std::uint32_t first_level(const Table& table, const InflateBitInput& input) {
    return table.entries[input.bits() & table.mask];
}
// The same from the wide first level; the caller has made its width of bits available.
[[gnu::always_inline]] inline std::uint32_t wide_first_level(const Table& table, const InflateBitInput& input) {
    return table.wide[input.bits() & table.wide_mask];
}

// From a link entry through the sub-tables to the entry of the code, dropping the bits of
// each link. False (with the stream failed) on an invalid entry or when an entry uses more
// bits than are left, or when the input runs out.
[[gnu::always_inline]] inline bool through_links(const Block& block, const Table& table, InflateBitInput& input,
                                                 std::uint32_t& found) {
    do {
        // The copy turned every other kind above the links' base into the invalid entry.
        if (kind(found) == kInflateEntryInvalid || bits(found) > input.count()) return corrupt_lookup(block);
        std::uint32_t sub_bits = kind(found) - kInflateEntryLinkBase;
        input.drop(bits(found));
        if (!input.need(sub_bits)) return false;
        found = table.entries[value(found) + (input.bits() & block.sub_masks[sub_bits])];
    } while (kind(found) > kInflateEntryLinkBase);
    return bits(found) <= input.count() || corrupt_lookup(block);
}

[[gnu::always_inline]] inline bool is_link(std::uint32_t entry) {
    return __builtin_expect(kind(entry) > kInflateEntryLinkBase, 0);
}

// The entry of the next code in `table` with its bits dropped.
[[gnu::always_inline]] inline bool look_up(const Block& block, const Table& table, std::uint32_t width,
                                           InflateBitInput& input, std::uint32_t& found) {
    if (!input.need(width)) return false;
    found = first_level(table, input);
    if (is_link(found) && !through_links(block, table, input, found)) return false;
    if (bits(found) > input.count()) return corrupt_lookup(block);
    input.drop(bits(found));
    return true;
}

// Base value plus the entry's extra bits (a length or a distance); the entry is the code's
// own, so its kind is at most 16.
[[gnu::always_inline]] inline bool take_extra(const Block& block, InflateBitInput& input, std::uint32_t code,
                                              std::uint32_t& value_out) {
    std::uint32_t extra = kind(code);
    if (!input.need(extra)) return false;
    value_out = value(code) + (input.bits() & block.masks[extra]);
    input.drop(extra);
    return true;
}

// After the bits of a step were dropped: false (with the stream failed) when some of them
// were the padding behind a guest-memory input that ran out.
[[gnu::always_inline]] inline bool whole(const InflateBitInput& input) {
    return !input.overran() || input_short(input);
}

// A back-reference of `length` bytes at `distance`, checked against both ends of the output.
[[gnu::always_inline]] inline std::optional<std::uint32_t> copy(const Block& block, std::uint32_t& out,
                                                                std::uint32_t length, std::uint32_t distance) {
    if (distance > out - block.start) return corrupt(block);
    if (length > block.end - out) return bounded(block);
    copy_back_reference(block.rdram, out, distance, length, block.end);
    out += length;
    return std::nullopt;
}

// What one block's table widths are, for the careful step's need() calls.
struct Widths {
    std::uint32_t literal;
    std::uint32_t distance;
};

// One literal, end of block, or length and distance, checking every step: for the edges of
// the input (a refill, the padding behind a guest-memory input). Returns the block's result
// when the block ends.
[[gnu::always_inline]] inline std::optional<std::uint32_t> decode_code(const Block& block, const Widths& widths,
                                                                       InflateBitInput& input, std::uint32_t& out) {
    std::uint32_t code;
    if (!look_up(block, block.literals, widths.literal, input, code) || !whole(input)) return kInflateBad;
    if (kind(code) == kInflateEntryLiteral) {
        if (out == block.end) return bounded(block);
        runtime::write_u8(block.rdram, out++, static_cast<std::uint8_t>(value(code)));
        return std::nullopt;
    }
    if (kind(code) == kInflateEntryEndOfBlock) return kInflateOk;
    std::uint32_t length;
    if (!take_extra(block, input, code, length) || !whole(input)) return kInflateBad;
    if (block.distances.entries == nullptr) return corrupt(block);
    std::uint32_t distance_code;
    std::uint32_t distance;
    if (!look_up(block, block.distances, widths.distance, input, distance_code) || !whole(input) ||
        !take_extra(block, input, distance_code, distance) || !whole(input)) {
        return kInflateBad;
    }
    return copy(block, out, length, distance);
}

// The bulk of a block: while the input buffer holds enough bytes and nothing stands in for
// missing input, a top-up before the code and one before the distance cover every bit the
// format's codes can use, and no bit dropped can be padding. Either leaves at least 16 bits,
// so a first-level lookup (at most 16 bits wide, its entry using at most 16) needs no check;
// the checks that remain only matter for tables that are not the format's. Returns the
// block's result when it ends here, nothing when the careful step must go on.
[[gnu::always_inline]] inline std::optional<std::uint32_t> decode_while_roomy(const Block& block,
                                                                              InflateBitInput& input,
                                                                              std::uint32_t& out) {
    while (input.roomy()) {
        input.top_up_for_literal();
        std::uint32_t code = wide_first_level(block.literals, input);
        if (is_link(code) && !through_links(block, block.literals, input, code)) return kInflateBad;
        input.drop(bits(code));
        if (kind(code) == kInflateEntryLiteral) {
            if (out == block.end) return bounded(block);
            runtime::write_u8(block.rdram, out++, static_cast<std::uint8_t>(value(code)));
            continue;
        }
        if (kind(code) == kInflateEntryEndOfBlock) return kInflateOk;

        std::uint32_t length;
        if (!take_extra(block, input, code, length)) return kInflateBad;
        if (block.distances.entries == nullptr) return corrupt(block);
        input.top_up_for_distance();
        std::uint32_t distance_code = wide_first_level(block.distances, input);
        std::uint32_t distance;
        if (is_link(distance_code) && !through_links(block, block.distances, input, distance_code)) {
            return kInflateBad;
        }
        input.drop(bits(distance_code));
        if (!take_extra(block, input, distance_code, distance)) return kInflateBad;
        if (std::optional<std::uint32_t> ended = copy(block, out, length, distance)) return ended;
    }
    return std::nullopt;
}

// The roomy stretch on its own, so that its few values get the registers: the careful step
// and the copies' slow paths no longer compete for them.
[[gnu::noinline]] std::optional<std::uint32_t> decode_roomy_stretch(const Block& block_in_memory,
                                                                    InflateBitInput& input_state,
                                                                    std::uint32_t& out_pointer) {
    InflateBitInput input = input_state;
    // One guest-memory pointer for the block and the input, held in one register.
    Block block = block_in_memory;
    block.rdram = input.memory();
    std::uint32_t out = out_pointer;
    std::optional<std::uint32_t> ended = decode_while_roomy(block, input, out);
    input_state = input;
    out_pointer = out;
    return ended;
}

std::uint32_t decode(const Block& block_in_memory, const Widths& widths, InflateBitInput& input_state,
                     std::uint32_t& out_pointer) {
    InflateBitInput input = input_state;
    Block block = block_in_memory;
    block.rdram = input.memory();
    std::uint32_t out = out_pointer;
    std::optional<std::uint32_t> ended;
    while (!ended) {
        if (input.roomy()) ended = decode_roomy_stretch(block, input, out);
        if (!ended) ended = decode_code(block, widths, input, out);
    }
    input_state = input;
    out_pointer = out;
    return *ended;
}

}  // namespace steps

// Widths the bulk loop always has at hand (its top-ups keep 20 and 28 bits), wide enough
// that most codes of a block need no link there.
constexpr std::uint32_t kWideLiteralBits = 10;
constexpr std::uint32_t kWideDistanceBits = 9;

// The wide first level is indexed by all of its bits: each slot was resolved from exactly
// those stream bits. Without widening it is the table's own first level.
Table table_of(const InflateTableView& view, std::uint32_t width, const BitMasks& sub_masks) {
    const std::uint32_t wide_mask = view.wide_bits() > width ? (1u << view.wide_bits()) - 1 : sub_masks[width];
    return {view.entries(), sub_masks[width], view.wide(), wide_mask};
}

}  // namespace

std::uint32_t decode_inflate_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                                   std::uint32_t literal_table, std::uint32_t distance_table,
                                   std::uint32_t literal_bits, std::uint32_t distance_bits) {
    if (literal_table == 0) {
        session.fail(DecodeStatus::StreamError);
        return kInflateBad;
    }
    const steps::Widths widths{clamp_lookup_bits(literal_bits), clamp_lookup_bits(distance_bits)};
    const InflateWorkBounds work = inflate_work_bounds(rdram);
    // Kept from block to block so that their storage is reused.
    thread_local platform::ThreadOwned<InflateTableView> literals_of_thread;
    InflateTableView& literals = *literals_of_thread;
    thread_local platform::ThreadOwned<InflateTableView> distances_of_thread;
    InflateTableView& distances = *distances_of_thread;
    literals.copy(rdram, work, literal_table, widths.literal);
    if (distance_table != 0) distances.copy(rdram, work, distance_table, widths.distance);

    Block block{rdram, load_bit_masks(rdram), {}, session.destination, session.output_end, {}, {}, &session};
    for (std::uint32_t n = 0; n <= kInflateMaxCodeBits; ++n) block.sub_masks[n] = block.masks[n] & ((1u << n) - 1);
    literals.widen(kWideLiteralBits, block.sub_masks);
    block.literals = table_of(literals, widths.literal, block.sub_masks);
    if (distance_table != 0) {
        distances.widen(kWideDistanceBits, block.sub_masks);
        block.distances = table_of(distances, widths.distance, block.sub_masks);
    }

    InflateBitInput input(rdram, ctx, session);
    std::uint32_t out = runtime::mem_u32(rdram, kInflateOutputPointer);
    std::uint32_t result = steps::decode(block, widths, input, out);
    runtime::write_u32(rdram, kInflateOutputPointer, out);
    input.store();
    return result;
}

void inflate_decode_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    runtime::return_u32(
        ctx, decode_inflate_codes(rdram, ctx, session, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                  runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3)));
}

}  // namespace game
