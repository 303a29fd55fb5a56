/*
 * Declares the queue that submits command lists, with the fence and semaphore it uses to order and
 * await them. A VulkanCommandQueue is a virtual queue: on construction it registers with a
 * VulkanQueueEntry, which several of them may share. The usual path is to create a list, record
 * it, execute it with a fence, then wait on that fence, which also readies it for reuse.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <set>

namespace rhi {

struct VulkanDevice;
struct VulkanQueueEntry;
struct VulkanSwapChain;

struct VulkanCommandQueue : RenderCommandQueue {
    VulkanQueueEntry* queue = nullptr;
    VulkanDevice* device = nullptr;
    uint32_t familyIndex = 0;
    // Position of the shared entry within the queues of family familyIndex.
    uint32_t queueIndex = 0;
    // Plain pointers, so the set does not own the swap chains.
    std::set<VulkanSwapChain*> swapChains;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;
    std::unique_ptr<RenderCommandList> createCommandList(RenderCommandListType type) override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;
};

struct VulkanCommandFence : RenderCommandFence {
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
};

struct VulkanCommandSemaphore : RenderCommandSemaphore {
    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
};

}  // namespace rhi
