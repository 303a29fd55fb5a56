// The image-count rule of the Vulkan swap chain, apart so it can be checked by itself.

#include "render-interface/vulkan/swap_chain_image_count.h"

#include <algorithm>

namespace rhi {

uint32_t clampSwapChainTextureCount(uint32_t requested, uint32_t minImageCount, uint32_t maxImageCount) {
    const uint32_t upper = std::max(minImageCount, maxImageCount);
    return std::clamp(requested, minImageCount, upper);
}

}  // namespace rhi
