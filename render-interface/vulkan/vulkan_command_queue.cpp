// Command queues, fences and semaphores. Several queues of the interface may share one
// VkQueue; they then share its mutex, under which every submission and presentation to
// that VkQueue happens.

#include "render-interface/vulkan/vulkan_command_queue.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/vulkan_command_list.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_swap_chain.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace rhi {

namespace {

// These arrays are cleared and refilled by each submission, which keeps their capacity and avoids
// repeated allocation. Being per thread, they can be filled before the queue's mutex is taken,
// even when several threads submit at once.
thread_local platform::ThreadOwned<std::vector<VkCommandBuffer>> commandBufferScratch;
thread_local platform::ThreadOwned<std::vector<VkSemaphore>> waitSemaphoreScratch;
thread_local platform::ThreadOwned<std::vector<VkPipelineStageFlags>> waitStageScratch;
thread_local platform::ThreadOwned<std::vector<VkSemaphore>> signalSemaphoreScratch;

// Gives the position of a list type in the device's queueFamilyIndices: 1 for compute, 2 for copy,
// and 0 for everything else, including UNKNOWN.
uint32_t typeIndex(RenderCommandListType type) {
    switch (type) {
        case RenderCommandListType::COMPUTE:
            return 1;
        case RenderCommandListType::COPY:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type) : device(device), type(type) {
    familyIndex = device->queueFamilyIndices[typeIndex(type)];
    std::vector<VulkanQueueEntry>& entries = device->queueFamilies[familyIndex].queues;
    // Counting the loads and registering this queue happen under one lock. Otherwise two queues
    // built at the same time could both pick the same least-used entry.
    std::lock_guard lock(device->queueEntriesMutex);
    for (uint32_t i = 0; i < entries.size(); i++) {
        // Picks the entry with the fewest virtual queues, and the first of them on a tie. With
        // loads 2, 1, 1 the index goes from 0 to 1 and stays there, because 1 is not less than 1.
        if (i == 0 || entries[i].virtualQueues.size() < entries[queueIndex].virtualQueues.size()) {
            queueIndex = i;
        }
    }
    // The family needs at least one entry, since queueIndex is 0 even if the loop never runs. The
    // pointer leads into the vector, so the vector must not reallocate while this queue exists.
    queue = &entries[queueIndex];
    queue->virtualQueues.insert(this);
}

VulkanCommandQueue::~VulkanCommandQueue() {
    std::lock_guard lock(device->queueEntriesMutex);
    // Lowers the entry's load, so that queues created later can choose it again. The device must
    // still exist here.
    queue->virtualQueues.erase(this);
}

// The type argument is ignored, because the list is always tied to this queue and thus to its
// family.
std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList(RenderCommandListType) {
    return std::make_unique<VulkanCommandList>(this);
}

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

// Gathers the raw handles into flat arrays and hands them to Vulkan as a single batch. The casts
// are unchecked, so the lists, semaphores and fence must come from this back end.
void VulkanCommandQueue::executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                                             RenderCommandFence* signalFence) {
    commandBufferScratch->clear();
    for (uint32_t i = 0; i < commandListCount; i++) {
        commandBufferScratch->push_back(static_cast<const VulkanCommandList*>(commandLists[i])->vk);
    }
    waitSemaphoreScratch->clear();
    // Grows in step with the semaphores, because Vulkan reads one stage mask for each waited
    // semaphore.
    waitStageScratch->clear();
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        waitSemaphoreScratch->push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
        waitStageScratch->push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    }
    signalSemaphoreScratch->clear();
    for (uint32_t i = 0; i < signalSemaphoreCount; i++) {
        signalSemaphoreScratch->push_back(static_cast<VulkanCommandSemaphore*>(signalSemaphores[i])->vk);
    }
    VkSubmitInfo submitInfo = makeVkStruct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submitInfo.waitSemaphoreCount = waitSemaphoreCount;
    submitInfo.pWaitSemaphores = waitSemaphoreScratch->data();
    submitInfo.pWaitDstStageMask = waitStageScratch->data();
    submitInfo.commandBufferCount = commandListCount;
    submitInfo.pCommandBuffers = commandBufferScratch->data();
    submitInfo.signalSemaphoreCount = signalSemaphoreCount;
    submitInfo.pSignalSemaphores = signalSemaphoreScratch->data();
    // Without a fence the submission still runs, but waitForCommandFence cannot be used to learn
    // when it has finished.
    const VkFence fence = signalFence != nullptr ? static_cast<VulkanCommandFence*>(signalFence)->vk : VK_NULL_HANDLE;
    VkResult result;
    {
        // The inner scope releases the mutex right after the submission, so a failure is reported
        // without holding up other users of the VkQueue.
        std::lock_guard lock(*queue->mutex);
        result = vkQueueSubmit(queue->queue, 1, &submitInfo, fence);
    }
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkQueueSubmit", result);
    }
}

// Blocks with no time limit, so the fence must already have been passed to a submission. On
// success it is reset and can be passed to executeCommandLists again; after a failed wait it is
// left alone, as it may still be in use.
void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    VkFence vkFence = static_cast<VulkanCommandFence*>(fence)->vk;
    const VkResult result = vkWaitForFences(device->vk, 1, &vkFence, VK_TRUE, std::numeric_limits<uint64_t>::max());
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkWaitForFences", result);
        return;
    }
    vkResetFences(device->vk, 1, &vkFence);
}

VulkanCommandFence::VulkanCommandFence(VulkanDevice* device) : device(device) {
    VkFenceCreateInfo createInfo = makeVkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    const VkResult result = vkCreateFence(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateFence", result);
        // Vulkan does not promise a usable handle after a failure, and the destructor relies on
        // null to skip the destruction.
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFence(device->vk, vk, nullptr);
    }
}

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* device) : device(device) {
    // No semaphore type is chained in, so this is a binary semaphore: one wait consumes one
    // signal.
    VkSemaphoreCreateInfo createInfo = makeVkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    const VkResult result = vkCreateSemaphore(device->vk, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSemaphore", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySemaphore(device->vk, vk, nullptr);
    }
}

}  // namespace rhi
