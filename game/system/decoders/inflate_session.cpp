// Bounds of a stream being inflated; see inflate_session.h.
#include "game/system/decoders/inflate_session.h"

#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_state.h"
#include "game/system/decoders/inflate_work_area.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Keeps two addresses apart: `destination` is only stored as the floor for back-references, while
// `output_start` is where the search for the output limit begins. They differ when a stream is
// resumed.
InflateSession session_over(std::uint32_t destination, std::uint32_t output_start, GuestRange work_area,
                            bool rom_input) {
    std::span<const GuestRange> shared = decoder_private_ranges();
    // Room for eight ranges: the two added below leave space for at most six shared ones.
    std::array<GuestRange, 8> ranges{};
    std::size_t count = 0;
    for (const GuestRange& range : shared) ranges[count++] = range;
    ranges[count++] = work_area;
    if (rom_input) ranges[count++] = {kDecoderInputBufferA, kDecoderInputBuffersEnd};

    InflateSession session;
    session.destination = destination;
    // Only the first `count` entries are passed, so the unused zeroed ones never count as ranges.
    session.output_end = decoder_output_end(output_start, std::span<const GuestRange>(ranges.data(), count));
    return session;
}

}  // namespace

InflateSession begin_inflate_session(std::uint32_t destination, std::uint32_t work_area, bool rom_input) {
    // The 12000-byte work area at 0x80100000, for example, gives a range ending at 0x80102EE0.
    return session_over(destination, destination, {work_area, work_area + kInflateWorkAreaSize}, rom_input);
}

InflateSession resume_inflate_session(const std::uint8_t* rdram) {
    const InflateWorkBounds work = inflate_work_bounds(rdram);
    // The limit is worked out from the output pointer as it stands now, so that guest word must be
    // current before this call.
    return session_over(runtime::kGuestMemoryBase, runtime::mem_u32(rdram, kInflateOutputPointer),
                        {work.base, work.base + work.size}, true);
}

}  // namespace game
