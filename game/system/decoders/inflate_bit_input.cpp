// Input of the inflater. The ROM stream arrives in 4096-byte chunks alternating between two
// buffers, each chunk requested one ahead of its use, so that decoding one chunk overlaps
// the transfer of the next. A guest-memory input has no chunks behind it; running out of it
// is either the harmless look-ahead past the last code or a truncated stream.
#include "game/system/decoders/inflate_bit_input.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_session.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t first_halfword(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::mem_u8(rdram, address) | static_cast<std::uint32_t>(runtime::mem_u8(rdram, address + 1)) << 8;
}

bool hand_out_padding(InflateSession& session, std::uint32_t& halfword) {
    halfword = 0;
    if (session.padding_fetches++ == 0) {
        session.padding_bits += 16;
        return true;
    }
    session.fail(DecodeStatus::InputExhausted);
    return false;
}

}  // namespace

InflateBitInput::InflateBitInput(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session)
    : rdram_(rdram),
      ctx_(ctx),
      session_(&session),
      state_{runtime::mem_u32(rdram, kInflateBitBuffer),
             runtime::mem_u32(rdram, kInflateBitCount),
             runtime::mem_u32(rdram, kInflateInputPointer),
             runtime::mem_u32(rdram, kInflateInputEnd),
             session.padding_bits,
             0} {
    // A count that the bit buffer cannot hold would shift past 32 bits.
    if (state_.count > 32) state_.count = 0;
    // Bits above the count are not part of the stream.
    if (state_.count < 32) state_.buffer &= (std::uint64_t{1} << state_.count) - 1;
    settle(state_);
}

void InflateBitInput::store() const { store_state(rdram_, state_); }

void InflateBitInput::store_state(std::uint8_t* rdram, State kept) {
    // Whole halfwords above what the guest's 32-bit buffer holds go back to the input. They
    // were read after the last refill (which leaves fewer than 32 bits), so they lie in the
    // current input buffer, just below the read pointer.
    while (kept.count > 32) {
        kept.count -= 16;
        kept.in -= 2;
    }
    kept.buffer &= (std::uint64_t{1} << kept.count) - 1;
    runtime::write_u32(rdram, kInflateInputPointer, kept.in);
    runtime::write_u32(rdram, kInflateInputEnd, kept.end);
    runtime::write_u32(rdram, kInflateBitBuffer, static_cast<std::uint32_t>(kept.buffer));
    runtime::write_u32(rdram, kInflateBitCount, kept.count);
}

InflateBitInput::Fetched InflateBitInput::make_available(std::uint8_t* rdram, runtime::GuestCpuContext* ctx,
                                                         InflateSession& session, State state, std::uint32_t n) {
    if (state.count <= 32 && can_top_up(state)) {
        top_up(rdram, state);
        return {state, true};
    }
    while (state.count < n) {
        Fetched fetched = fetch(rdram, ctx, session, state);
        if (!fetched.ok) return fetched;
        state = fetched.state;
    }
    return {state, true};
}

InflateBitInput::Fetched InflateBitInput::fetch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx,
                                                InflateSession& session, State state) {
    if (state.in < state.end && state.end - state.in >= 2) {
        std::uint32_t half = runtime::mem_u8(rdram, state.in) | std::uint32_t{runtime::mem_u8(rdram, state.in + 1)}
                                                                    << 8;
        state.in += 2;
        state.buffer |= std::uint64_t{half} << state.count;
        state.count += 16;
        return {state, true};
    }
    if (state.count > 16) return {state, false};
    std::uint32_t half;
    if (state.in < state.end) {
        // One byte left: its partner lies past the input and is read as zero.
        half = runtime::mem_u8(rdram, state.in);
        state.in = state.end;
        session.padding_bits += 8;
    } else {
        store_state(rdram, state);
        if (!refill_inflate_input(rdram, ctx, session, half)) return {state, false};
        state.in = runtime::mem_u32(rdram, kInflateInputPointer);
        state.end = runtime::mem_u32(rdram, kInflateInputEnd);
    }
    state.floor = session.padding_bits;
    settle(state);
    state.buffer |= std::uint64_t{half} << state.count;
    state.count += 16;
    return {state, true};
}

bool refill_inflate_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                          std::uint32_t& halfword) {
    if (!decoder_chunk_outstanding()) return hand_out_padding(session, halfword);
    if (!wait_for_decoder_chunk(rdram, ctx)) {
        session.fail(DecodeStatus::InputExhausted);
        halfword = 0;
        return false;
    }
    bool a_is_next = runtime::mem_u32(rdram, kInflateBufferSelector) != 0;
    std::uint32_t current = a_is_next ? kDecoderInputBufferA : kDecoderInputBufferB;
    std::uint32_t read_ahead = a_is_next ? kDecoderInputBufferB : kDecoderInputBufferA;
    runtime::write_u32(rdram, kInflateBufferSelector, a_is_next ? 0 : 1);

    std::uint32_t rom_address = runtime::mem_u32(rdram, kInflateRomAddress) + kDecoderInputBufferSize;
    runtime::write_u32(rdram, kInflateRomAddress, rom_address);
    runtime::write_u32(rdram, kInflateInputEnd, current + kDecoderInputBufferSize);
    start_decoder_chunk_read(rdram, ctx, kInflateIoMessage, rom_address, read_ahead);

    runtime::write_u32(rdram, kInflateInputPointer, current + 2);
    halfword = first_halfword(rdram, current);
    return true;
}

void inflate_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    InflateSession session = resume_inflate_session(rdram);
    std::uint32_t halfword = 0;
    refill_inflate_input(rdram, ctx, session, halfword);
    runtime::return_u32(ctx, halfword);
}

}  // namespace game
