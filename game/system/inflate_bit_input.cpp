// Input of the inflater. The ROM stream arrives in 4096-byte chunks alternating between two
// buffers, each chunk requested one ahead of its use, so that decoding one chunk overlaps
// the transfer of the next. A guest-memory input has no chunks behind it; running out of it
// is either the harmless look-ahead past the last code or a truncated stream.
#include "game/system/inflate_bit_input.h"

#include "game/system/inflate_session.h"
#include "game/system/inflate_state.h"
#include "game/system/rom_decoder_dma.h"
#include "game/system/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t first_halfword(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::mem_u8(rdram, address) | static_cast<std::uint32_t>(runtime::mem_u8(rdram, address + 1)) << 8;
}

bool hand_out_padding(std::uint32_t& halfword) {
    InflateSession& session = inflate_session();
    halfword = 0;
    if (session.padding_fetches++ == 0) {
        session.padding_bits += 16;
        return true;
    }
    fail_inflate_session(DecodeStatus::InputExhausted);
    return false;
}

}  // namespace

InflateBitInput::InflateBitInput(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
    : rdram_(rdram),
      ctx_(ctx),
      in_(runtime::mem_u32(rdram, kInflateInputPointer)),
      end_(runtime::mem_u32(rdram, kInflateInputEnd)),
      buffer_(runtime::mem_u32(rdram, kInflateBitBuffer)),
      count_(runtime::mem_u32(rdram, kInflateBitCount)),
      floor_(inflate_session().padding_bits) {
    // A count that the bit buffer cannot hold would shift past 32 bits.
    if (count_ > 32) count_ = 0;
}

void InflateBitInput::store() const {
    runtime::write_u32(rdram_, kInflateInputPointer, in_);
    runtime::write_u32(rdram_, kInflateInputEnd, end_);
    runtime::write_u32(rdram_, kInflateBitBuffer, buffer_);
    runtime::write_u32(rdram_, kInflateBitCount, count_);
}

bool InflateBitInput::fetch_slow() {
    if (count_ > 16) return false;
    std::uint32_t half;
    if (in_ < end_) {
        // One byte left: its partner lies past the input and is read as zero.
        half = runtime::mem_u8(rdram_, in_);
        in_ = end_;
        inflate_session().padding_bits += 8;
    } else {
        store();
        if (!refill_inflate_input(rdram_, ctx_, half)) return false;
        in_ = runtime::mem_u32(rdram_, kInflateInputPointer);
        end_ = runtime::mem_u32(rdram_, kInflateInputEnd);
    }
    floor_ = inflate_session().padding_bits;
    buffer_ |= half << count_;
    count_ += 16;
    return true;
}

bool refill_inflate_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t& halfword) {
    if (!decoder_chunk_outstanding()) return hand_out_padding(halfword);
    if (!wait_for_decoder_chunk(rdram, ctx)) {
        fail_inflate_session(DecodeStatus::InputExhausted);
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
    std::uint32_t halfword = 0;
    refill_inflate_input(rdram, ctx, halfword);
    runtime::return_u32(ctx, halfword);
}

}  // namespace game
