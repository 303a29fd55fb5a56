// The inflater's inner loop. It runs on host copies of the bit buffer, input pointers and
// output pointer, and of the bit-mask table, and stores them back when the block ends. The
// tables themselves are read from the work area, where the build left them, one entry (two
// guest words) per read.
//
// Back-references copy front to back, so a source that overlaps the bytes being written
// repeats its pattern, as the format requires. The loop also keeps a corrupt stream inside
// its destination: a distance may not reach before the first output byte, the output may
// not pass the session's end, and sub-table links must point into the work area.
#include "game/system/inflate_codes.h"

#include <array>
#include <optional>

#include "game/system/inflate_bit_input.h"
#include "game/system/inflate_session.h"
#include "game/system/inflate_state.h"
#include "game/system/inflate_work_area.h"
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

// One table entry as the loop needs it: kind, bits used, and the second word (value in its
// upper half, or a link address).
struct Lookup {
    std::uint32_t kind;
    std::uint32_t bits;
    std::uint32_t word;
};

// Both words of the entry at `address`, in one read: the entry's load is the step every
// code waits on before the next can be looked up.
Lookup entry_at(const std::uint8_t* rdram, std::uint32_t address) {
    const runtime::GuestWordPair entry = runtime::mem_u32_pair(rdram, address);
    return {entry.first >> 24, (entry.first >> 16) & 0xFFu, entry.second};
}

// Copies `length` bytes from `distance` bytes back with the result of a copy front to back,
// byte by byte: a source that overlaps the bytes being written repeats its pattern, as the
// format requires. Short copies with a distance of four or more (each word's source lies
// wholly before it) are done here a word at a time; the rest go to the runtime's copy.
[[gnu::always_inline]] inline void copy_back_reference(std::uint8_t* rdram, std::uint32_t out, std::uint32_t distance,
                                                       std::uint32_t length) {
    constexpr std::uint32_t kShortCopy = 16;
    if (length > kShortCopy || distance < 4) {
        runtime::copy_guest_to_guest(rdram, out, out - distance, length);
    } else if (((out | distance) & 3u) == 0) {
        // The common case of code: whole words, the last one perhaps in part.
        const std::uint32_t stop = out + length;
        std::uint32_t word = out;
        for (; stop - word >= 4; word += 4) runtime::write_u32(rdram, word, runtime::mem_u32(rdram, word - distance));
        if (word != stop) {
            runtime::write_u32_masked(rdram, word, runtime::mem_u32(rdram, word - distance),
                                      ~(0xFFFFFFFFu >> (8 * (stop - word))));
        }
    } else if ((distance & 3u) == 0) {
        runtime::write_guest_words(rdram, out, length,
                                   [=](std::uint32_t word) { return runtime::mem_u32(rdram, word - distance); });
    } else {
        runtime::write_guest_words(
            rdram, out, length, [=](std::uint32_t word) { return runtime::mem_u32_unaligned(rdram, word - distance); });
    }
}

// What the decoding loop of one block reads and never changes.
struct Block {
    std::uint8_t* rdram;
    BitMasks masks;
    InflateWorkBounds work;
    std::uint32_t start;  // first output byte of the stream
    std::uint32_t end;    // first byte the stream may not write
    std::uint32_t literal_table;
    std::uint32_t distance_table;
    std::uint32_t literal_bits;
    std::uint32_t distance_bits;
    std::uint32_t literal_mask;
    std::uint32_t distance_mask;
};

// The ways a stream fails; out of the loop's way.
[[gnu::cold]] std::uint32_t corrupt() {
    fail_inflate_session(DecodeStatus::StreamError);
    return kInflateBad;
}
[[gnu::cold]] bool corrupt_lookup() {
    corrupt();
    return false;
}
[[gnu::cold]] bool input_short() {
    fail_inflate_session(DecodeStatus::InputExhausted);
    return false;
}
[[gnu::cold]] std::uint32_t bounded() {
    fail_inflate_session(DecodeStatus::OutputBounded);
    return kInflateBad;
}

// The decoding loop and its steps. The loop's state (bit input, output pointer) lives in
// locals of decode() and is handed to the steps by reference, all inlined: a byte stored
// into guest memory may alias any memory whose address has escaped, and state kept in an
// object would be reloaded after every output byte.
namespace steps {

// From a first-level entry through any sub-table links to the entry of the code, dropping
// the bits of each link. False (with the stream failed) on an invalid entry or a link out of
// the work area, or when the input runs out.
[[gnu::always_inline]] inline bool follow_links(const Block& block, InflateBitInput& input, Lookup& found) {
    while (__builtin_expect(found.kind > kInflateEntryLinkBase, 0)) {
        std::uint32_t sub_bits = found.kind - kInflateEntryLinkBase;
        if (found.kind == kInflateEntryInvalid || sub_bits > kInflateMaxCodeBits) return corrupt_lookup();
        if (found.bits > input.count()) return corrupt_lookup();
        input.drop(found.bits);
        if (!input.need(sub_bits)) return false;
        std::uint32_t sub_table = found.word;
        std::uint32_t index = input.bits() & block.masks[sub_bits];
        if (!block.work.holds(sub_table, (index + 1) * kInflateEntryBytes)) return corrupt_lookup();
        found = entry_at(block.rdram, sub_table + index * kInflateEntryBytes);
    }
    return true;
}

// The entry of the next code in `table` with its bits dropped.
[[gnu::always_inline]] inline bool look_up(const Block& block, InflateBitInput& input, std::uint32_t table,
                                           std::uint32_t bits, std::uint32_t mask, Lookup& found) {
    if (!input.need(bits)) return false;
    found = entry_at(block.rdram, table + (input.bits() & mask) * kInflateEntryBytes);
    if (!follow_links(block, input, found)) return false;
    if (found.bits > input.count()) return corrupt_lookup();
    input.drop(found.bits);
    return true;
}

// Base value plus the entry's extra bits (a length or a distance).
[[gnu::always_inline]] inline bool take_extra(const Block& block, InflateBitInput& input, const Lookup& code,
                                              std::uint32_t& value) {
    std::uint32_t extra = code.kind;
    if (extra > kInflateMaxCodeBits) return corrupt_lookup();
    if (!input.need(extra)) return false;
    value = (code.word >> 16) + (input.bits() & block.masks[extra]);
    input.drop(extra);
    return true;
}

// After the bits of a step were dropped: false (with the stream failed) when some of them
// were the padding behind a guest-memory input that ran out.
[[gnu::always_inline]] inline bool whole(const InflateBitInput& input) { return !input.overran() || input_short(); }

// A back-reference of `length` bytes at `distance`, checked against both ends of the output.
[[gnu::always_inline]] inline std::optional<std::uint32_t> copy(const Block& block, std::uint32_t& out,
                                                                std::uint32_t length, std::uint32_t distance) {
    if (distance > out - block.start) return corrupt();
    if (length > block.end - out) return bounded();
    copy_back_reference(block.rdram, out, distance, length);
    out += length;
    return std::nullopt;
}

// One literal, end of block, or length and distance, checking every step: for the edges of
// the input (a refill, the padding behind a guest-memory input). Returns the block's result
// when the block ends.
[[gnu::always_inline]] inline std::optional<std::uint32_t> decode_code(const Block& block, InflateBitInput& input,
                                                                       std::uint32_t& out) {
    Lookup code;
    if (!look_up(block, input, block.literal_table, block.literal_bits, block.literal_mask, code) || !whole(input)) {
        return kInflateBad;
    }
    if (code.kind == kInflateEntryLiteral) {
        if (out == block.end) return bounded();
        runtime::write_u8(block.rdram, out++, static_cast<std::uint8_t>(code.word >> 16));
        return std::nullopt;
    }
    if (code.kind == kInflateEntryEndOfBlock) return kInflateOk;
    std::uint32_t length;
    if (!take_extra(block, input, code, length) || !whole(input)) return kInflateBad;
    if (block.distance_table == 0) return corrupt();
    Lookup distance_code;
    std::uint32_t distance;
    if (!look_up(block, input, block.distance_table, block.distance_bits, block.distance_mask, distance_code) ||
        !whole(input) || !take_extra(block, input, distance_code, distance) || !whole(input)) {
        return kInflateBad;
    }
    return copy(block, out, length, distance);
}

// The bulk of a block: while the input buffer holds eight more bytes and nothing stands in
// for missing input, a top-up before the code and one before the distance cover every bit
// the format's codes can use (a length and distance take at most 48), and no bit dropped can
// be padding. The need() checks that remain only matter for tables wider than the format's.
// Returns the block's result when it ends here, nothing when the careful step must go on.
[[gnu::always_inline]] inline std::optional<std::uint32_t> decode_while_roomy(const Block& block,
                                                                              InflateBitInput& input,
                                                                              std::uint32_t& out) {
    while (input.roomy()) {
        input.top_up_roomy();
        Lookup code = entry_at(block.rdram, block.literal_table + (input.bits() & block.literal_mask) * 8);
        if (!follow_links(block, input, code)) return kInflateBad;
        if (code.bits > input.count()) return corrupt();
        input.drop(code.bits);
        if (code.kind == kInflateEntryLiteral) {
            if (out == block.end) return bounded();
            runtime::write_u8(block.rdram, out++, static_cast<std::uint8_t>(code.word >> 16));
            continue;
        }
        if (code.kind == kInflateEntryEndOfBlock) return kInflateOk;

        std::uint32_t length;
        if (!take_extra(block, input, code, length)) return kInflateBad;
        if (block.distance_table == 0) return corrupt();
        input.top_up_roomy();
        Lookup distance_code;
        std::uint32_t distance;
        if (!look_up(block, input, block.distance_table, block.distance_bits, block.distance_mask, distance_code) ||
            !take_extra(block, input, distance_code, distance)) {
            return kInflateBad;
        }
        if (std::optional<std::uint32_t> ended = copy(block, out, length, distance)) return ended;
    }
    return std::nullopt;
}

std::uint32_t decode(const Block& block_in_memory, InflateBitInput& input_state, std::uint32_t& out_pointer) {
    InflateBitInput input = input_state;
    // One guest-memory pointer for the block and the input, held in one register.
    Block block = block_in_memory;
    block.rdram = input.memory();
    std::uint32_t out = out_pointer;
    std::optional<std::uint32_t> ended;
    while (!ended) {
        ended = decode_while_roomy(block, input, out);
        if (!ended) ended = decode_code(block, input, out);
    }
    input_state = input;
    out_pointer = out;
    return *ended;
}

}  // namespace steps

}  // namespace

std::uint32_t decode_inflate_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t literal_table,
                                   std::uint32_t distance_table, std::uint32_t literal_bits,
                                   std::uint32_t distance_bits) {
    if (literal_table == 0) {
        fail_inflate_session(DecodeStatus::StreamError);
        return kInflateBad;
    }
    Block block{rdram,
                load_bit_masks(rdram),
                inflate_work_bounds(rdram),
                inflate_session().destination,
                inflate_session().output_end,
                literal_table,
                distance_table,
                clamp_lookup_bits(literal_bits),
                clamp_lookup_bits(distance_bits),
                0,
                0};
    block.literal_mask = block.masks[block.literal_bits];
    block.distance_mask = block.masks[block.distance_bits];
    InflateBitInput input(rdram, ctx);
    std::uint32_t out = runtime::mem_u32(rdram, kInflateOutputPointer);
    std::uint32_t result = steps::decode(block, input, out);
    runtime::write_u32(rdram, kInflateOutputPointer, out);
    input.store();
    return result;
}

void inflate_decode_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, decode_inflate_codes(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                  runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3)));
}

}  // namespace game
