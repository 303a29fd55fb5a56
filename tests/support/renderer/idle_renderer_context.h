#pragma once
// A renderer that is ready at once and draws nothing, for tests that start the whole runtime.
// Tests that record what reaches the renderer derive from it and override that one call.
#include <cstdint>
#include <memory>

#include "runtime/hardware/renderer_context.h"

namespace test_support {

class IdleRendererContext : public guestos::renderer::RendererContext {
public:
    bool is_ready() override { return true; }
    int setup_result() override { return guestos::renderer::kSetupSuccess; }
    guestos::renderer::GraphicsApi graphics_api() override { return guestos::renderer::GraphicsApi::Vulkan; }
    bool apply_config(const guestos::renderer::GraphicsConfig&, const guestos::renderer::GraphicsConfig&) override {
        return true;
    }
    void enable_early_present() override {}
    void submit_display_list(const guestos::OSTask&) override {}
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {}
    void shut_down() override {}
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }
};

inline std::unique_ptr<guestos::renderer::RendererContext> create_idle_renderer_context(std::uint8_t*,
                                                                                        const runtime::WindowHandle&,
                                                                                        bool) {
    return std::make_unique<IdleRendererContext>();
}

}  // namespace test_support
