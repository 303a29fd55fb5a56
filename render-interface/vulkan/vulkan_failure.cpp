// The one-line failure report shared by the Vulkan back end. Callers see failures as
// objects without a native handle; the line on standard error says which call refused.

#include "render-interface/vulkan/vulkan_failure.h"

#include <cstdint>
#include <cstdio>

namespace rhi {

void reportVulkanFailure(const char *call, VkResult result) {
    std::fprintf(stderr, "%s failed with error code 0x%X.\n", call, static_cast<uint32_t>(result));
}

} // namespace rhi
