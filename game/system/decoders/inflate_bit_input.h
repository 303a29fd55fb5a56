#pragma once
// The inflater's input: halfwords of the input buffer gathered into a bit buffer whose bit 0
// is the next stream bit. A routine works on host copies of the read pointer, end pointer,
// bit buffer and bit count, loaded when it starts and stored back into the decoder state
// words when it ends (and around every refill, which changes the pointers).
//
// While the input buffer holds a few more bytes, a top-up takes as many whole halfwords as
// the 64-bit host buffer has room for (up to six bytes) from one 8-byte read of the aligned
// words around the read pointer: enough for a whole length and distance. The read pointer
// so keeps its parity, which the halfword reads at a chunk's end rely on (a ROM chunk is
// whole halfwords, and only the end of a guest-memory input may split one). The guest's bit buffer
// is 32 bits wide, so storing gives back the whole halfwords above 32 bits to the input; the
// stream position the stored words describe is the same.
#include <algorithm>
#include <cstdint>

#include "game/system/decoders/inflate_session.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/guest_word_pair.h"

namespace game {

class InflateBitInput {
public:
    // Reads the stream of `session`, which also receives the faults of the input.
    InflateBitInput(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session);

    // Makes at least n (at most 16) bits available; false when the input cannot supply them.
    [[gnu::always_inline]] bool need(std::uint32_t n) {
        if (state_.count >= n) return true;
        Fetched fetched = make_available(rdram_, ctx_, *session_, state_, n);
        state_ = fetched.state;
        return fetched.ok;
    }
    // While this holds (sixteen more bytes in the input buffer, and no padding standing in
    // for missing input), the two top-ups of one code always find their bytes and no bit that
    // is dropped can be padding.
    bool roomy() const { return state_.in <= state_.roomy_until; }
    // Before a literal/length code: makes sure of the longest such code and its extra bits
    // (15 + 5), and so of the 16 bits a first-level lookup may use. Only while roomy().
    [[gnu::always_inline]] void top_up_for_literal() {
        if (state_.count < kLongestLiteralBits) top_up_wide(rdram_, state_);
    }
    // Before a distance code: the longest distance code and its extra bits (15 + 13).
    [[gnu::always_inline]] void top_up_for_distance() {
        if (state_.count < kLongestDistanceBits) top_up_wide(rdram_, state_);
    }
    std::uint32_t bits() const { return static_cast<std::uint32_t>(state_.buffer); }
    std::uint32_t count() const { return state_.count; }
    void drop(std::uint32_t n) {
        state_.buffer >>= n;
        state_.count -= n;
    }
    // With the bit buffer empty, takes up to `most` bytes of the input buffer at once (the
    // bytes of a stored block need no decoding): returns the guest address of the first and
    // sets `taken`, which is 0 when the buffer holds bits or the input buffer is empty.
    std::uint32_t take_input_bytes(std::uint32_t most, std::uint32_t& taken) {
        taken = 0;
        if (state_.count != 0 || state_.in >= state_.end) return state_.in;
        taken = std::min(most, state_.end - state_.in);
        std::uint32_t first = state_.in;
        state_.in += taken;
        return first;
    }
    // True once bits of the zero padding behind a guest-memory input were consumed: the
    // input was shorter than the stream.
    bool overran() const { return state_.count < state_.floor; }
    // Writes the working copies back into the decoder state words.
    void store() const;
    // The guest memory the input reads.
    std::uint8_t* memory() const { return rdram_; }
    // The stream the input belongs to.
    InflateSession& session() const { return *session_; }

private:
    struct State {
        std::uint64_t buffer;  // bits above `count` are zero
        std::uint32_t count;
        std::uint32_t in;
        std::uint32_t end;
        std::uint32_t floor;  // zero bits on top of the buffer that stand in for missing input
        // The last read position that leaves eight input bytes, or 0 (never reached by a
        // guest address) when there is padding; set with end and floor by settle().
        std::uint32_t roomy_until;
    };

    // Bytes a wide top-up reads: the aligned words holding the read pointer's byte and the
    // next four.
    static constexpr std::uint32_t kWideReadBytes = 8;
    static constexpr std::uint32_t kLongestLiteralBits = 15 + 5;
    static constexpr std::uint32_t kLongestDistanceBits = 15 + 13;

    static void settle(State& state) {
        // Two wide top-ups, each advancing at most six bytes, read below in + 16.
        constexpr std::uint32_t kRoomyBytes = 2 * kWideReadBytes;
        state.roomy_until = state.floor == 0 && state.end >= kRoomyBytes ? state.end - kRoomyBytes : 0;
    }

    // Bytes of input one top-up takes.
    static constexpr std::uint32_t kTopUpBytes = 4;

    static bool can_top_up(const State& state) { return state.in < state.end && state.end - state.in >= kTopUpBytes; }

    // The eight bytes of the aligned words at `word` as stream bits, the byte at `word` in
    // bits 0-7.
    static std::uint64_t stream_bytes(const std::uint8_t* rdram, std::uint32_t word) {
        runtime::GuestWordPair words = runtime::mem_u32_pair(rdram, word);
        return __builtin_bswap64(std::uint64_t{words.first} << 32 | words.second);
    }

    // The four input bytes at `in` (of any alignment) as stream bits, the byte at `in` in
    // bits 0-7.
    static std::uint32_t stream_word(const std::uint8_t* rdram, std::uint32_t in) {
        return static_cast<std::uint32_t>(stream_bytes(rdram, in & ~3u) >> (8 * (in & 3u)));
    }

    // Four bytes more; only while can_top_up() and with at most 32 bits in the buffer.
    [[gnu::always_inline]] static void top_up(const std::uint8_t* rdram, State& state) {
        state.buffer |= std::uint64_t{stream_word(rdram, state.in)} << state.count;
        state.count += 32;
        state.in += 4;
    }

    // As many whole halfwords as fit above the count, from one read that holds 8 - (in & 3)
    // bytes: at least four bytes, so the count ends at 32 or more. Only while roomy() and
    // with fewer than 32 bits in the buffer. Bits above the count stay zero.
    [[gnu::always_inline]] static void top_up_wide(const std::uint8_t* rdram, State& state) {
        const std::uint32_t skip = state.in & 3u;
        const std::uint64_t bytes = stream_bytes(rdram, state.in & ~3u) >> (8 * skip);
        const std::uint32_t take = std::min((63 - state.count) >> 3, kWideReadBytes - skip) & ~1u;
        state.buffer |= (bytes & (~std::uint64_t{0} >> (64 - 8 * take))) << state.count;
        state.count += 8 * take;
        state.in += take;
    }

    struct Fetched {
        State state;
        bool ok;
    };
    // These take and return the state by value: a decoder that keeps this object in
    // registers must never have its address taken, or every byte it stores into guest memory
    // (which may alias anything) would force the state back to memory.
    [[gnu::cold]] static Fetched make_available(std::uint8_t* rdram, runtime::GuestCpuContext* ctx,
                                                InflateSession& session, State state, std::uint32_t n);
    // One halfword (or the last odd byte, or a refill); not ok when nothing more can come.
    static Fetched fetch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session, State state);
    static void store_state(std::uint8_t* rdram, State state);

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    InflateSession* session_;
    State state_;
};

// Host side of inflate_refill: waits for the chunk read ahead, makes it the input, reads the
// next chunk ahead and returns the chunk's first 16 bits. Without a read outstanding (a
// guest-memory input that ran out) it hands out one zero halfword for the look-ahead; a
// second such call, or a read that never completes, fails the session's stream and returns
// false.
bool refill_inflate_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                          std::uint32_t& halfword);

// Guest routine inflate_refill: v0 = the next 16 input bits.
void inflate_refill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
