#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rhi {

extern const std::set<std::string> InstanceExtensionsRequired;
extern const std::set<std::string> InstanceExtensionsOptional;

struct VulkanInterface : RenderInterface {
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo appInfo = {};
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    VkDebugUtilsMessengerEXT debugMessenger = VK_NULL_HANDLE;
    bool debugMessengerWanted = false;

    VulkanInterface();
    ~VulkanInterface() override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;

private:
    bool createInstance();
    void listDeviceNames();
};

// The Vulkan back end's entry: an interface over the system's Vulkan loader, or an empty
// pointer when no Vulkan 1.2 instance with window-system support can be made.
std::unique_ptr<RenderInterface> CreateVulkanInterface();

}  // namespace rhi
