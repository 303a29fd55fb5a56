#pragma once

#include <functional>
#include <string>

namespace rhi {

// Receives every warning and error message the Vulkan implementation or its layers report.
// Set before CreateVulkanInterface: the interface then enables the debug-utils extension
// when the loader offers it. Meant for tests and diagnostics; the game never sets it.
using VulkanDebugMessageHook = std::function<void(const std::string& message)>;

void setVulkanDebugMessageHook(VulkanDebugMessageHook hook);
bool hasVulkanDebugMessageHook();

}  // namespace rhi
