// The renderer context, as far as a boot-diagnostic run needs one: it reports a ready Vulkan
// renderer and accepts display lists, screen updates and settings without drawing anything.
// The renderer proper replaces this body.
#include "port/renderer_context.h"

namespace velkor {

namespace {

class VelkorRenderer final : public guestos::renderer::RendererContext {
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

}  // namespace

std::unique_ptr<guestos::renderer::RendererContext> create_render_context(std::uint8_t*, const runtime::WindowHandle&,
                                                                          bool) {
    return std::make_unique<VelkorRenderer>();
}

}  // namespace velkor
