// The entry of the Vulkan back end: opens the system's Vulkan loader through volk, makes
// the Vulkan 1.2 instance with the surface extensions a window needs on this system, and
// lists the physical devices by name. No validation layer is ever requested here; tests
// enable it from the environment.

#include "render-interface/vulkan/vulkan_interface.h"

#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_failure.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <mutex>

namespace rhi {

// The surface extension of each window system SDL may run on; whichever the loader offers
// is enabled, so that the instance fits any SDL window of this system.
const std::set<std::string> InstanceExtensionsRequired = {"VK_KHR_surface"};
const std::set<std::string> InstanceExtensionsOptional = {"VK_KHR_xlib_surface", "VK_KHR_xcb_surface",
                                                          "VK_KHR_wayland_surface"};

namespace {

constexpr const char* DebugUtilsExtension = "VK_EXT_debug_utils";

// Guards debugHook, since a message arrives on whichever thread made the Vulkan call that caused
// it.
std::mutex debugHookMutex;
VulkanDebugMessageHook debugHook;

// The hook runs with the mutex held, so a hook being replaced is never still running once the
// setter returns. In turn the hook must not set or query the hook itself, nor make Vulkan calls
// that could report a message, or it would lock the mutex twice.
VKAPI_ATTR VkBool32 VKAPI_CALL forwardDebugMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                   VkDebugUtilsMessageTypeFlagsEXT,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    std::lock_guard lock(debugHookMutex);
    if (debugHook) {
        debugHook(data->pMessage != nullptr ? data->pMessage : "");
    }
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would ask for it to
    // be aborted.
    return VK_FALSE;
}

// Used twice: chained to the instance's creation record, and for the messenger that lives as long
// as the instance.
VkDebugUtilsMessengerCreateInfoEXT debugMessengerInfo() {
    VkDebugUtilsMessengerCreateInfoEXT info = {};
    info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = forwardDebugMessage;
    return info;
}

// Surface extensions SDL asks for, when its video subsystem is up and its video driver has
// Vulkan. Without a display SDL falls back to a driver that has none, and asking that one for
// the list would call through a null entry, so the library is loaded first: that is refused
// cleanly by such a driver.
std::vector<std::string> sdlInstanceExtensions() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return {};
    }
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) {
        return {};
    }
    std::vector<std::string> extensions;
    unsigned count = 0;
    if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, nullptr)) {
        std::vector<const char*> names(count);
        if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, names.data())) {
            extensions.assign(names.begin(), names.begin() + count);
        }
    }
    // Balances the load above. The names are already copied into strings, so they don't depend on
    // the library staying loaded.
    SDL_Vulkan_UnloadLibrary();
    return extensions;
}

}  // namespace

// Set the hook before creating the interface: createInstance checks for one just once, and without
// it no messenger is made. A hook replaced later takes effect at once, as the callback reads the
// shared variable for each message.
void setVulkanDebugMessageHook(VulkanDebugMessageHook hook) {
    std::lock_guard lock(debugHookMutex);
    debugHook = std::move(hook);
}

bool hasVulkanDebugMessageHook() {
    std::lock_guard lock(debugHookMutex);
    return static_cast<bool>(debugHook);
}

// The steps depend on each other: volk finds the loader, the instance is made, and only then can
// instance functions be called. On failure instance stays null, which CreateVulkanInterface turns
// into an empty pointer.
VulkanInterface::VulkanInterface() {
    const VkResult result = volkInitialize();
    if (result != VK_SUCCESS) {
        reportVulkanFailure("volkInitialize", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    appInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    appInfo.pApplicationName = "rhi";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "rhi";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_2;
    if (!createInstance()) {
        return;
    }
    // Until this call volk has only the loader's global functions; the messenger and device
    // enumeration calls below would go through null pointers.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;
    if (debugMessengerWanted) {
        const VkDebugUtilsMessengerCreateInfoEXT info = debugMessengerInfo();
        vkCreateDebugUtilsMessengerEXT(instance, &info, nullptr, &debugMessenger);
    }
    listDeviceNames();
}

// Enables what is required, what SDL asks for and whichever optional surface extensions exist. A
// missing required name fails the call before Vulkan is asked for an instance.
bool VulkanInterface::createInstance() {
    uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());

    // Starts as the full list of needs and loses each name the loader offers, so what remains is
    // what is lacking. If SDL asks for VK_KHR_xcb_surface and the loader has only VK_KHR_surface,
    // the xcb name remains and creation fails.
    std::set<std::string> missing = InstanceExtensionsRequired;
    for (const std::string& name : sdlInstanceExtensions()) {
        missing.insert(name);
    }
    // Copied before the loop erases names. It also owns the strings that enabled points into, so
    // it has to live until vkCreateInstance returns.
    const std::set<std::string> required = missing;
    std::set<std::string> supportedOptional;
    bool debugUtilsAvailable = false;
    for (const VkExtensionProperties& extension : available) {
        missing.erase(extension.extensionName);
        if (InstanceExtensionsOptional.count(extension.extensionName) != 0) {
            supportedOptional.insert(extension.extensionName);
        }
        debugUtilsAvailable |= std::string(extension.extensionName) == DebugUtilsExtension;
    }
    if (!missing.empty()) {
        reportMissingExtensions(missing, "instance");
        return false;
    }

    std::vector<const char*> enabled;
    for (const std::string& name : required) {
        enabled.push_back(name.c_str());
    }
    for (const std::string& name : supportedOptional) {
        // SDL often asks for a surface extension that is also in the optional set; this keeps it
        // from being listed twice.
        if (required.count(name) == 0) {
            enabled.push_back(name.c_str());
        }
    }
    debugMessengerWanted = debugUtilsAvailable && hasVulkanDebugMessageHook();
    // Declared out here, not inside the branch, because pNext points to it during
    // vkCreateInstance. Chaining it reports messages from creating and destroying the instance,
    // when the separate messenger does not exist.
    const VkDebugUtilsMessengerCreateInfoEXT messengerInfo = debugMessengerInfo();
    if (debugMessengerWanted) {
        enabled.push_back(DebugUtilsExtension);
    }

    VkInstanceCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    createInfo.pNext = debugMessengerWanted ? &messengerInfo : nullptr;
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    createInfo.ppEnabledExtensionNames = enabled.data();
    const VkResult result = vkCreateInstance(&createInfo, nullptr, &instance);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateInstance", result);
        instance = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

void VulkanInterface::listDeviceNames() {
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        // VK_PHYSICAL_DEVICE_TYPE_CPU is 4, the highest of the defined types, so software devices
        // are listed too and only unknown types are left out.
        if (properties.deviceType <= VK_PHYSICAL_DEVICE_TYPE_CPU) {
            deviceNames.emplace_back(properties.deviceName);
        }
    }
}

// Vulkan wants an instance's children destroyed before it, so the messenger goes first, and
// devices made by createDevice must already be gone.
VulkanInterface::~VulkanInterface() {
    if (instance == VK_NULL_HANDLE) {
        return;
    }
    if (debugMessenger != VK_NULL_HANDLE) {
        vkDestroyDebugUtilsMessengerEXT(instance, debugMessenger, nullptr);
    }
    vkDestroyInstance(instance, nullptr);
}

// The device is given a plain pointer to this interface, so the interface must outlive it. A
// device that could not be set up shows as a null vk and becomes an empty pointer.
std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName);
    if (device->vk == VK_NULL_HANDLE) {
        return nullptr;
    }
    return device;
}

const std::vector<std::string>& VulkanInterface::getDeviceNames() const { return deviceNames; }

const RenderInterfaceCapabilities& VulkanInterface::getCapabilities() const { return capabilities; }

std::unique_ptr<RenderInterface> CreateVulkanInterface() {
    auto renderInterface = std::make_unique<VulkanInterface>();
    // The constructor can't return an error, so the null instance stands for one; the destructor
    // then has nothing to destroy.
    if (renderInterface->instance == VK_NULL_HANDLE) {
        return nullptr;
    }
    return renderInterface;
}

}  // namespace rhi
