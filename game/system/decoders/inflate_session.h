#pragma once
// Host-side bounds of one stream being inflated, made by the entry before decoding and handed
// to every step: where the output started and may go, whether the input is a guest buffer
// with nothing behind it, and how the stream ended, which the entry returns. The guest state
// words stay the decoder's state; these only limit what a corrupt stream can do.
#include <cstdint>

#include "game/system/decoders/rom_decoder_guards.h"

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

    // Records the first fault of the stream; later ones do not overwrite it.
    void fail(DecodeStatus why) {
        if (failed) return;
        failed = true;
        status = why;
    }
};

// A stream writing from `destination`, with the given protected work area and, for ROM input,
// the input buffers protected too.
InflateSession begin_inflate_session(std::uint32_t destination, std::uint32_t work_area, bool rom_input);

// A stream that a guest call of one of the inflater's inner routines continues: it writes from
// the decoder's output pointer with the decoder's work area and input buffers protected, and
// a back-reference may reach back anywhere in RAM, as where the stream started is unknown.
InflateSession resume_inflate_session(const std::uint8_t* rdram);

}  // namespace game
