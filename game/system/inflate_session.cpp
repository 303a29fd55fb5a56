// Bounds and outcome of the stream being inflated; see inflate_session.h.
#include "game/system/inflate_session.h"

#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/inflate_state.h"
#include "game/system/rom_decoder_memory.h"

namespace game {

namespace {
InflateSession g_session;
}  // namespace

InflateSession& inflate_session() { return g_session; }

void begin_inflate_session(std::uint32_t destination, std::uint32_t work_area, bool rom_input) {
    std::span<const GuestRange> shared = decoder_private_ranges();
    // Eight slots hold the shared ranges plus up to two appended below, so
    // decoder_private_ranges() may return at most six.
    std::array<GuestRange, 8> ranges{};
    std::size_t count = 0;
    for (const GuestRange& range : shared) ranges[count++] = range;
    ranges[count++] = {work_area, work_area + kInflateWorkAreaSize};
    if (rom_input) ranges[count++] = {kDecoderInputBufferA, kDecoderInputBuffersEnd};

    // Clears the previous stream's fault and padding counts; a leftover failed flag would make
    // fail_inflate_session ignore the new stream's first fault.
    g_session = InflateSession{};
    g_session.destination = destination;
    // Passes only the filled entries, leaving out the zeroed slots behind them.
    g_session.output_end = decoder_output_end(destination, std::span<const GuestRange>(ranges.data(), count));
}

void fail_inflate_session(DecodeStatus status) {
    if (g_session.failed) return;
    g_session.failed = true;
    g_session.status = status;
}

// Without a recorded fault the status is still the Complete set at the start.
void finish_inflate_session() { set_last_decode_status(g_session.status); }

}  // namespace game
