#pragma once
// The blocks of a DEFLATE stream: stored, compressed with the fixed codes, compressed with
// codes sent in the block header; and the loop over the blocks of one stream.
#include <cstdint>

#include "game/system/decoders/inflate_session.h"
#include "runtime/base/guest_cpu_context.h"

namespace game {

// Each decodes into the stream of `session`, which records why the stream failed.
// Results: kInflateOk, kInflateBad, or a failing table build's result.
std::uint32_t inflate_stored_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session);
std::uint32_t inflate_fixed_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session);
std::uint32_t inflate_dynamic_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session);
// Reads one block header and decodes the block; `last` receives the last-block bit.
std::uint32_t inflate_one_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session,
                                bool& last);
// Decodes blocks from an empty bit buffer until the last one: 0, or 1 when a block failed.
std::uint32_t inflate_stream(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, InflateSession& session);

// Guest routines (no arguments unless noted; v0 the result), each continuing the stream at
// the decoder's output pointer (resume_inflate_session).
void inflate_block_stored(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void inflate_block_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void inflate_block_dynamic(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0: guest address of the word that receives the last-block bit.
void inflate_next_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void inflate_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
