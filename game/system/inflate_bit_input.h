#pragma once
// The inflater's input: 16 bits at a time from the input buffer into a 32-bit bit buffer
// whose bit 0 is the next stream bit. A routine works on host copies of the read pointer,
// end pointer, bit buffer and bit count, loaded when it starts and stored back into the
// decoder state words when it ends (and around every refill, which changes the pointers).
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_memory.h"

namespace game {

class InflateBitInput {
public:
    InflateBitInput(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

    // Makes at least n (at most 16) bits available; false when the input cannot supply them.
    bool need(std::uint32_t n) {
        while (count_ < n) {
            if (!fetch()) return false;
        }
        return true;
    }
    std::uint32_t bits() const { return buffer_; }
    std::uint32_t count() const { return count_; }
    void drop(std::uint32_t n) {
        buffer_ >>= n;
        count_ -= n;
    }
    // True once bits of the zero padding behind a guest-memory input were consumed: the
    // input was shorter than the stream.
    bool overran() const { return count_ < floor_; }
    // Writes the working copies back into the decoder state words.
    void store() const;

private:
    bool fetch() {
        if (in_ < end_ && end_ - in_ >= 2) {
            std::uint32_t offset = runtime::host_offset(in_);
            std::uint32_t half = rdram_[offset ^ 3] | static_cast<std::uint32_t>(rdram_[(offset + 1) ^ 3]) << 8;
            in_ += 2;
            buffer_ |= half << count_;
            count_ += 16;
            return true;
        }
        return fetch_slow();
    }
    bool fetch_slow();

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    std::uint32_t in_;
    std::uint32_t end_;
    std::uint32_t buffer_;
    std::uint32_t count_;
    std::uint32_t floor_;  // zero bits on top of the buffer that stand in for missing input
};

// Host side of inflate_refill: waits for the chunk read ahead, makes it the input, reads the
// next chunk ahead and returns the chunk's first 16 bits. Without a read outstanding (a
// guest-memory input that ran out) it hands out one zero halfword for the look-ahead; a
// second such call, or a read that never completes, fails the stream and returns false.
bool refill_inflate_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t& halfword);

// Guest routine inflate_refill: v0 = the next 16 input bits.
void inflate_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
