#pragma once

#include "render-interface/vulkan/vulkan_headers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rhi {

struct PhysicalDeviceCandidate {
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    std::string name;
};

// Score of a device type: discrete 4, integrated 3, virtual 2, CPU 1, other 0; empty for
// types Vulkan does not define.
std::optional<int> deviceTypeScore(VkPhysicalDeviceType type);

// The first device of the highest score above 0, unless a device carries the preferred
// name exactly, in which case the first such device. Empty when nothing qualifies.
std::optional<size_t> pickPhysicalDevice(const std::vector<PhysicalDeviceCandidate>& candidates,
                                         const std::string& preferredName);

// Queue families for DIRECT, COMPUTE and COPY, in that order: for each, the family with
// the fewest capability bits that has all the required ones, preferring more queues and
// then a family no earlier type took.
std::array<uint32_t, 3> pickQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

uint32_t pickQueueFamily(const std::vector<VkQueueFamilyProperties>& families, VkQueueFlags requiredFlags,
                         std::vector<bool>& familyUsed);

}  // namespace rhi
