#pragma once
// A renderer context for the runtime's "Gfx Thread" that runs the display-list interpreter over
// the recording fakes: what the port's renderer does with a graphics task, without the GPU. One
// context exists at a time; tests reach it through `current()` and wait for its tasks.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "runtime/hardware/renderer_context.h"
#include "tests/support/renderer/lantern_fakes.h"

namespace test_support {

class InterpreterRendererContext final : public guestos::renderer::RendererContext {
public:
    InterpreterRendererContext(std::uint8_t* rdram, std::vector<Lantern::GBIDatabaseEntry> text,
                               std::vector<Lantern::GBIDatabaseEntry> data);
    ~InterpreterRendererContext() override;

    bool is_ready() override { return true; }
    int setup_result() override { return guestos::renderer::kSetupSuccess; }
    guestos::renderer::GraphicsApi graphics_api() override { return guestos::renderer::GraphicsApi::Vulkan; }
    bool apply_config(const guestos::renderer::GraphicsConfig&, const guestos::renderer::GraphicsConfig&) override {
        return true;
    }
    void enable_early_present() override {}
    void submit_display_list(const guestos::OSTask& task) override;
    void submit_placeholder_frame(std::uint32_t) override {}
    void update_screen() override {}
    void shut_down() override {}
    int display_refresh_rate() override { return 60; }
    float resolution_scale() override { return 1.0f; }

    // Blocks until `count` graphics tasks were served (refused ones included); false after 10 s.
    bool waitForTasks(std::size_t count);
    std::size_t refusedTasks();

    // The harness; read it only after waitForTasks.
    LanternHarness harness;

    // The microcode rows the next context is created with.
    static void setDatabases(std::vector<Lantern::GBIDatabaseEntry> text, std::vector<Lantern::GBIDatabaseEntry> data);
    static std::unique_ptr<guestos::renderer::RendererContext> create(std::uint8_t* rdram,
                                                                      const runtime::WindowHandle& window,
                                                                      bool developerMode);
    static InterpreterRendererContext* current();

private:
    std::mutex mutex_;
    std::condition_variable served_;
    std::size_t tasks_ = 0;
    std::size_t refused_ = 0;
};

}  // namespace test_support
