#pragma once
// A renderer that is ready at once and draws nothing: what the runtime drives when nothing is
// to be shown (boot-diagnostic runs, and tests that start the whole runtime).
#include <memory>

#include "runtime/hardware/renderer_context.h"

namespace guestos::renderer {

class IdleRendererContext final : public RendererContext {
public:
    bool is_ready() override { return true; }
    int setup_result() override { return kSetupSuccess; }
    GraphicsApi graphics_api() override { return GraphicsApi::Vulkan; }
    bool apply_config(const GraphicsConfig&, const GraphicsConfig&) override { return true; }
    void enable_early_present() override {}
    void submit_display_list(const OSTask&) override {}
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {}
    void shut_down() override {}
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }
};

inline std::unique_ptr<RendererContext> create_idle_renderer_context(std::uint8_t*, const runtime::WindowHandle&,
                                                                     bool) {
    return std::make_unique<IdleRendererContext>();
}

}  // namespace guestos::renderer
