// Timestamp query pools: the command lists write ticks, queryResults reads them back and
// turns them into nanoseconds.

#include "render-interface/vulkan/vulkan_query_pool.h"

#include "render-interface/vulkan/timestamp_conversion.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"

namespace rhi {

// The results start at zero, so getResults is readable before the first read-back, and their size
// is the query count from here on.
VulkanQueryPool::VulkanQueryPool(VulkanDevice* device, uint32_t queryCount) : device(device), results(queryCount, 0) {
    VkQueryPoolCreateInfo createInfo = makeVkStruct<VkQueryPoolCreateInfo>(VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO);
    createInfo.queryType = VK_QUERY_TYPE_TIMESTAMP;
    createInfo.queryCount = queryCount;
    const VkResult result = vkCreateQueryPool(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateQueryPool", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyQueryPool(device->vk, vk, nullptr);
    }
}

// Ticks go into a local list first, so a failed read leaves the previous results untouched. No
// wait flag is passed: if a timestamp is not yet available, Vulkan answers VK_NOT_READY, which is
// reported here like an error.
void VulkanQueryPool::queryResults() {
    std::vector<uint64_t> ticks(results.size());
    const VkResult result = vkGetQueryPoolResults(device->vk, vk, 0, getCount(), ticks.size() * sizeof(uint64_t),
                                                  ticks.data(), sizeof(uint64_t), VK_QUERY_RESULT_64_BIT);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetQueryPoolResults", result);
        return;
    }
    // timestampPeriod is the device's nanoseconds per tick; the factor is worked out once and
    // applied to each tick count.
    const uint64_t factor = timestampFactor(device->physicalDeviceProperties.limits.timestampPeriod);
    for (size_t i = 0; i < ticks.size(); i++) {
        results[i] = timestampTicksToNanoseconds(ticks[i], factor);
    }
}

// The pointer refers to the object's own list, and queryResults overwrites it in place.
const uint64_t* VulkanQueryPool::getResults() const { return results.data(); }

uint32_t VulkanQueryPool::getCount() const { return static_cast<uint32_t>(results.size()); }

}  // namespace rhi
