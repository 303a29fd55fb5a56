// The LZSS decoder. All of its state but the chunk address and the buffer selector lives in
// locals, as it did in registers on the console. There is no window: references read the
// output already written.
//
// The stream is the game's own data and carries no length, so the decoder bounds itself: a
// reference may not reach before the destination, the output stops at the end the guards
// allow, and a chunk read that never completes ends the stream. A valid stream ends at its
// marker long before any of these.
#include "game/system/decoders/lzss_decoder.h"

#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Host side of lzss_refill; false when the chunk read ahead never completed.
bool refill_lzss_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t& chunk) {
    if (!wait_for_decoder_chunk(rdram, ctx)) return false;
    bool a_handed_out = runtime::mem_u32(rdram, kLzssBufferSelector) != 0;
    chunk = a_handed_out ? kDecoderInputBufferA : kDecoderInputBufferB;
    std::uint32_t target = a_handed_out ? kDecoderInputBufferB : kDecoderInputBufferA;
    std::uint32_t rom_address = runtime::mem_u32(rdram, kLzssRomAddress);
    start_decoder_chunk_read(rdram, ctx, kLzssIoMessage, rom_address, target);
    runtime::write_u32(rdram, kLzssRomAddress, rom_address + kDecoderInputBufferSize);
    runtime::write_u32(rdram, kLzssBufferSelector, a_handed_out ? 0 : 1);
    return true;
}

class LzssUnpacker {
public:
    LzssUnpacker(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t destination)
        : rdram_(rdram), ctx_(ctx), start_(destination), out_(destination), end_(output_end(destination)) {}

    std::uint32_t run() {
        unpack();
        return out_ - start_;
    }
    DecodeStatus status() const { return status_; }

private:
    static std::uint32_t output_end(std::uint32_t destination) {
        std::span<const GuestRange> shared = decoder_private_ranges();
        std::array<GuestRange, 8> ranges{};
        std::size_t count = 0;
        for (const GuestRange& range : shared) ranges[count++] = range;
        ranges[count++] = {kDecoderInputBufferA, kDecoderInputBuffersEnd};
        return decoder_output_end(destination, std::span<const GuestRange>(ranges.data(), count));
    }

    void unpack() {
        std::uint32_t flags = 0;
        int flag_bits = 0;
        for (;;) {
            if (flag_bits == 0) {
                if (!next_byte(flags)) return;
                flag_bits = 8;
            }
            bool literal = (flags & 1) != 0;
            flags >>= 1;
            --flag_bits;
            if (literal) {
                std::uint32_t byte;
                if (!next_byte(byte)) return;
                if (out_ == end_) return stop(DecodeStatus::OutputBounded);
                rdram_[runtime::host_offset(out_++) ^ 3] = static_cast<std::uint8_t>(byte);
                continue;
            }
            std::uint32_t b1;
            std::uint32_t b2;
            if (!next_byte(b1) || !next_byte(b2)) return;
            std::uint32_t distance = (b1 >> 4) << 8 | b2;
            std::uint32_t length_field = b1 & 0x0F;
            if (distance == 0 && length_field == 0) return;
            if (!copy_reference(distance, length_field + 2)) return;
        }
    }

    bool copy_reference(std::uint32_t distance, std::uint32_t length) {
        if (distance > out_ - start_) {
            stop(DecodeStatus::StreamError);
            return false;
        }
        if (length > end_ - out_) {
            stop(DecodeStatus::OutputBounded);
            return false;
        }
        runtime::copy_guest_to_guest(rdram_, out_, out_ - distance, length);
        out_ += length;
        return true;
    }

    bool next_byte(std::uint32_t& byte) {
        if (left_ <= 0) {
            if (!refill_lzss_input(rdram_, ctx_, in_)) {
                stop(DecodeStatus::InputExhausted);
                return false;
            }
            left_ = static_cast<std::int32_t>(kDecoderInputBufferSize);
        }
        byte = rdram_[runtime::host_offset(in_++) ^ 3];
        --left_;
        return true;
    }

    void stop(DecodeStatus status) { status_ = status; }

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    std::uint32_t start_;
    std::uint32_t out_;
    std::uint32_t end_;
    std::uint32_t in_ = 0;
    std::int32_t left_ = 0;
    DecodeStatus status_ = DecodeStatus::Complete;
};

}  // namespace

DecodeResult unpack_rom_lzss_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rom_address,
                                    std::uint32_t destination) {
    runtime::write_u32(rdram, kLzssBufferSelector, 1);
    start_decoder_chunk_read(rdram, ctx, kLzssIoMessage, rom_address, kDecoderInputBufferA);
    runtime::write_u32(rdram, kLzssRomAddress, rom_address + kDecoderInputBufferSize);

    LzssUnpacker unpacker(rdram, ctx, destination);
    std::uint32_t written = unpacker.run();
    DecodeStatus status = unpacker.status();

    // The chunk read ahead last is still on its way; take its completion off the queue.
    if (decoder_chunk_outstanding() && !wait_for_decoder_chunk(rdram, ctx) && status == DecodeStatus::Complete) {
        status = DecodeStatus::InputExhausted;
    }
    return {written, status};
}

void rom_lzss_unpack(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx,
        unpack_rom_lzss_stream(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)).written);
}

void lzss_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t chunk = 0;
    refill_lzss_input(rdram, ctx, chunk);
    ctx->r[runtime::kT1] = runtime::sign_extend(chunk);
}

namespace {

// Sizes are the extent of each routine up to the next one in section 0.
constexpr std::array<runtime::GuestFunctionRow, 2> kLzssRows{{
    {routine::lzss_refill, lzss_refill, 0xEC},
    {routine::rom_lzss_unpack, rom_lzss_unpack, 0x254},
}};

}  // namespace

runtime::GuestFunctionRows lzss_rows() { return kLzssRows; }

}  // namespace game
