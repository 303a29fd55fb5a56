// The inflater's inner loop. It runs on host copies of the bit buffer, input pointers and
// output pointer, and of the bit-mask table, and stores them back when the block ends. The
// tables themselves are read from the work area, where the build left them.
//
// Back-references copy one byte at a time in increasing address order, so a source that
// overlaps the bytes being written repeats its pattern, as the format requires. The loop
// also keeps a corrupt stream inside its destination: a distance may not reach before the
// first output byte, the output may not pass the session's end, and sub-table links must
// point into the work area.
#include "game/system/inflate_codes.h"

#include <array>

#include "game/system/inflate_bit_input.h"
#include "game/system/inflate_session.h"
#include "game/system/inflate_state.h"
#include "game/system/inflate_work_area.h"
#include "runtime/base/guest_calling_convention.h"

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

class CodeDecoder {
public:
    CodeDecoder(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
        : rdram_(rdram),
          input_(rdram, ctx),
          masks_(load_bit_masks(rdram)),
          out_(runtime::mem_u32(rdram, kInflateOutputPointer)),
          start_(inflate_session().destination),
          end_(inflate_session().output_end) {}

    std::uint32_t run(std::uint32_t literal_table, std::uint32_t distance_table, std::uint32_t literal_bits,
                      std::uint32_t distance_bits) {
        std::uint32_t result =
            decode(literal_table, distance_table, clamp_lookup_bits(literal_bits), clamp_lookup_bits(distance_bits));
        runtime::write_u32(rdram_, kInflateOutputPointer, out_);
        input_.store();
        return result;
    }

private:
    std::uint32_t decode(std::uint32_t literal_table, std::uint32_t distance_table, std::uint32_t literal_bits,
                         std::uint32_t distance_bits) {
        const std::uint32_t literal_mask = masks_[literal_bits];
        const std::uint32_t distance_mask = masks_[distance_bits];
        for (;;) {
            Lookup code;
            if (!look_up(literal_table, literal_bits, literal_mask, code)) return kInflateBad;
            if (code.kind == kInflateEntryLiteral) {
                if (out_ == end_) return bounded();
                rdram_[runtime::host_offset(out_) ^ 3] = static_cast<std::uint8_t>(code.word >> 16);
                ++out_;
                continue;
            }
            if (code.kind == kInflateEntryEndOfBlock) return kInflateOk;

            std::uint32_t length;
            if (!take_extra(code, length)) return kInflateBad;
            if (distance_table == 0) return corrupt();
            Lookup distance_code;
            if (!look_up(distance_table, distance_bits, distance_mask, distance_code)) return kInflateBad;
            std::uint32_t distance;
            if (!take_extra(distance_code, distance)) return kInflateBad;

            if (distance > out_ - start_) return corrupt();
            if (length > end_ - out_) return bounded();
            copy_back_reference(distance, length);
        }
    }

    // Follows the first-level entry and any sub-table links to the entry of the next code,
    // and drops the code's bits.
    bool look_up(std::uint32_t table, std::uint32_t bits, std::uint32_t mask, Lookup& found) {
        if (!input_.need(bits)) return false;
        found = entry_at(table + (input_.bits() & mask) * kInflateEntryBytes);
        while (found.kind > kInflateEntryLinkBase) {
            std::uint32_t sub_bits = found.kind - kInflateEntryLinkBase;
            if (found.kind == kInflateEntryInvalid || sub_bits > kInflateMaxCodeBits) return corrupt_lookup();
            input_.drop(found.bits);
            if (!input_.need(sub_bits)) return false;
            std::uint32_t sub_table = found.word;
            std::uint32_t index = input_.bits() & masks_[sub_bits];
            if (!inside_inflate_work(rdram_, sub_table, (index + 1) * kInflateEntryBytes)) return corrupt_lookup();
            found = entry_at(sub_table + index * kInflateEntryBytes);
        }
        if (found.bits > input_.count()) return corrupt_lookup();
        input_.drop(found.bits);
        return !input_.overran() || input_short();
    }

    // Base value plus the entry's extra bits (a length or a distance).
    bool take_extra(const Lookup& code, std::uint32_t& value) {
        std::uint32_t extra = code.kind;
        if (extra > kInflateMaxCodeBits) return corrupt_lookup();
        if (!input_.need(extra)) return false;
        value = (code.word >> 16) + (input_.bits() & masks_[extra]);
        input_.drop(extra);
        return !input_.overran() || input_short();
    }

    Lookup entry_at(std::uint32_t address) const {
        std::uint32_t head = runtime::mem_u32(rdram_, address);
        return {head >> 24, (head >> 16) & 0xFFu, runtime::mem_u32(rdram_, address + 4)};
    }

    void copy_back_reference(std::uint32_t distance, std::uint32_t length) {
        runtime::copy_guest_to_guest(rdram_, out_, out_ - distance, length);
        out_ += length;
    }

    std::uint32_t corrupt() {
        fail_inflate_session(DecodeStatus::StreamError);
        return kInflateBad;
    }
    bool corrupt_lookup() {
        corrupt();
        return false;
    }
    bool input_short() {
        fail_inflate_session(DecodeStatus::InputExhausted);
        return false;
    }
    std::uint32_t bounded() {
        fail_inflate_session(DecodeStatus::OutputBounded);
        return kInflateBad;
    }

    std::uint8_t* rdram_;
    InflateBitInput input_;
    BitMasks masks_;
    std::uint32_t out_;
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
