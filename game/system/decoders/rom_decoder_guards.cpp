// Output bounds of the ROM decoders. The list of guest memory a decoder must never write is
// data: the decoder state words with the completion queue, its message slots, and the
// inflater's constant tables in section 0.
#include "game/system/decoders/rom_decoder_guards.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::array<GuestRange, 3> kDecoderPrivateRanges{{
    {kInflateCodeLengthOrder, g_video_mode_table.address},  // inflater constant tables and lookup widths
    {kDecoderDmaQueueMessages, kDecoderDmaQueueMessages + 4u * kDecoderDmaQueueSlots},
    {kDecoderDmaQueue, kDecoderStateEnd},  // completion queue, LZSS and inflater state words, I/O blocks
}};

std::atomic<std::uint64_t> g_output_limit{0};  // 0: none; otherwise bytes + 1
// 0: none; otherwise the destination in the high word and the bytes in the low word.
std::atomic<std::uint64_t> g_destination_limit{0};

}  // namespace

std::span<const GuestRange> decoder_private_ranges() { return kDecoderPrivateRanges; }

std::uint32_t decoder_output_end(std::uint32_t destination, std::span<const GuestRange> protected_ranges) {
    if (destination < runtime::kGuestMemoryBase || destination >= runtime::kGuestRamEnd) return destination;
    std::uint32_t end = runtime::kGuestRamEnd;
    for (const GuestRange& range : protected_ranges) {
        if (destination >= range.begin && destination < range.end) return destination;
        if (range.begin > destination) end = std::min(end, range.begin);
    }
    if (std::optional<std::uint32_t> limit = decoder_output_limit()) {
        end = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::uint64_t{destination} + *limit));
    }
    const std::uint64_t scoped = g_destination_limit.load();
    if (scoped != 0 && static_cast<std::uint32_t>(scoped >> 32) == destination) {
        end = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(end, std::uint64_t{destination} + static_cast<std::uint32_t>(scoped)));
    }
    return end;
}

void set_decoder_output_limit(std::optional<std::uint32_t> bytes) {
    g_output_limit.store(bytes ? std::uint64_t{*bytes} + 1 : 0);
}

std::optional<std::uint32_t> decoder_output_limit() {
    std::uint64_t stored = g_output_limit.load();
    if (stored == 0) return std::nullopt;
    return static_cast<std::uint32_t>(stored - 1);
}

DestinationOutputLimit::DestinationOutputLimit(std::uint32_t destination, std::uint32_t bytes)
    : previous_(g_destination_limit.exchange(std::uint64_t{destination} << 32 | bytes)) {}

DestinationOutputLimit::~DestinationOutputLimit() { g_destination_limit.store(previous_); }

}  // namespace game
