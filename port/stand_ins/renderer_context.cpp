// Stand-in for the renderer: a renderer context that is ready at once and accepts display
// lists, screen updates and settings without drawing anything, as far as a boot-diagnostic run
// needs one. The renderer proper replaces this body; port/renderer_context.h stays its contract.
#include "port/renderer_context.h"

namespace velkor {

namespace {

namespace renderer = guestos::renderer;

class IdleRenderer final : public renderer::RendererContext {
public:
    bool is_ready() override { return true; }
    int setup_result() override { return renderer::kSetupSuccess; }
    renderer::GraphicsApi graphics_api() override { return renderer::GraphicsApi::Vulkan; }
    bool apply_config(const renderer::GraphicsConfig&, const renderer::GraphicsConfig&) override { return true; }
    void enable_early_present() override {}
    void submit_display_list(const guestos::OSTask&) override {}
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {}
    void shut_down() override {}
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }
};

}  // namespace

std::unique_ptr<renderer::RendererContext> create_render_context(std::uint8_t*, const runtime::WindowHandle&, bool) {
    return std::make_unique<IdleRenderer>();
}

}  // namespace velkor
