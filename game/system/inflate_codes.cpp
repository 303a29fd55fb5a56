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

#include "game/system/inflate_bit_input.h"
#include "game/system/inflate_session.h"
#include "game/system/inflate_state.h"
#include "game/system/inflate_work_area.h"
#include "runtime/core/src/guest_calling_convention.h"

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

// Both words of the entry at `address`, in one read.
Lookup entry_at(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint64_t entry = runtime::mem_u64(rdram, address);
    return {static_cast<std::uint32_t>(entry >> 56), static_cast<std::uint32_t>(entry >> 48) & 0xFFu,
            static_cast<std::uint32_t>(entry)};
}

// Copies `length` bytes from `distance` bytes back with the result of a copy front to back,
// byte by byte: a source that overlaps the bytes being written repeats its pattern, as the
// format requires. Short copies with a distance of four or more (each word's source lies
// wholly before it) are done here a word at a time; the rest go to the runtime's copy.
void copy_back_reference(std::uint8_t* rdram, std::uint32_t out, std::uint32_t distance, std::uint32_t length) {
    constexpr std::uint32_t kShortCopy = 16;
    if (length > kShortCopy || distance < 4) {
        runtime::copy_guest_to_guest(rdram, out, out - distance, length);
    } else if ((distance & 3u) == 0) {
        runtime::write_guest_words(rdram, out, length,
                                   [=](std::uint32_t word) { return runtime::mem_u32(rdram, word - distance); });
    } else {
        runtime::write_guest_words(
            rdram, out, length, [=](std::uint32_t word) { return runtime::mem_u32_unaligned(rdram, word - distance); });
    }
}

// The decoding loop of one block. Its state lives in locals of run() and is handed to the
// steps by reference, all inlined: a byte stored into guest memory may alias any memory
// whose address has escaped, and state kept in an object would be reloaded after every
// output byte.
class CodeDecoder {
public:
    CodeDecoder(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
        : rdram_(rdram),
          ctx_(ctx),
          masks_(load_bit_masks(rdram)),
          work_(inflate_work_bounds(rdram)),
          start_(inflate_session().destination),
          end_(inflate_session().output_end) {}

    std::uint32_t run(std::uint32_t literal_table, std::uint32_t distance_table, std::uint32_t literal_bits,
                      std::uint32_t distance_bits) {
        InflateBitInput input(rdram_, ctx_);
        std::uint32_t out = runtime::mem_u32(rdram_, kInflateOutputPointer);
        std::uint32_t result = decode(input, out, literal_table, distance_table, clamp_lookup_bits(literal_bits),
                                      clamp_lookup_bits(distance_bits));
        runtime::write_u32(rdram_, kInflateOutputPointer, out);
        input.store();
        return result;
    }

private:
    std::uint32_t decode(InflateBitInput& input, std::uint32_t& out_pointer, std::uint32_t literal_table,
                         std::uint32_t distance_table, std::uint32_t literal_bits, std::uint32_t distance_bits) const {
        std::uint8_t* const rdram = rdram_;
        const BitMasks masks = masks_;
        const InflateWorkBounds work = work_;
        const std::uint32_t start = start_;
        const std::uint32_t end = end_;
        const std::uint32_t literal_mask = masks[literal_bits];
        const std::uint32_t distance_mask = masks[distance_bits];
        InflateBitInput bits = input;
        std::uint32_t out = out_pointer;
        std::uint32_t result;
        for (;;) {
            bits.top_up_if_low();
            Lookup code;
            if (!look_up(rdram, masks, work, bits, literal_table, literal_bits, literal_mask, code)) {
                result = kInflateBad;
                break;
            }
            if (code.kind == kInflateEntryLiteral) {
                if (out == end) {
                    result = bounded();
                    break;
                }
                runtime::write_u8(rdram, out++, static_cast<std::uint8_t>(code.word >> 16));
                continue;
            }
            if (code.kind == kInflateEntryEndOfBlock) {
                result = kInflateOk;
                break;
            }

            std::uint32_t length;
            if (!take_extra(masks, bits, code, length)) {
                result = kInflateBad;
                break;
            }
            if (distance_table == 0) {
                result = corrupt();
                break;
            }
            bits.top_up_if_low();
            Lookup distance_code;
            std::uint32_t distance;
            if (!look_up(rdram, masks, work, bits, distance_table, distance_bits, distance_mask, distance_code) ||
                !take_extra(masks, bits, distance_code, distance)) {
                result = kInflateBad;
                break;
            }

            if (distance > out - start) {
                result = corrupt();
                break;
            }
            if (length > end - out) {
                result = bounded();
                break;
            }
            copy_back_reference(rdram, out, distance, length);
            out += length;
        }
        input = bits;
        out_pointer = out;
        return result;
    }

    // Follows the first-level entry and any sub-table links to the entry of the next code,
    // and drops the code's bits.
    [[gnu::always_inline]] static bool look_up(const std::uint8_t* rdram, const BitMasks& masks,
                                               const InflateWorkBounds& work, InflateBitInput& input,
                                               std::uint32_t table, std::uint32_t bits, std::uint32_t mask,
                                               Lookup& found) {
        if (!input.need(bits)) return false;
        found = entry_at(rdram, table + (input.bits() & mask) * kInflateEntryBytes);
        while (found.kind > kInflateEntryLinkBase) {
            std::uint32_t sub_bits = found.kind - kInflateEntryLinkBase;
            if (found.kind == kInflateEntryInvalid || sub_bits > kInflateMaxCodeBits) return corrupt_lookup();
            input.drop(found.bits);
            if (!input.need(sub_bits)) return false;
            std::uint32_t sub_table = found.word;
            std::uint32_t index = input.bits() & masks[sub_bits];
            if (!work.holds(sub_table, (index + 1) * kInflateEntryBytes)) return corrupt_lookup();
            found = entry_at(rdram, sub_table + index * kInflateEntryBytes);
        }
        if (found.bits > input.count()) return corrupt_lookup();
        input.drop(found.bits);
        return !input.overran() || input_short();
    }

    // Base value plus the entry's extra bits (a length or a distance).
    [[gnu::always_inline]] static bool take_extra(const BitMasks& masks, InflateBitInput& input, const Lookup& code,
                                                  std::uint32_t& value) {
        std::uint32_t extra = code.kind;
        if (extra > kInflateMaxCodeBits) return corrupt_lookup();
        if (!input.need(extra)) return false;
        value = (code.word >> 16) + (input.bits() & masks[extra]);
        input.drop(extra);
        return !input.overran() || input_short();
    }

    static std::uint32_t corrupt() {
        fail_inflate_session(DecodeStatus::StreamError);
        return kInflateBad;
    }
    static bool corrupt_lookup() {
        corrupt();
        return false;
    }
    static bool input_short() {
        fail_inflate_session(DecodeStatus::InputExhausted);
        return false;
    }
    static std::uint32_t bounded() {
        fail_inflate_session(DecodeStatus::OutputBounded);
        return kInflateBad;
    }

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    BitMasks masks_;
    InflateWorkBounds work_;
    std::uint32_t start_;
    std::uint32_t end_;
};

}  // namespace

std::uint32_t decode_inflate_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t literal_table,
                                   std::uint32_t distance_table, std::uint32_t literal_bits,
                                   std::uint32_t distance_bits) {
    if (literal_table == 0) {
        fail_inflate_session(DecodeStatus::StreamError);
        return kInflateBad;
    }
    return CodeDecoder(rdram, ctx).run(literal_table, distance_table, literal_bits, distance_bits);
}

void inflate_decode_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, decode_inflate_codes(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                  runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3)));
}

}  // namespace game
