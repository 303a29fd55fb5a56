#pragma once
// Where the ROM decoders may write. The guest interface passes no destination size, so the
// decoders bound their output themselves: never past the console's RAM, never over their
// own state, tables, queue or input, and never past an optional limit that the host (a test
// or the code-load hook) sets. Valid streams of the game never come near these bounds.
#include <cstdint>
#include <optional>
#include <span>

namespace game {

// A guest address range [begin, end).
struct GuestRange {
    std::uint32_t begin;
    std::uint32_t end;
};

// The end of the range a decoder may fill from `destination`: the nearest of the RAM's end,
// the start of the first range of `protected_ranges` at or above the destination, and the
// host limit. Equals `destination` when nothing may be written there.
std::uint32_t decoder_output_end(std::uint32_t destination, std::span<const GuestRange> protected_ranges);

// Guest memory both decoders keep for themselves (state words, queue, tables).
std::span<const GuestRange> decoder_private_ranges();

// Host-side cap on the bytes one decoder call may write; nullopt removes it.
void set_decoder_output_limit(std::optional<std::uint32_t> bytes);
std::optional<std::uint32_t> decoder_output_limit();

// A cap for the decoder calls into one destination only: game code that knows the block it
// inflates into bounds that call, and a decoder another thread runs meanwhile into somewhere
// else keeps its room. Holds for the lifetime of the guard, then the previous one returns.
class DestinationOutputLimit {
public:
    DestinationOutputLimit(std::uint32_t destination, std::uint32_t bytes);
    ~DestinationOutputLimit();
    DestinationOutputLimit(const DestinationOutputLimit&) = delete;
    DestinationOutputLimit& operator=(const DestinationOutputLimit&) = delete;

private:
    std::uint64_t previous_;
};

// How a decoder call ended.
enum class DecodeStatus {
    Complete,         // the stream's end was reached
    StreamError,      // an invalid block, code, length or distance
    OutputBounded,    // the stream wanted to write past the allowed destination
    InputExhausted,   // the input ended, or a chunk read never completed
    WorkAreaBounded,  // the decoding tables did not fit the 12000-byte work area
};

// What a decoder call did: the bytes it wrote and how the stream ended. The guest entries
// return only the byte count, as the game expects; the host routines behind them return both,
// so the host can tell a whole stream from one cut short.
struct DecodeResult {
    std::uint32_t written;
    DecodeStatus status;
};

}  // namespace game
