// The Vulkan swap chain of an SDL window. It is created empty and made usable by resize,
// which the present loop calls whenever needsResize says so or an acquire or present
// fails. Presents share the queue's mutex with submissions and leave the present records
// of PresentDiagnostics.

#include "render-interface/vulkan/vulkan_swap_chain.h"

#include "platform/thread_owned.h"
#include "render-interface/vulkan/present_diagnostics.h"
#include "render-interface/vulkan/swap_chain_image_count.h"
#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "render-interface/vulkan/vulkan_texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rhi {

namespace {

// 100,000,000 ns is 100 ms, the longest that waitForPresent blocks when a present does not
// complete.
constexpr uint64_t PresentWaitTimeoutNs = 100000000;

// Reused for each present's wait semaphores; one list per thread, so it needs no lock.
thread_local platform::ThreadOwned<std::vector<VkSemaphore>> presentWaitScratch;

// The steady clock cannot jump back, so the end of a present is never recorded as earlier than its
// start.
int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Vulkan lists are read in two calls, first the count and then the items. The last resize trims
// the list if the second call wrote fewer items than the first announced. A count of zero gives an
// empty list.
template <typename T, typename Query>
std::vector<T> querySurfaceList(Query query) {
    uint32_t count = 0;
    query(&count, nullptr);
    std::vector<T> items(count);
    query(&count, items.data());
    items.resize(count);
    return items;
}

}  // namespace

void windowDrawableSize(const RenderWindow& window, uint32_t& width, uint32_t& height) {
    width = 0;
    height = 0;
    if (window.window == nullptr || (SDL_GetWindowFlags(window.window) & SDL_WINDOW_MINIMIZED) != 0) {
        return;
    }
    // SDL reports signed sizes. Negative values are raised to 0 before the cast, since -1 would
    // otherwise become 4294967295.
    int w = 0;
    int h = 0;
    SDL_Vulkan_GetDrawableSize(window.window, &w, &h);
    width = static_cast<uint32_t>(std::max(w, 0));
    height = static_cast<uint32_t>(std::max(h, 0));
}

// Prepares all that resize needs but creates no swap chain. A failure before the format is picked
// returns with pickedSurfaceFormat still undefined, and resize refuses to work in that state, so
// the object stays empty but can be destroyed.
VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc)
    : desc(desc), commandQueue(commandQueue) {
    if (!createSurface()) {
        return;
    }
    VulkanDevice* device = commandQueue->device;
    VkBool32 presentSupported = VK_FALSE;
    // Present support depends on the pair of queue family and surface, so it can be asked only
    // once the surface exists.
    const VkResult supportResult = vkGetPhysicalDeviceSurfaceSupportKHR(
        device->physicalDevice, commandQueue->familyIndex, surface, &presentSupported);
    if (supportResult != VK_SUCCESS) {
        reportVulkanFailure("vkGetPhysicalDeviceSurfaceSupportKHR", supportResult);
        return;
    }
    if (!presentSupported) {
        std::fprintf(stderr, "Command queue does not support present.\n");
        return;
    }
    VkSurfaceCapabilitiesKHR capabilities;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    if (!pickAlphaFlag(capabilities, "No known supported alpha compositing mode\n")) {
        return;
    }
    // The parameter hides the member of the same name, and it is the member that resize and
    // getTextureCount read, hence this->.
    this->desc.textureCount =
        clampSwapChainTextureCount(desc.textureCount, capabilities.minImageCount, capabilities.maxImageCount);

    const auto formats = querySurfaceList<VkSurfaceFormatKHR>([&](uint32_t* count, VkSurfaceFormatKHR* items) {
        vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, count, items);
    });
    const auto presentModes = querySurfaceList<VkPresentModeKHR>([&](uint32_t* count, VkPresentModeKHR* items) {
        vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, count, items);
    });
    immediatePresentModeSupported =
        std::count(presentModes.begin(), presentModes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) > 0;
    mailboxPresentModeSupported = std::count(presentModes.begin(), presentModes.end(), VK_PRESENT_MODE_MAILBOX_KHR) > 0;

    const VkFormat wanted = toVk(desc.format);
    // The first entry with the wanted pixel format wins, whatever its colour space; that colour
    // space is kept with it and passed on by resize.
    const auto picked =
        std::find_if(formats.begin(), formats.end(), [&](const VkSurfaceFormatKHR& f) { return f.format == wanted; });
    if (picked == formats.end()) {
        std::fprintf(stderr, "No compatible surface formats were found.\n");
        return;
    }
    pickedSurfaceFormat = *picked;
    // FIFO is the one present mode Vulkan requires of surfaces, so it needs no support check.
    requestedPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    if (!pickAlphaFlag(capabilities, "No supported alpha compositing mode was found.\n")) {
        return;
    }
    // The queue learns of the swap chain only when setup has succeeded; the destructor takes it
    // out again.
    commandQueue->swapChains.insert(this);
}

// On failure the surface is reset to null, which resize and the destructor both test.
bool VulkanSwapChain::createSurface() {
    VkInstance instance = commandQueue->device->renderInterface->instance;
    if (desc.window.window == nullptr || !SDL_Vulkan_CreateSurface(desc.window.window, instance, &surface)) {
        std::fprintf(stderr, "SDL_Vulkan_CreateSurface failed: %s\n", SDL_GetError());
        surface = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

// Opaque is preferred, so the window system ignores the image's alpha; inherit, which leaves the
// alpha treatment to the window system, is the fallback. The caller supplies the message printed
// when neither is offered.
bool VulkanSwapChain::pickAlphaFlag(const VkSurfaceCapabilitiesKHR& capabilities, const char* failureMessage) {
    if (capabilities.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) {
        pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    } else if (capabilities.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) {
        pickedAlphaFlag = VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    } else {
        std::fprintf(stderr, "%s", failureMessage);
        return false;
    }
    return true;
}

// The order matters: views refer to images that belong to the swap chain, and the swap chain must
// be gone before its surface. The texture objects can go last because they do not own their images
// and their views are already destroyed.
VulkanSwapChain::~VulkanSwapChain() {
    waitForQueueIdle();
    destroyTextureViews();
    destroySwapChain();
    if (surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(commandQueue->device->renderInterface->instance, surface, nullptr);
    }
    commandQueue->swapChains.erase(this);
    textures.clear();
}

// Presents hold the swap chain's images and the semaphores they wait on until the queue
// has shown them; nothing of either may go before that.
void VulkanSwapChain::waitForQueueIdle() {
    if (vk == VK_NULL_HANDLE) {
        return;
    }
    // Vulkan wants access to a queue serialised, and waiting for idle counts as access, so this
    // takes the same mutex as present.
    std::lock_guard lock(*commandQueue->queue->mutex);
    vkQueueWaitIdle(commandQueue->queue->queue);
}

// Only the views go; the texture objects stay in the list until wrapImages or the destructor
// clears it.
void VulkanSwapChain::destroyTextureViews() {
    for (auto& texture : textures) {
        texture->destroyDefaultView();
    }
}

void VulkanSwapChain::destroySwapChain() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(commandQueue->device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

// Replaces the swap chain with one of the window's present size and the requested present mode.
// True means that new images are wrapped and ready; false means that there is nothing to draw to
// for now.
bool VulkanSwapChain::resize() {
    windowDrawableSize(desc.window, width, height);
    // Width and height were already overwritten, so for a minimised window they are now 0: isEmpty
    // turns true though the old swap chain still exists, and needsResize turns true once the
    // window has a size again.
    if (width == 0 || height == 0 || surface == VK_NULL_HANDLE || pickedSurfaceFormat.format == VK_FORMAT_UNDEFINED) {
        return false;
    }
    // Queued presents may still use the old images, so the queue is drained before the views and
    // then the swap chain are destroyed.
    waitForQueueIdle();
    destroyTextureViews();
    VulkanDevice* device = commandQueue->device;
    VkSurfaceCapabilitiesKHR capabilities;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &capabilities);
    // Vulkan accepts only an extent within the surface's current limits, which may have changed
    // since the constructor ran.
    width = std::clamp(width, capabilities.minImageExtent.width, capabilities.maxImageExtent.width);
    height = std::clamp(height, capabilities.minImageExtent.height, capabilities.maxImageExtent.height);

    createInfo = makeVkStruct<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    createInfo.surface = surface;
    // This is a minimum; the driver may create more images, which is handled below.
    createInfo.minImageCount = desc.textureCount;
    createInfo.imageFormat = pickedSurfaceFormat.format;
    createInfo.imageColorSpace = pickedSurfaceFormat.colorSpace;
    createInfo.imageExtent = {width, height};
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    createInfo.compositeAlpha = pickedAlphaFlag;
    createInfo.presentMode = requestedPresentMode;
    createInfo.clipped = VK_TRUE;
    // Naming the old swap chain lets the driver reuse its resources; on the first call it is null.
    createInfo.oldSwapchain = vk;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    const VkResult result = vkCreateSwapchainKHR(device->vk, &createInfo, nullptr, &created);
    // The old swap chain is retired by the call whether or not a new one came of it.
    destroySwapChain();
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSwapchainKHR", result);
        return false;
    }
    // From here on the new mode is the current one, so needsResize stops asking on account of it.
    vk = created;
    currentPresentMode = requestedPresentMode;

    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, nullptr);
    if (imageCount < desc.textureCount) {
        destroySwapChain();
        std::fprintf(stderr, "Image count differs from the texture count.\n");
        return false;
    }
    // The driver's count replaces the requested one, so that getTextureCount matches the list: a
    // request for 2 answered with 3 images makes it 3, and the next resize asks for at least 3.
    desc.textureCount = imageCount;
    std::vector<VkImage> images(imageCount);
    const VkResult imagesResult = vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, images.data());
    if (imagesResult != VK_SUCCESS) {
        destroySwapChain();
        reportVulkanFailure("vkGetSwapchainImagesKHR", imagesResult);
        return false;
    }
    wrapImages(images);
    return true;
}

// Wraps the swap chain's images, in their index order, as textures that do not own them. The old
// views must already be destroyed at this point, because their images went with the old swap
// chain.
void VulkanSwapChain::wrapImages(const std::vector<VkImage>& images) {
    textures.clear();
    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.width = width;
    textureDesc.height = height;
    textureDesc.depth = 1;
    textureDesc.mipLevels = 1;
    textureDesc.arraySize = 1;
    textureDesc.format = desc.format;
    textureDesc.flags = RenderTextureFlag::RENDER_TARGET;
    for (VkImage image : images) {
        auto texture = std::make_unique<VulkanTexture>(commandQueue->device, textureDesc, image);
        // The constructor that takes an existing image makes no view, so it is created here, in
        // the surface's format.
        texture->createDefaultView(pickedSurfaceFormat.format);
        textures.push_back(std::move(texture));
    }
}

// Queues the image for display once the given semaphores are signalled. The index must come from
// acquireTexture and not have been presented since.
bool VulkanSwapChain::present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              uint32_t waitSemaphoreCount) {
    presentWaitScratch->clear();
    for (uint32_t i = 0; i < waitSemaphoreCount; i++) {
        presentWaitScratch->push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
    }
    VkPresentInfoKHR presentInfo = makeVkStruct<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    presentInfo.waitSemaphoreCount = waitSemaphoreCount;
    presentInfo.pWaitSemaphores = presentWaitScratch->data();
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &vk;
    presentInfo.pImageIndices = &textureIndex;
    VkPresentIdKHR presentId = makeVkStruct<VkPresentIdKHR>(VK_STRUCTURE_TYPE_PRESENT_ID_KHR);
    // A present id may only be chained when the device enabled present ids.
    if (desc.usePresentWait && commandQueue->device->capabilities.presentWait) {
        // Counting up before use makes the first id 1, since Vulkan reads 0 as no id, and keeps
        // the ids rising as it requires. The pointer to presentCount has to stay valid only
        // through the present call.
        presentCount++;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &presentCount;
        presentInfo.pNext = &presentId;
    }
    VkResult result;
    int64_t start;
    int64_t end;
    {
        std::lock_guard lock(*commandQueue->queue->mutex);
        // The clock is read inside the lock, so time spent waiting for the mutex does not count
        // towards the present.
        start = steadyNowNs();
        result = vkQueuePresentKHR(commandQueue->queue->queue, &presentInfo);
        end = steadyNowNs();
    }
    // Recorded outside the queue's lock: the records print and flush, and submissions on
    // other threads need not wait for that.
    PresentDiagnostics::process().record(start, end, result);
    // Suboptimal means the image was still presented, although the surface no longer matches
    // exactly, so it counts as success.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

// Ignores its argument and waits on its own count, so that fewer than maxFrameLatency presents are
// outstanding. With presentCount 5 and a latency of 2 it waits for id 4; with a latency of 1, for
// id 5. The early return keeps the subtraction from wrapping when too few presents were made or
// the latency is 0.
void VulkanSwapChain::waitForPresent(uint64_t) {
    if (!commandQueue->device->capabilities.presentWait || vk == VK_NULL_HANDLE ||
        presentCount < desc.maxFrameLatency || desc.maxFrameLatency == 0) {
        return;
    }
    vkWaitForPresentKHR(commandQueue->device->vk, vk, presentCount - (desc.maxFrameLatency - 1), PresentWaitTimeoutNs);
}

// Compares the live window with the size and mode of the last resize, and is also true while no
// swap chain exists, as just after construction.
bool VulkanSwapChain::needsResize() const {
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    windowDrawableSize(desc.window, windowWidth, windowHeight);
    return vk == VK_NULL_HANDLE || windowWidth != width || windowHeight != height ||
           currentPresentMode != requestedPresentMode;
}

// Only records the wish: needsResize then notices the difference and resize applies it. Without
// immediate mode, switching vsync off leaves FIFO in place.
void VulkanSwapChain::setVsyncEnabled(bool vsyncEnabled) {
    requestedPresentMode =
        (!vsyncEnabled && immediatePresentModeSupported) ? VK_PRESENT_MODE_IMMEDIATE_KHR : VK_PRESENT_MODE_FIFO_KHR;
}

// Answers for the mode in use, so a change shows only after the next resize. Mailbox counts as
// vsync because it also swaps images at the vertical blank.
bool VulkanSwapChain::isVsyncEnabled() const {
    return currentPresentMode == VK_PRESENT_MODE_MAILBOX_KHR || currentPresentMode == VK_PRESENT_MODE_FIFO_KHR;
}

uint32_t VulkanSwapChain::getWidth() const { return width; }

uint32_t VulkanSwapChain::getHeight() const { return height; }

// The swap chain keeps ownership, and the pointer is good only until the next successful resize
// replaces the textures.
RenderTexture* VulkanSwapChain::getTexture(uint32_t textureIndex) {
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

uint32_t VulkanSwapChain::getTextureCount() const { return desc.textureCount; }

// Blocks without a time limit until an image is free. The semaphore is signalled when the image
// may really be written, which can be later than the return. Suboptimal still hands out an image,
// so it is a success; any other result returns false.
bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    VkSemaphore semaphore =
        signalSemaphore != nullptr ? static_cast<VulkanCommandSemaphore*>(signalSemaphore)->vk : VK_NULL_HANDLE;
    const VkResult result = vkAcquireNextImageKHR(commandQueue->device->vk, vk, std::numeric_limits<uint64_t>::max(),
                                                  semaphore, VK_NULL_HANDLE, textureIndex);
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

RenderWindow VulkanSwapChain::getWindow() const { return desc.window; }

bool VulkanSwapChain::isEmpty() const { return vk == VK_NULL_HANDLE || width == 0 || height == 0; }

uint32_t VulkanSwapChain::getRefreshRate() const {
    if (!commandQueue->device->capabilities.displayTiming || vk == VK_NULL_HANDLE) {
        return 0;
    }
    VkRefreshCycleDurationGOOGLE duration = {};
    const VkResult result = vkGetRefreshCycleDurationGOOGLE(commandQueue->device->vk, vk, &duration);
    if (result != VK_SUCCESS || duration.refreshDuration == 0) {
        reportVulkanFailure("vkGetRefreshCycleDurationGOOGLE", result);
        return 0;
    }
    return static_cast<uint32_t>(std::lround(1e9 / static_cast<double>(duration.refreshDuration)));
}

}  // namespace rhi
