// The inspector and the port's options overlay draw their windows with Dear ImGui on top of
// the presented image. The UI frame is built on the application's thread and recorded on
// the present thread; the layer mutex keeps the present thread from reading draw data while
// a frame is being built.

#include "lantern/src/app/imgui_layer.h"

#include "lantern/src/inspector/debug_draw_context.h"
#include "render-interface/vulkan/vulkan_command_list.h"
#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_descriptor_set.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "render-interface/vulkan/vulkan_render_pass.h"
#include "render-interface/vulkan/vulkan_swap_chain.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_vulkan.h>

#include <cstdio>
#include <string>

namespace Lantern {

namespace {

// Dear ImGui keeps a pointer to the settings file name.
std::string iniPathText;

// Adapts vkGetInstanceProcAddr to the loader signature the ImGui backend expects. The untyped
// argument is the VkInstance handed to ImGui_ImplVulkan_LoadFunctions in the constructor, so the
// two must stay in step.
PFN_vkVoidFunction loadVulkanFunction(const char* name, void* instance) {
    return vkGetInstanceProcAddr(static_cast<VkInstance>(instance), name);
}

// The backend passes the results of its own Vulkan calls here. A failure is only printed and the
// caller carries on. The code is shown as unsigned hex, so VK_ERROR_OUT_OF_HOST_MEMORY (-1)
// appears as 0xFFFFFFFF.
void reportBackendResult(VkResult result) {
    if (result != VK_SUCCESS) {
        std::fprintf(stderr, "ImGui Vulkan Backend failed with error code 0x%X.\n", unsigned(result));
    }
}

}  // namespace

// The render pass and pool belong to the layer and are destroyed by its destructor; the device
// handle is borrowed and kept for those destroy calls.
struct ImGuiLayer::VulkanObjects {
    VkDevice device = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
};

// The order matters: the context must exist before either backend, the Vulkan functions must be
// loaded before the renderer backend starts, and the font upload needs that backend running.
ImGuiLayer::ImGuiLayer(rhi::RenderDevice* renderDevice, rhi::RenderSwapChain* renderSwapChain, uint32_t api,
                       SDL_Window* window)
    : device(renderDevice), swapChain(renderSwapChain), graphicsAPI(api), sdlWindow(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    SDL_Window* platformWindow = sdlWindow != nullptr ? sdlWindow : swapChain->getWindow().window;
    ImGui_ImplSDL2_InitForVulkan(platformWindow);

    // These casts are unchecked: graphicsAPI is stored but not consulted, so the device and swap
    // chain passed in must be the Vulkan ones.
    auto* vulkanDevice = static_cast<rhi::VulkanDevice*>(device);
    auto* vulkanSwapChain = static_cast<rhi::VulkanSwapChain*>(swapChain);
    rhi::VulkanCommandQueue* queue = vulkanSwapChain->commandQueue;
    VkInstance instance = vulkanDevice->renderInterface->instance;
    ImGui_ImplVulkan_LoadFunctions(loadVulkanFunction, instance);

    vulkan_ = std::make_unique<VulkanObjects>();
    vulkan_->device = vulkanDevice->vk;
    const VkFormat format = rhi::toVk(vulkanSwapChain->desc.format);
    // The backend builds its pipeline against this pass: one colour attachment in the swap chain's
    // format, no depth, one sample. The pass that is active when draw is called must be compatible
    // with it.
    vulkan_->renderPass = rhi::createRenderPass(vulkanDevice, &format, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
    // There is room for a single combined image sampler, which the font atlas takes. Showing
    // further textures through the backend needs a larger pool.
    vulkan_->descriptorPool = rhi::createDescriptorPool(
        vulkanDevice, {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}}},
        false);

    ImGui_ImplVulkan_InitInfo info = {};
    info.Instance = instance;
    info.PhysicalDevice = vulkanDevice->physicalDevice;
    info.Device = vulkanDevice->vk;
    info.QueueFamily = queue->familyIndex;
    info.Queue = queue->queue->queue;
    info.DescriptorPool = vulkan_->descriptorPool;
    // The backend requires at least two images. ImageCount sizes its ring of vertex and index
    // buffers, so with 2 the third recorded draw reuses the buffers of the first.
    info.MinImageCount = 2;
    info.ImageCount = 2;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = reportBackendResult;
    ImGui_ImplVulkan_Init(&info, vulkan_->renderPass);
    uploadFonts();
}

// The font atlas goes to the GPU once, through a list of the swap chain's own queue.
void ImGuiLayer::uploadFonts() {
    auto* vulkanSwapChain = static_cast<rhi::VulkanSwapChain*>(swapChain);
    auto list = vulkanSwapChain->commandQueue->createCommandList(rhi::RenderCommandListType::DIRECT);
    auto fence = device->createCommandFence();
    list->begin();
    ImGui_ImplVulkan_CreateFontsTexture(static_cast<rhi::VulkanCommandList*>(list.get())->vk);
    list->end();
    const rhi::RenderCommandList* lists[] = {list.get()};
    vulkanSwapChain->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // Blocks until the GPU has copied the atlas. The command list dies on return and the next call
    // frees the staging memory, and neither may happen while the copy is running.
    vulkanSwapChain->commandQueue->waitForCommandFence(fence.get());
    ImGui_ImplVulkan_DestroyFontUploadObjects();
}

// Teardown runs backend first, then the pass and pool it was using, then the platform backend, and
// the context last because both backends keep state in it. The Vulkan device must still be alive,
// and the GPU must be done with the last recorded UI.
ImGuiLayer::~ImGuiLayer() {
    ImGui_ImplVulkan_Shutdown();
    if (vulkan_->renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(vulkan_->device, vulkan_->renderPass, nullptr);
    if (vulkan_->descriptorPool != VK_NULL_HANDLE) {
        vkDestroyDescriptorPool(vulkan_->device, vulkan_->descriptorPool, nullptr);
    }
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// The lock is taken by hand because it spans two calls: endFrame must follow on the same thread,
// and a second begin before it would deadlock.
void ImGuiLayer::beginFrame() {
    mutex_.lock();
    ImGui_ImplSDL2_NewFrame();
    ImGui_ImplVulkan_NewFrame();
    ImGui::NewFrame();
    DebugDrawContext::current().beginFrame();
}

void ImGuiLayer::beginFrameFedByCaller(float displayWidth, float displayHeight, float deltaSeconds) {
    mutex_.lock();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(displayWidth, displayHeight);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui asserts on a time step that is not positive, so a zero or negative one, such as two
    // frames with the same timestamp, becomes 1/60 s.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    ImGui_ImplVulkan_NewFrame();
    ImGui::NewFrame();
    DebugDrawContext::current().beginFrame();
}

// Render finalises the draw data, so the mutex is released only afterwards; from then on draw can
// read the finished frame.
void ImGuiLayer::endFrame() {
    ImGui::Render();
    DebugDrawContext::current().endFrame();
    mutex_.unlock();
}

// Waits while a frame is being built. If no new frame was begun since the last call, the same draw
// data is recorded again.
void ImGuiLayer::draw(rhi::RenderCommandList* commandList) {
    std::lock_guard lock(mutex_);
    ImDrawData* drawData = ImGui::GetDrawData();
    // ImGui has no draw data until a first frame has been rendered.
    if (drawData == nullptr) {
        return;
    }
    ImGui_ImplVulkan_RenderDrawData(drawData, static_cast<rhi::VulkanCommandList*>(commandList)->vk);
}

// ImGui sees every event first; the result only tells the caller whether to withhold it from the
// game. The capture flags were computed when the latest UI frame began, not by this event. Other
// kinds, such as text input, return false even when ImGui used them.
bool ImGuiLayer::processSDLEvent(SDL_Event* event) {
    if (!ImGui_ImplSDL2_ProcessEvent(event)) {
        return false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return io.WantCaptureKeyboard;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        default:
            return false;
    }
}

// Window messages only exist on the system whose windows send them.
bool ImGuiLayer::processWindowMessage(uint32_t, uint64_t, int64_t) { return false; }

// The string is replaced before its pointer is stored, since assignment can move the buffer. ImGui
// loads settings in its first frame, so the path must be set before then to be read from.
void ImGuiLayer::setIniPath(const std::filesystem::path& path) {
    iniPathText = path.string();
    ImGui::GetIO().IniFilename = iniPathText.c_str();
}

}  // namespace Lantern
