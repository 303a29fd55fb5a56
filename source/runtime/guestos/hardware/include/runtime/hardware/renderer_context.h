#pragma once
// The renderer as the runtime drives it from the "Gfx Thread", and the renderer settings the
// port's options change at run time. The runtime gives the settings no meaning of its own; it
// copies them whole and lets the renderer decide what a change requires.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/base/runtime_configuration.h"
#include "runtime/base/sp_task.h"

namespace guestos::renderer {

enum class GraphicsApi : int { Auto = 0, D3D12 = 1, Vulkan = 2, Metal = 3 };

class GraphicsConfig {
public:
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;
    std::int32_t res_option = 0;
    std::int32_t wm_option = 0;
    std::int32_t hr_option = 0;
    std::int32_t api_option = 0;
    std::int32_t ar_option = 0;
    std::int32_t msaa_option = 0;
    std::int32_t rr_option = 0;
    std::int32_t hpfb_option = 0;
    std::int32_t rr_manual_value = 0;
    std::int32_t ds_option = 0;
};

// Start-up results of a renderer that is not ready.
enum SetupResult : int {
    kSetupSuccess = 0,
    kSetupDynamicLibrariesNotFound = 1,
    kSetupInvalidGraphicsApi = 2,
    kSetupGraphicsApiFailure = 3,
    kSetupGraphicsDeviceNotFound = 4,
};

class RendererContext {
public:
    virtual ~RendererContext() = default;
    virtual bool is_ready() = 0;
    virtual int setup_result() = 0;
    virtual GraphicsApi graphics_api() = 0;
    // True when the new settings took effect; false keeps the old ones as the reference.
    virtual bool apply_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    virtual void enable_early_present() = 0;
    virtual void submit_display_list(const OSTask& task) = 0;
    virtual void submit_placeholder_frame(std::uint32_t framebuffer) = 0;
    // Reads the registers through get_presented_vi_state().
    virtual void update_screen() = 0;
    virtual void shut_down() = 0;
    virtual int display_refresh_rate() = 0;
    virtual float resolution_scale() = 0;
};

// The renderer callback group of the start configuration.
using RendererCallbacks = runtime::RendererCallbacks;

void set_renderer_callbacks(RendererCallbacks callbacks);

// Calls the port's factory; without one the error is shown and the process ends.
std::unique_ptr<RendererContext> call_create_render_context(std::uint8_t* rdram, const runtime::WindowHandle& window,
                                                            bool developer_mode);

// "Auto", "D3D12", "Vulkan", "Metal", else "[Unknown graphics API]", unless the port names it.
std::string get_graphics_api_name(GraphicsApi api);

// The current settings (under the config mutex).
GraphicsConfig get_graphics_config();
// Stores all settings and asks the "Gfx Thread" to apply them.
void set_graphics_config(const GraphicsConfig& config);

}  // namespace guestos::renderer
