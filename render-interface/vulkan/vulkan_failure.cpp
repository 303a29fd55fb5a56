// The failure reports shared by the Vulkan back end. Callers see failures as
// objects without a native handle; the line on standard error says which call refused.

#include "render-interface/vulkan/vulkan_failure.h"

#include <cstdint>
#include <cstdio>

namespace rhi {

void reportVulkanFailure(const char* call, VkResult result) {
    std::fprintf(stderr, "%s failed with error code 0x%X.\n", call, static_cast<uint32_t>(result));
}

void reportMissingExtensions(const std::set<std::string>& missing, const char* what) {
    for (const std::string& name : missing) {
        std::fprintf(stderr, "Missing required extension: %s.\n", name.c_str());
    }
    std::fprintf(stderr, "Unable to create %s. Required extensions are missing.\n", what);
}

}  // namespace rhi
