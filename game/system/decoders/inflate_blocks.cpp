// Block handling of the inflater. Each block routine loads the bit state from the decoder's
// state words and stores it back when it is done; the compressed blocks build their tables
// in the work area and give the whole area back at the end of the block.
#include "game/system/decoders/inflate_blocks.h"

#include <algorithm>
#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_bit_input.h"
#include "game/system/decoders/inflate_codes.h"
#include "game/system/decoders/inflate_session.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_tables.h"
#include "game/system/decoders/inflate_work_area.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The fixed code spans 288 symbols, 286 and 287 included, while a dynamic header may declare at
// most kMaxLiteralLengthCodes of them.
constexpr std::uint32_t kLiteralLengthCodes = 288;
// Symbols below 257 stand for themselves: the 256 byte values and the end of block. From 257 on,
// the table builder takes a base length and extra bits from the guest tables.
constexpr std::uint32_t kPlainLiteralCodes = 257;
constexpr std::uint32_t kDistanceCodes = 30;
constexpr std::uint32_t kMaxLiteralLengthCodes = 286;
constexpr std::uint32_t kFixedLiteralBits = 7;
constexpr std::uint32_t kFixedDistanceBits = 5;
constexpr std::uint32_t kCodeLengthLookupBits = 7;

// Code lengths of the fixed literal/length code, as runs.
struct LengthRun {
    std::uint32_t first;
    std::uint32_t end;
    std::uint32_t length;
};
// Each run is half open, and together they set all 288 lengths with no gap. They fill the code
// space exactly: 152 codes of 8 bits, 112 of 9 and 24 of 7 give 152/256 + 112/512 + 24/128 = 1.
constexpr std::array<LengthRun, 4> kFixedLiteralLengths{{{0, 144, 8}, {144, 256, 9}, {256, 280, 7}, {280, 288, 8}}};

// Reads n bits (n at most 16) and drops them; false when the input ran out.
bool take_bits(InflateBitInput& input, std::uint32_t n, std::uint32_t& value) {
    // need() can succeed on padding placed behind an input that ran out, so overran() is asked
    // after the drop, once it is known whether the bits really used were padding.
    if (!input.need(n)) return false;
    value = input.bits() & ((1u << n) - 1);
    input.drop(n);
    if (!input.overran()) return true;
    input.session().fail(DecodeStatus::InputExhausted);
    return false;
}

std::uint32_t stream_error(InflateSession& session) {
    session.fail(DecodeStatus::StreamError);
    return kInflateBad;
}

// Only a lack of work memory is recorded as WorkAreaBounded; any other builder result counts as a
// corrupt stream. The result itself goes back unchanged, so callers can return it as the block's
// own.
std::uint32_t table_failure(InflateSession& session, std::uint32_t result) {
    session.fail(result == kInflateNoMemory ? DecodeStatus::WorkAreaBounded : DecodeStatus::StreamError);
    return result;
}

// A stored block's bytes: those already in the bit buffer one by one, then whole runs
// straight from the input buffer into the output, as far as both allow; a refill, the end of
// the input or of the output is met byte by byte as before.
std::uint32_t copy_stored_bytes(std::uint8_t* rdram, InflateBitInput& input, std::uint32_t length) {
    InflateSession& session = input.session();
    std::uint32_t out = runtime::mem_u32(rdram, kInflateOutputPointer);
    std::uint32_t result = kInflateOk;
    // An empty stored block skips the loop and succeeds. The output pointer is kept in a local and
    // written back after the loop on failure too, so the bytes copied before a fault stay counted.
    while (length > 0) {
        std::uint32_t room = session.output_end - out;
        std::uint32_t run = 0;
        std::uint32_t from = input.take_input_bytes(std::min(length, room), run);
        if (run > 0) {
            runtime::copy_guest_to_guest(rdram, out, from, run);
            out += run;
            length -= run;
            continue;
        }
        std::uint32_t byte;
        if (!take_bits(input, 8, byte)) {
            result = kInflateBad;
            break;
        }
        // The byte has already been taken from the input here, so when both ends are reached at
        // once the missing input is reported, not the full output.
        if (out == session.output_end) {
            session.fail(DecodeStatus::OutputBounded);
            result = kInflateBad;
            break;
        }
        runtime::write_u8(rdram, out++, static_cast<std::uint8_t>(byte));
        --length;
    }
    runtime::write_u32(rdram, kInflateOutputPointer, out);
    return result;
}

std::uint32_t stored_block(std::uint8_t* rdram, InflateBitInput& input) {
    // A stored block starts at a byte boundary. Input enters the bit buffer in whole bytes, so
    // count modulo 8 is what remains of the current byte: with 13 bits held, 5 are dropped and 8
    // stay for the length field.
    input.drop(input.count() & 7);
    std::uint32_t length;
    std::uint32_t complement;
    if (!take_bits(input, 16, length) || !take_bits(input, 16, complement)) return kInflateBad;
    // The complement is inverted in 32 bits, so the mask is needed to compare 16-bit values:
    // length 0x0005 matches complement 0xFFFA.
    if (length != (~complement & 0xFFFFu)) return stream_error(input.session());
    return copy_stored_bytes(rdram, input, length);
}

// Passes on the lookup widths the builder reported, which the decoder must index the tables with,
// rather than the widths that were asked for.
std::uint32_t decode_with_tables(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                                 const InflateTable& literals, const InflateTable& distances) {
    return decode_inflate_codes(rdram, ctx, session, literals.table, distances.table, literals.lookup_bits,
                                distances.lookup_bits);
}

std::uint32_t fixed_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    // One 32-bit word per code length, 1152 bytes in all. Early returns below leave the work area
    // as it is, because inflate_fixed_block rewinds it on every path.
    std::uint32_t lengths = take_inflate_work(rdram, 4 * kLiteralLengthCodes);
    if (lengths == 0) return table_failure(session, kInflateNoMemory);
    for (const LengthRun& run : kFixedLiteralLengths) {
        for (std::uint32_t code = run.first; code < run.end; ++code)
            runtime::write_u32(rdram, lengths + 4 * code, run.length);
    }
    InflateTable literals = build_inflate_table(rdram, {lengths, kLiteralLengthCodes, kPlainLiteralCodes,
                                                        kInflateLengthBase, kInflateLengthExtra, kFixedLiteralBits});
    if (literals.result != kInflateOk) return table_failure(session, literals.result);

    // Overwrites the first 30 literal lengths, so the literal table has to be built before this
    // line.
    for (std::uint32_t code = 0; code < kDistanceCodes; ++code) runtime::write_u32(rdram, lengths + 4 * code, 5);
    // The fixed distance code leaves two patterns unused; that incompleteness is expected.
    InflateTable distances = build_inflate_table(
        rdram, {lengths, kDistanceCodes, 0, kInflateDistanceBase, kInflateDistanceExtra, kFixedDistanceBits});
    // Lets both kInflateOk and kInflateBad through, the latter being the result for an incomplete
    // code; only results above it end the block.
    if (distances.result > kInflateBad) return table_failure(session, distances.result);

    return decode_with_tables(rdram, ctx, session, literals, distances);
}

// Reads the code-length code and, through it, the HLIT + HDIST code lengths into `lengths`.
std::uint32_t read_code_lengths(std::uint8_t* rdram, InflateBitInput& input, std::uint32_t lengths,
                                std::uint32_t total) {
    std::uint32_t header_codes;
    if (!take_bits(input, 4, header_codes)) return kInflateBad;
    // Four bits plus 4 give 4 to 19 transmitted lengths. The remaining positions are written as 0
    // in the loop without reading input, so the builder finds every length set.
    header_codes += 4;
    for (std::uint32_t i = 0; i < kInflateCodeLengthCodes; ++i) {
        std::uint32_t length = 0;
        if (i < header_codes && !take_bits(input, 3, length)) return kInflateBad;
        std::uint32_t position = runtime::mem_u32(rdram, kInflateCodeLengthOrder + 4 * i);
        // The order comes from guest memory, so each position is checked before it is used as an
        // index into the length array.
        if (position >= kInflateCodeLengthCodes) return stream_error(input.session());
        runtime::write_u32(rdram, lengths + 4 * position, length);
    }

    // All symbols are plain, hence no base or extra tables. Lengths come from 3 bits and are at
    // most 7, so a 7-bit lookup resolves every code without sub-tables. The table must exist
    // before the loop below, which overwrites the same array.
    InflateTable code_lengths = build_inflate_table(
        rdram, {lengths, kInflateCodeLengthCodes, kInflateCodeLengthCodes, 0, 0, kCodeLengthLookupBits});
    if (code_lengths.result != kInflateOk) return table_failure(input.session(), code_lengths.result);
    // A code-length code without any code leaves nothing to decode the lengths with.
    if (code_lengths.table == 0) return table_failure(input.session(), kInflateOversubscribed);

    const std::uint32_t mask = (1u << code_lengths.lookup_bits) - 1;
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < total;) {
        // Asks for the full lookup width even if the code turns out shorter, so near the end of
        // the input the index may include padding. Only the bits the entry uses are dropped, and
        // overran() then judges those.
        if (!input.need(code_lengths.lookup_bits)) return kInflateBad;
        std::uint32_t entry = code_lengths.table + (input.bits() & mask) * kInflateEntryBytes;
        std::uint32_t bits = runtime::mem_u8(rdram, entry + 1);
        if (bits > input.count()) return stream_error(input.session());
        input.drop(bits);
        if (input.overran()) {
            input.session().fail(DecodeStatus::InputExhausted);
            return kInflateBad;
        }
        std::uint32_t symbol = runtime::mem_u16(rdram, entry + 4);
        // Symbols 0 to 15 are code lengths themselves; the higher ones are repeats.
        if (symbol < 16) {
            runtime::write_u32(rdram, lengths + 4 * i++, symbol);
            previous = symbol;
            continue;
        }
        // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
        // writes 11 to 138 zeros. For example, 18 with extra bits 5 writes 16 zeros.
        std::uint32_t extra_bits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        std::uint32_t repeat_base = symbol == 16 ? 3 : symbol == 17 ? 3 : 11;
        std::uint32_t repeat;
        if (!take_bits(input, extra_bits, repeat)) return kInflateBad;
        repeat += repeat_base;
        // Literal and distance lengths form one sequence, so a run may cross from one into the
        // other, but not pass the total: at i = 250 of 260, a repeat of 11 fails.
        if (i + repeat > total) return stream_error(input.session());
        std::uint32_t value = symbol == 16 ? previous : 0;
        for (; repeat > 0; --repeat) runtime::write_u32(rdram, lengths + 4 * i++, value);
        previous = value;
    }
    return kInflateOk;
}

// HLIT, HDIST and the code lengths of a dynamic block's header.
std::uint32_t read_dynamic_header(std::uint8_t* rdram, InflateBitInput& input, std::uint32_t lengths,
                                  std::uint32_t& literal_codes, std::uint32_t& distance_codes) {
    if (!take_bits(input, 5, literal_codes) || !take_bits(input, 5, distance_codes)) return kInflateBad;
    literal_codes += 257;
    distance_codes += 1;
    // Five bits could give up to 288 and 32 codes. This check also keeps the lengths inside the
    // array that dynamic_block took for 286 + 30 words.
    if (literal_codes > kMaxLiteralLengthCodes || distance_codes > kDistanceCodes) return stream_error(input.session());
    return read_code_lengths(rdram, input, lengths, literal_codes + distance_codes);
}

std::uint32_t dynamic_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    std::uint32_t lengths = take_inflate_work(rdram, 4 * (kMaxLiteralLengthCodes + kDistanceCodes));
    if (lengths == 0) return table_failure(session, kInflateNoMemory);
    // Marks the use of the work area right after the length array, so that a later rewind to it
    // frees the code-length table but keeps the lengths.
    const std::uint32_t lengths_in_use = runtime::mem_u32(rdram, kInflateWorkUsed);

    std::uint32_t literal_codes = 0;
    std::uint32_t distance_codes = 0;
    std::uint32_t result;
    {
        // The bit state is held in this local object and must be stored before decode_with_tables,
        // which loads its own from the state words.
        InflateBitInput input(rdram, ctx, session);
        result = read_dynamic_header(rdram, input, lengths, literal_codes, distance_codes);
        input.store();
    }
    if (result != kInflateOk) return result;
    // Only the length array stays; the code-length code's table is given back.
    rewind_inflate_work(rdram, lengths_in_use);

    InflateTable literals =
        build_inflate_table(rdram, {lengths, literal_codes, kPlainLiteralCodes, kInflateLengthBase, kInflateLengthExtra,
                                    runtime::mem_u32(rdram, kInflateLiteralLookupBits)});
    if (literals.result != kInflateOk) return table_failure(session, literals.result);
    if (literals.table == 0) return stream_error(session);
    // Distance lengths follow the literal ones directly: with 257 literal codes they start 1028
    // bytes into the array.
    InflateTable distances =
        build_inflate_table(rdram, {lengths + 4 * literal_codes, distance_codes, 0, kInflateDistanceBase,
                                    kInflateDistanceExtra, runtime::mem_u32(rdram, kInflateDistanceLookupBits)});
    // Unlike in fixed_block, kInflateBad ends the block too. A table address of 0 goes on to the
    // decoder, since a block may hold literals only; there a length code then fails the stream.
    if (distances.result != kInflateOk) return table_failure(session, distances.result);

    return decode_with_tables(rdram, ctx, session, literals, distances);
}

}  // namespace

std::uint32_t inflate_stored_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    InflateBitInput input(rdram, ctx, session);
    std::uint32_t result = stored_block(rdram, input);
    input.store();
    return result;
}

std::uint32_t inflate_fixed_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    std::uint32_t result = fixed_block(rdram, ctx, session);
    // Runs on success and failure alike, and rewinds to 0, so nothing in the work area survives a
    // block.
    rewind_inflate_work(rdram, 0);
    return result;
}

std::uint32_t inflate_dynamic_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    std::uint32_t result = dynamic_block(rdram, ctx, session);
    rewind_inflate_work(rdram, 0);
    return result;
}

std::uint32_t inflate_one_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                                bool& last) {
    std::uint32_t type;
    {
        // The scope ends before the dispatch because each block routine reloads the bits from the
        // state words, so the header bits must be stored as consumed first.
        InflateBitInput input(rdram, ctx, session);
        std::uint32_t last_bit;
        // The last-block bit comes first, then the type, low bit first: the next three bits with
        // value 5 mean a last block of type 2.
        if (!take_bits(input, 1, last_bit) || !take_bits(input, 2, type)) {
            input.store();
            last = false;
            return kInflateBad;
        }
        last = last_bit != 0;
        input.store();
    }
    switch (type) {
        case 0:
            return inflate_stored_block(rdram, ctx, session);
        case 1:
            return inflate_fixed_block(rdram, ctx, session);
        case 2:
            return inflate_dynamic_block(rdram, ctx, session);
        default:
            return stream_error(session);
    }
}

// Clears the bit state, so decoding starts at a fresh input byte; the output pointer is left where
// it is. Any failing block result, a table builder's included, becomes kInflateBad.
std::uint32_t inflate_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session) {
    runtime::write_u32(rdram, kInflateBitBuffer, 0);
    runtime::write_u32(rdram, kInflateBitCount, 0);
    for (;;) {
        bool last = false;
        if (inflate_one_block(rdram, ctx, session, last) != kInflateOk) {
            session.fail(DecodeStatus::StreamError);
            return kInflateBad;
        }
        if (last) return kInflateOk;
    }
}

void inflate_block_stored(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    runtime::return_u32(ctx, inflate_stored_block(rdram, ctx, session));
}
void inflate_block_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    runtime::return_u32(ctx, inflate_fixed_block(rdram, ctx, session));
}
void inflate_block_dynamic(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    runtime::return_u32(ctx, inflate_dynamic_block(rdram, ctx, session));
}
void inflate_next_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    bool last = false;
    std::uint32_t result = inflate_one_block(rdram, ctx, session, last);
    // Written on failure too: 0 if the header could not be read, otherwise the header's bit, even
    // when the block's body failed.
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 0), last ? 1 : 0);
    runtime::return_u32(ctx, result);
}
// Unlike the single-block routines, which go on with the stored bits, this one discards them
// through inflate_stream.
void inflate_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    runtime::return_u32(ctx, inflate_stream(rdram, ctx, session));
}

}  // namespace game
