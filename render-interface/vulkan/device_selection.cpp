// Which physical device and which queue families the Vulkan device uses. Kept apart from
// the device so the choice can be checked against invented device lists.

#include "render-interface/vulkan/device_selection.h"

#include <bit>

namespace rhi {

std::optional<int> deviceTypeScore(VkPhysicalDeviceType type) {
    switch (type) {
        case VK_PHYSICAL_DEVICE_TYPE_OTHER:
            return 0;
        case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
            return 3;
        case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
            return 4;
        case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
            return 2;
        case VK_PHYSICAL_DEVICE_TYPE_CPU:
            return 1;
        default:
            // An unknown type gives no score at all, unlike OTHER with its 0, so
            // pickPhysicalDevice skips such a device even when its name matches.
            return std::nullopt;
    }
}

std::optional<size_t> pickPhysicalDevice(const std::vector<PhysicalDeviceCandidate>& candidates,
                                         const std::string& preferredName) {
    std::optional<size_t> chosen;
    // Starting at 0 with a strict comparison below means a device of type OTHER is chosen only by
    // name, and equal scores keep the earlier device.
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); i++) {
        const std::optional<int> score = deviceTypeScore(candidates[i].type);
        if (!score) {
            continue;
        }
        const bool nameMatches = candidates[i].name == preferredName;
        if (*score > bestScore || nameMatches) {
            chosen = i;
            if (nameMatches) {
                // Stopping here keeps a later device with a higher score from replacing the named
                // one.
                break;
            }
            bestScore = *score;
        }
    }
    return chosen;
}

uint32_t pickQueueFamily(const std::vector<VkQueueFamilyProperties>& families, VkQueueFlags requiredFlags,
                         std::vector<bool>& familyUsed) {
    int bestBitCount = 32;
    uint32_t chosen = 0;
    uint32_t chosenQueueCount = 0;
    bool chosenUsed = false;
    for (uint32_t i = 0; i < families.size(); i++) {
        const VkQueueFlags flags = families[i].queueFlags;
        if ((flags & requiredFlags) != requiredFlags) {
            continue;
        }
        const int bitCount = std::popcount(flags);
        const bool used = familyUsed[i];
        const bool fewerBits = bitCount < bestBitCount;
        // Among families with equally few bits, more queues win, but an unused family also
        // replaces a used one with more queues: a used family of 16 gives way to a later unused
        // one of 1.
        const bool sameBitsButBetter =
            bitCount == bestBitCount && (families[i].queueCount > chosenQueueCount || (chosenUsed && !used));
        if (fewerBits || sameBitsButBetter) {
            bestBitCount = bitCount;
            chosen = i;
            chosenQueueCount = families[i].queueCount;
            chosenUsed = used;
        }
    }
    // With an empty family list chosen is still 0, and this check keeps the write inside
    // familyUsed.
    if (chosen < familyUsed.size()) {
        familyUsed[chosen] = true;
    }
    return chosen;
}

std::array<uint32_t, 3> pickQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    // Shared by the three calls, so each sees what the earlier ones took. Families with
    // graphics+compute+transfer, transfer only and compute+transfer give 0, 2, 1; a single family
    // with all three bits gives 0, 0, 0.
    std::vector<bool> familyUsed(families.size(), false);
    std::array<uint32_t, 3> chosen{};
    chosen[0] =
        pickQueueFamily(families, VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, familyUsed);
    chosen[1] = pickQueueFamily(families, VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, familyUsed);
    chosen[2] = pickQueueFamily(families, VK_QUEUE_TRANSFER_BIT, familyUsed);
    return chosen;
}

}  // namespace rhi
