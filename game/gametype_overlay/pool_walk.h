#pragma once
// Walking the items in use of one of the overlay's pool lists while the step may give the item
// back: each successor is read first, and the walk is bounded (the overlay's pools hold at most
// 150 items) so a damaged chain cannot loop forever.
#include <cstdint>

#include "game/core_services/guest_lists.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline constexpr std::uint32_t kOverlayPoolWalkLimit = 256;

template <typename Step>
void overlay_b_for_each_used(const std::uint8_t* rdram, std::uint32_t pool, Step step) {
    std::uint32_t item = runtime::mem_u32(rdram, pool + pool_list::kFirstUsed);
    for (std::uint32_t n = 0; item != 0 && n < kOverlayPoolWalkLimit; ++n) {
        const std::uint32_t next = runtime::mem_u32(rdram, item + pool_list::kNext);
        step(item);
        item = next;
    }
}

}  // namespace game
