#pragma once

#include <cstdint>

namespace rhi {

// The number of swap-chain images to ask for: the requested count within the surface's
// limits, where a maxImageCount of 0 (no limit) leaves minImageCount as the upper bound.
uint32_t clampSwapChainTextureCount(uint32_t requested, uint32_t minImageCount, uint32_t maxImageCount);

}  // namespace rhi
