// The runtime's side of the renderer: how the "Gfx Thread" obtains the port's renderer, how
// graphics APIs are named in messages, and the one current copy of the renderer settings
// that the port's options change while the game runs.
#include "runtime/hardware/renderer_context.h"

#include <atomic>
#include <mutex>

#include "runtime/base/error_reporting.h"
#include "runtime/hardware/gfx_actions.h"

namespace guestos::renderer {

namespace {

std::mutex g_callbacks_mutex;
RendererCallbacks g_callbacks;

std::mutex g_config_mutex;
GraphicsConfig g_config;

RendererCallbacks renderer_callbacks() {
    std::lock_guard lock(g_callbacks_mutex);
    return g_callbacks;
}

struct ApiName {
    GraphicsApi api;
    const char* name;
};
constexpr ApiName kApiNames[] = {
    {GraphicsApi::Auto, "Auto"},
    {GraphicsApi::D3D12, "D3D12"},
    {GraphicsApi::Vulkan, "Vulkan"},
    {GraphicsApi::Metal, "Metal"},
};

// Where the fatal report of a missing renderer factory says it came from.
constexpr const char* kFactorySource = "runtime/guestos/src/renderer_context";
constexpr int kFactoryCheckLine = 17;

}  // namespace

void set_renderer_callbacks(RendererCallbacks callbacks) {
    std::lock_guard lock(g_callbacks_mutex);
    g_callbacks = callbacks;
}

std::unique_ptr<RendererContext> call_create_render_context(std::uint8_t* rdram, const runtime::WindowHandle& window,
                                                            bool developer_mode) {
    RendererCallbacks callbacks = renderer_callbacks();
    if (callbacks.create_render_context == nullptr) {
        runtime::show_error_message("[Error] The mandatory render callback `create_render_context` was not registered");
        runtime::fatal_exit(kFactorySource, kFactoryCheckLine, "create_render_context", 1);
    }
    return callbacks.create_render_context(rdram, window, developer_mode);
}

std::string get_graphics_api_name(GraphicsApi api) {
    RendererCallbacks callbacks = renderer_callbacks();
    if (callbacks.get_graphics_api_name != nullptr) {
        const char* name = callbacks.get_graphics_api_name(static_cast<std::int32_t>(api));
        if (name != nullptr) return name;
    }
    for (const ApiName& entry : kApiNames) {
        if (entry.api == api) return entry.name;
    }
    return "[Unknown graphics API]";
}

GraphicsConfig get_graphics_config() {
    std::lock_guard lock(g_config_mutex);
    return g_config;
}

void set_graphics_config(const GraphicsConfig& config) {
    std::lock_guard lock(g_config_mutex);
    g_config = config;
    queue_gfx_action(UpdateConfigAction{});
}

}  // namespace guestos::renderer
