/*
 * Presents rendered images to a window through a chain of textures that resize creates and
 * replaces. The constructor prepares only the surface and format, so resize must succeed before
 * acquireTexture can hand out an index; that index then goes to getTexture for drawing and to
 * present. Changes of window size or vsync are noticed by needsResize and take effect in resize,
 * which invalidates texture pointers handed out earlier.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <memory>
#include <vector>

namespace rhi {

struct VulkanCommandQueue;
struct VulkanTexture;

struct VulkanSwapChain : RenderSwapChain {
    // A private copy whose textureCount is adjusted to what the surface allows and the driver
    // creates.
    RenderSwapChainDesc desc;
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    VkSwapchainCreateInfoKHR createInfo = {};
    VkSurfaceFormatKHR pickedSurfaceFormat = {};
    VkPresentModeKHR currentPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    // Differs from currentPresentMode between a vsync change and the next successful resize.
    VkPresentModeKHR requestedPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    std::vector<std::unique_ptr<VulkanTexture>> textures;
    // The last present id used; it runs on across resizes and moves only with present waiting
    // enabled.
    uint64_t presentCount = 0;
    bool immediatePresentModeSupported = false;
    bool mailboxPresentModeSupported = false;

    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;
    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void waitForPresent(uint64_t presentId) override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    uint32_t getWidth() const override;
    uint32_t getHeight() const override;
    RenderTexture* getTexture(uint32_t textureIndex) override;
    uint32_t getTextureCount() const override;
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    RenderWindow getWindow() const override;
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override;

private:
    bool createSurface();
    bool pickAlphaFlag(const VkSurfaceCapabilitiesKHR& capabilities, const char* failureMessage);
    void waitForQueueIdle();
    void destroyTextureViews();
    void destroySwapChain();
    void wrapImages(const std::vector<VkImage>& images);
};

// The drawable size of an SDL window in pixels; 0 x 0 while it is minimised.
void windowDrawableSize(const RenderWindow& window, uint32_t& width, uint32_t& height);

}  // namespace rhi
