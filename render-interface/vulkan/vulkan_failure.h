#pragma once

#include "render-interface/vulkan/vulkan_headers.h"

#include <set>
#include <string>

namespace rhi {

// Prints "<call> failed with error code 0x<result>." to standard error, the one line every
// failed Vulkan call of the back end leaves.
void reportVulkanFailure(const char* call, VkResult result);

// Prints one "Missing required extension" line per name, then "Unable to create <what>.
// Required extensions are missing." to standard error.
void reportMissingExtensions(const std::set<std::string>& missing, const char* what);

}  // namespace rhi
