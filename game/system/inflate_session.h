#pragma once
// Host-side bounds of the stream being inflated, set by the entries before decoding: where
// the output started and may go, whether the input is a guest buffer with nothing behind it,
// and how the stream ended. The guest state words stay the decoder's state; these only
// limit what a corrupt stream can do.
#include <cstdint>

#include "game/system/rom_decoder_guards.h"

namespace game {

struct InflateSession {
    std::uint32_t destination = 0;  // first output byte; back-references may not reach below it
    std::uint32_t output_end = 0;   // first byte the stream may not write
    // Zero halfwords handed out after a guest-memory input ran out; the first one only feeds
    // the decoder's look-ahead past the last code, a second means the input was too short.
    int padding_fetches = 0;
    // Zero bits standing in for missing input on top of the bit buffer (the padding and the
    // missing partner of an odd last byte); consuming any of them means the input was short.
    std::uint32_t padding_bits = 0;
    bool failed = false;
    DecodeStatus status = DecodeStatus::Complete;
};

InflateSession& inflate_session();

// Starts a stream writing from `destination`, with the given protected work area and, for
// ROM input, the input buffers protected too.
void begin_inflate_session(std::uint32_t destination, std::uint32_t work_area, bool rom_input);

// Records the first fault of the stream; later ones do not overwrite it.
void fail_inflate_session(DecodeStatus status);

// Publishes the stream's outcome to last_decode_status().
void finish_inflate_session();

}  // namespace game
