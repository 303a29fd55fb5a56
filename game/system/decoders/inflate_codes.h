#pragma once
// Decoding the literal, length and distance codes of one compressed block straight into
// the destination, which is also the window that back-references read.
#include <cstdint>

#include "game/system/decoders/inflate_session.h"
#include "runtime/base/guest_cpu_context.h"

namespace game {

// kInflateOk at the end-of-block code, kInflateBad on an invalid code, a distance reaching
// before the destination's start, output past the allowed end or input that ran out; the
// session of the stream records which.
std::uint32_t decode_inflate_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                                   std::uint32_t literal_table, std::uint32_t distance_table,
                                   std::uint32_t literal_bits, std::uint32_t distance_bits);

// Guest routine inflate_decode_codes: a0 literal/length table, a1 distance table, a2 and a3
// their lookup widths; v0 as above. It continues the stream at the decoder's output pointer
// (resume_inflate_session).
void inflate_decode_codes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
