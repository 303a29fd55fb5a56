// The port's renderer context over the real renderer: built on an SDL window on the software GPU
// under a virtual display, with the validation layer on and any of its messages failing the test.
// What it prints, the tasks it refuses (each ending the run through the program's hook, a failed
// boot check), the settings it takes, its factory's failures and what stays safe to call after it
// has shut down.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "lantern/src/app/application.h"
#include "port/renderer_context.h"
#include "port/start_configuration.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "runtime/base/guest_memory.h"
#include "runtime/start/stored_rom.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using guestos::renderer::GraphicsConfig;
using guestos::renderer::RendererContext;

class RendererContextTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
        window = SDL_CreateWindow("renderer context", 0, 0, 320, 240, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::vector<std::uint8_t> rom(4096);
        std::iota(rom.begin(), rom.end(), std::uint8_t{0});
        runtime::set_rom(std::move(rom));
        unsetenv("VELKOR_REMASTER_CAPTURE");
        unsetenv("VELKOR_REMASTER_TEXTURE_PACK");
        velkor::set_program_renderer_hooks();
    }

    void TearDown() override {
        context.reset();
        unsetenv("VELKOR_REMASTER_CAPTURE");
        unsetenv("VELKOR_REMASTER_TEXTURE_PACK");
        rhi::test::failOnValidationMessages();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Builds the context as the "Gfx Thread" does; returns what it printed.
    std::string create(bool developer_mode = false) {
        testing::internal::CaptureStdout();
        try {
            context = velkor::create_render_context(rdram.data(), {window, 0}, developer_mode);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    // The sentence the factory raised, or empty when it built a context.
    std::string creation_error() {
        try {
            create();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    // A refused task ends the process as a failed boot check: the death test's child builds the
    // context again up to that point.
    void expect_refused(const guestos::OSTask& task, const std::string& sentence) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(context->submit_display_list(task), testing::ExitedWithCode(1),
                    "Boot check failed: " + sentence + "\n");
    }

    SDL_Window* window = nullptr;
    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(runtime::kGuestRamSize);
    std::unique_ptr<RendererContext> context;
};

guestos::OSTask graphics_task(std::uint32_t data_ptr) {
    guestos::OSTask task{};
    task.type = 1;
    task.ucode = 0x80100000;
    task.ucode_data = 0x80102000;
    task.data_ptr = data_ptr;
    task.data_size = 0x100;
    return task;
}

TEST_F(RendererContextTest, ReadyOnTheProgramsWindowAndInertAfterShutDown) {
    const std::string printed = create();
    ASSERT_TRUE(context->is_ready()) << printed;
    EXPECT_EQ(context->setup_result(), 0);
    EXPECT_EQ(context->graphics_api(), guestos::renderer::GraphicsApi::Vulkan);
    EXPECT_NE(printed.find("NATIVE_GRAPHICS_WARMUP: texture decode and uber pipeline ready in "), std::string::npos)
        << printed;
    EXPECT_GE(context->display_refresh_rate(), 0);

    // The check-interrupts callback clears this thread's context's register.
    std::uint32_t* interrupt = velkor::clear_renderer_interrupt();
    ASSERT_NE(interrupt, nullptr);
    *interrupt = 0x21;
    EXPECT_EQ(velkor::clear_renderer_interrupt(), interrupt);
    EXPECT_EQ(*interrupt, 0u);

    testing::internal::CaptureStdout();
    context->shut_down();
    const std::string shutdown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shutdown, "NATIVE_LANTERN_SHUTDOWN_BEGIN\nNATIVE_LANTERN_SHUTDOWN_END\n");
    EXPECT_FALSE(context->is_ready());
    EXPECT_EQ(context->resolution_scale(), 1.0f);
    EXPECT_EQ(context->display_refresh_rate(), 0);
    EXPECT_EQ(velkor::clear_renderer_interrupt(), nullptr);
    expect_refused(graphics_task(0x80200000), "Invalid graphics task");
    EXPECT_FALSE(context->apply_config({}, {}));
    context->update_screen();
    context->submit_placeholder_frame(0x80700000);
    context->enable_early_present();
    testing::internal::CaptureStdout();
    context.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(RendererContextTest, RefusedTasksEndTheRunAsFailedBootChecks) {
    create();
    ASSERT_TRUE(context->is_ready());
    guestos::OSTask audio = graphics_task(0x80200000);
    audio.type = 2;
    expect_refused(audio, "Invalid graphics task");
    expect_refused(graphics_task(0x80200004), "Graphics task outside N64 RDRAM");
    // Zeroed memory holds no microcode the renderer knows.
    expect_refused(graphics_task(0x80200000), "Unsupported graphics microcode");
}

// Without a refusal hook that ends the run, the context ends it itself rather than walk the task.
TEST_F(RendererContextTest, ARefusedTaskAbortsWhenNoHookEndsTheRun) {
    struct Case {
        const char* name;
        void (*refuse_task)(const std::string&);
        const char* printed;
    };
    const Case cases[] = {
        {"no hook", nullptr, "Unsupported graphics microcode\n"},
        {"a hook that returns",
         [](const std::string& sentence) { std::fprintf(stderr, "noted %s\n", sentence.c_str()); },
         "noted Unsupported graphics microcode\nUnsupported graphics microcode\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velkor::set_renderer_program_hooks({c.refuse_task, nullptr});
        create();
        ASSERT_TRUE(context->is_ready());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(context->submit_display_list(graphics_task(0x80200000)), testing::KilledBySignal(SIGABRT),
                    c.printed);
        context.reset();
    }
}

// The program's preparing hook gets each renderer that is set up once, while the factory builds
// it (so before any frame), and that renderer's own application.
TEST_F(RendererContextTest, EachReadyRendererIsPreparedOnceWhileItIsBuilt) {
    static std::vector<bool> prepared;
    prepared.clear();
    velkor::set_renderer_program_hooks({nullptr, [](Lantern::Application& application) {
                                            prepared.push_back(application.userConfiguration().developerMode);
                                        }});
    create(false);
    EXPECT_EQ(prepared, std::vector<bool>{false});
    context.reset();
    create(true);
    EXPECT_EQ(prepared, (std::vector<bool>{false, true}));
    EXPECT_TRUE(context->is_ready());
}

TEST_F(RendererContextTest, SettingsChangesAndTheirTraceLine) {
    create();
    ASSERT_TRUE(context->is_ready());
    GraphicsConfig direct3d;
    direct3d.api_option = 1;
    direct3d.res_option = 1;
    EXPECT_FALSE(context->apply_config({}, direct3d));
    const float scale = context->resolution_scale();

    GraphicsConfig vulkan = direct3d;
    vulkan.api_option = 2;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(context->apply_config({}, vulkan));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PORT_LANTERN_CONFIG: resolutionMultiplier=2.0 windowScale=0 fullscreen=0 fillScreen=0\n");
    EXPECT_EQ(context->resolution_scale(), 2.0f);
    EXPECT_NE(scale, 0.0f);

    vulkan.res_option = 2;
    vulkan.api_option = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(context->apply_config({}, vulkan));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PORT_LANTERN_CONFIG: resolutionMultiplier=1.0 windowScale=1 fullscreen=0 fillScreen=0\n");
    EXPECT_FALSE(velkor::lantern_fullscreen_active.load());
}

TEST_F(RendererContextTest, FactoryFailuresRaiseTheirSentences) {
    test_support::ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "pack.zip";
    std::ofstream(file) << "zip";

    runtime::set_rom(std::vector<std::uint8_t>(63));
    EXPECT_EQ(creation_error(), "Renderer requires the original ROM header");
    EXPECT_EQ(velkor::clear_renderer_interrupt(), nullptr);
    runtime::set_rom(std::vector<std::uint8_t>(64));

    struct Case {
        const char* variable;
        std::string value;
        const char* error;
    };
    const Case cases[] = {
        {"VELKOR_REMASTER_TEXTURE_PACK", "packs/pack.zip", "Remaster pack requires an existing absolute path"},
        {"VELKOR_REMASTER_TEXTURE_PACK", (scratch.path() / "missing").string(),
         "Remaster pack requires an existing absolute path"},
        {"VELKOR_REMASTER_CAPTURE", "captures", "Remaster capture requires an existing absolute directory"},
        {"VELKOR_REMASTER_CAPTURE", file.string(), "Remaster capture requires an existing absolute directory"},
        // An archive that is not one: the pack is refused, not reported as loaded.
        {"VELKOR_REMASTER_TEXTURE_PACK", file.string(), "Remaster texture pack could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv(c.variable, c.value.c_str(), 1);
        EXPECT_EQ(creation_error(), c.error);
        EXPECT_EQ(velkor::clear_renderer_interrupt(), nullptr);
        unsetenv(c.variable);
    }

    const std::filesystem::path folder_pack = scratch.path() / "pack";
    std::filesystem::create_directory(folder_pack);
    setenv("VELKOR_REMASTER_CAPTURE", scratch.path().c_str(), 1);
    setenv("VELKOR_REMASTER_TEXTURE_PACK", folder_pack.c_str(), 1);
    const std::string printed = create();
    EXPECT_NE(printed.find("REMASTER_CAPTURE_ENABLED: original Lantern texture dumps\nREMASTER_TEXTURE_PACK_LOADED\n"),
              std::string::npos)
        << printed;
}

}  // namespace
