// The options overlay drawn by the real renderer into a shown window, through the runtime's
// "Gfx Thread", on the software GPU under a virtual display with the validation layer on. The
// game's picture is a placeholder frame of one colour, so every pixel the overlay did not draw
// over has that colour; the pixels are read back from the X server. Events go the whole way: into
// SDL's queue, through the real host event loop and the overlay's filter, to the draw hook.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "port/host_event_loop.h"
#include "port/options/options_overlay.h"
#include "port/options/runtime_requests.h"
#include "port/renderer_context.h"
#include "port/start_configuration.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/start/game_status.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/renderer/window_fixture.h"

namespace {

// Wide enough for the whole menu bar.
constexpr std::uint32_t kWidth = 1200;
constexpr std::uint32_t kHeight = 700;
constexpr std::uint32_t kImageWidth = 320;
constexpr std::uint32_t kImageHeight = 240;
constexpr std::uint16_t kRed5551 = 0xF801;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kGame{255, 0, 0};
constexpr Rgb kBorder{0, 0, 0};
// The settings window's background (0.035, 0.05, 0.08) at 0.93 over the red picture, and over
// the black border.
constexpr Rgb kWindowOverGame{26, 12, 19};
constexpr Rgb kWindowOverBorder{8, 12, 19};
// The 4:3 picture in the wider window: [133.3, 1066.7) across, black to either side.
constexpr std::uint32_t kGameLeft = 140;
constexpr std::uint32_t kGameRight = 1060;

using velkor::options::runtime_requests;

class OptionsOverlay : public test_support::WindowFixture {
protected:
    void SetUp() override {
        environment_.set("VELKOR_PORT_IMGUI", "1").unset("VELKOR_OPTIONS_OPEN").unset("VELKOR_RUN_SECONDS");
        // The options' window size is the test window's, so the overlay's first request keeps it.
        environment_.set(
            "VELKOR_OPTIONS_CONFIG",
            scratch.write("options.json", R"({"schema": 5, "windowSize": 6, "windowWidth": 1200, "windowHeight": 700})")
                .string());
        ASSERT_NO_FATAL_FAILURE(openWindow("overlay", kWidth, kHeight));
        runtime::set_rom(std::vector<std::uint8_t>(4096));
        runtime::clear_exit_flag();
        runtime::reset_game_status();
        guestos::reset_video_interface();
        velkor::options::reset_runtime_requests();
        velkor::reset_host_event_loop();
        velkor::set_host_window(window);
        velkor::set_program_renderer_hooks();
        guestos::renderer::set_renderer_callbacks({velkor::create_render_context, nullptr});
        for (std::uint32_t framebuffer : guestos::kPlaceholderFramebuffers) {
            for (std::uint32_t i = 0; i < kImageWidth * kImageHeight; i++) {
                runtime::write_u16(rdram_.data(), framebuffer + i * 2, kRed5551);
            }
        }
    }

    void TearDown() override {
        if (started_) {
            runtime::set_exit_flag();
            guestos::join_event_threads();
            runtime::clear_exit_flag();
            // The renderer's end removed the overlay and gave its hooks back.
            EXPECT_EQ(Lantern::getPresentationHookDraw(), nullptr);
        }
        velkor::set_host_window(nullptr);
        runtime::reset_game_status();
        WindowFixture::TearDown();
    }

    std::string start() {
        testing::internal::CaptureStdout();
        guestos::start_event_threads(rdram_.data(), runtime::WindowHandle{window, 0});
        started_ = true;
        EXPECT_EQ(guestos::renderer_setup_result(), 0);
        return testing::internal::GetCapturedStdout();
    }

    // Runs the host loop (as the runtime would, every millisecond) until the window's pixels
    // satisfy `shown` or 30 seconds pass; the pixels of the last look stay in `pixels_`.
    bool wait_for(const std::function<bool()>& shown) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            for (int i = 0; i < 50; ++i) {
                velkor::run_host_events();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            pixels_ = windowPixels();
            if (pixels_.size() == std::size_t(kWidth) * kHeight * 3 && shown()) return true;
        }
        std::printf("window %zu bytes;", pixels_.size());
        if (pixels_.size() == std::size_t(kWidth) * kHeight * 3) {
            for (auto [x, y] :
                 {std::pair{2u, 2u}, {1058u, 2u}, {1058u, 200u}, {300u, 300u}, {27u, 300u}, {20u, 300u}}) {
                const Rgb p = at(x, y);
                std::printf(" %u,%u: %d %d %d;", x, y, p.r, p.g, p.b);
            }
        }
        std::printf("\n");
        return false;
    }

    Rgb at(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * kWidth + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool near(std::uint32_t x, std::uint32_t y, Rgb expected) const {
        const Rgb p = at(x, y);
        return std::abs(p.r - expected.r) <= 3 && std::abs(p.g - expected.g) <= 3 && std::abs(p.b - expected.b) <= 3;
    }
    // The rows the menu bar covers: from the top, every row that is not the game's picture.
    std::uint32_t bar_rows() const {
        std::uint32_t y = 0;
        while (y < kHeight && !near(kGameRight - 2, y, kGame)) ++y;
        return y;
    }
    bool settings_window_shown() const {
        // Inside, away from its border, title, text and grip; and just outside to its left.
        return near(300, 300, kWindowOverGame) && near(27, 300, kWindowOverBorder) && near(20, 300, kBorder) &&
               near(300, 54 + 620 + 4, kGame) && near(24 + 1000 + 4, 300, kGame);
    }

    static void push_key(SDL_Scancode scancode) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.scancode = scancode;
            event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }
    static void push_motion(int x, int y) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
    }
    // The move, the press and the release at once: a quick click.
    static void push_click(int x, int y) {
        push_motion(x, y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }

    test_support::ScopedEnvironment environment_;
    std::vector<std::uint8_t> rdram_ = std::vector<std::uint8_t>(runtime::kGuestRamSize);
    std::vector<std::uint8_t> pixels_;
    bool started_ = false;
};

TEST_F(OptionsOverlay, TheMenuBarCoversTheTopAndTheGameShowsBelowIt) {
    const std::string printed = start();
    EXPECT_NE(printed.find("PORT_IMGUI_READY: F1 settings; Lantern renderer retained\n"), std::string::npos) << printed;
    ASSERT_TRUE(
        wait_for([&] { return runtime_requests().menu_bar_height.load() > 0 && near(kGameRight - 2, 200, kGame); }));
    const std::uint32_t height = static_cast<std::uint32_t>(runtime_requests().menu_bar_height.load());
    EXPECT_EQ(bar_rows(), height - 1);  // ImGui's frame height; the published height is one more
    for (std::uint32_t y = height; y < kHeight; y += 7) {
        for (std::uint32_t x = kGameLeft; x < kGameRight; x += 7) ASSERT_TRUE(near(x, y, kGame)) << x << "," << y;
    }
}

TEST_F(OptionsOverlay, F2OpensTheSettingsWindowAndEscapeClosesIt) {
    start();
    ASSERT_TRUE(wait_for([&] { return runtime_requests().menu_bar_height.load() > 0; }));
    EXPECT_FALSE(settings_window_shown());
    push_key(SDL_SCANCODE_F2);
    ASSERT_TRUE(wait_for([&] { return settings_window_shown(); }))
        << "inside " << at(300, 300).r << " " << at(300, 300).g << " " << at(300, 300).b;
    push_key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(wait_for([&] { return near(300, 300, kGame); }));
    EXPECT_FALSE(runtime_requests().overlay_open.load());
}

TEST_F(OptionsOverlay, AClickOnTheMenuBarsFullscreenButtonAsksForFullscreen) {
    start();
    ASSERT_TRUE(wait_for([&] { return runtime_requests().menu_bar_height.load() > 0; }));
    // The last button of the bar is "F11: Fullscreen": find its right end by the button colour.
    // The bar's height is published when it is laid out, a frame or more before its pixels reach
    // the screen, so the search waits for the button to show.
    const std::uint32_t y = static_cast<std::uint32_t>(runtime_requests().menu_bar_height.load()) / 2;
    const Rgb button{10, 77, 133};
    std::uint32_t right = 0;
    ASSERT_TRUE(wait_for([&] {
        right = kGameRight - 1;
        while (right > 0 && !near(right, y, button)) --right;
        return right > 0;
    })) << "no button on the menu bar";
    push_click(static_cast<int>(right) - 4, static_cast<int>(y));
    ASSERT_TRUE(wait_for([] { return runtime_requests().fullscreen_active.load(); }));
    EXPECT_EQ(guestos::renderer::get_graphics_config().wm_option, 1);
}

// The settings window's tab row and its tabs, at interface scale 1 (ImGui's default font).
constexpr std::uint32_t kTabRow = 90;
constexpr int kInterfaceTabX = 67;
constexpr int kDisplayTabX = 136;

// A slow frame can gather the pointer's move from one tab onto another and the whole click there;
// ImGui's tabs take a press only where the pointer was in the frame before, so the feed shows the
// move first. The Cheats page without a cheat store is empty; the Display page is not.
TEST_F(OptionsOverlay, AQuickClickOnATabSwitchesThePage) {
    start();
    ASSERT_TRUE(wait_for([&] { return runtime_requests().menu_bar_height.load() > 0; }));
    push_key(SDL_SCANCODE_F5);
    ASSERT_TRUE(wait_for([&] { return settings_window_shown(); }));
    auto page_empty = [&] {
        for (std::uint32_t y = 104; y < 200; ++y) {
            for (std::uint32_t x = 30; x < 600; ++x) {
                if (at(x, y).r > 200 && at(x, y).g > 200 && at(x, y).b > 200) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(page_empty());
    // The pointer rests on the Interface tab first, which lights up under it.
    const Rgb resting = at(kInterfaceTabX - 30, kTabRow + 6);
    push_motion(kInterfaceTabX, kTabRow);
    ASSERT_TRUE(wait_for([&] { return !near(kInterfaceTabX - 30, kTabRow + 6, resting); }));
    // The move onto the Display tab and the click there, all queued before the next frame.
    push_click(kDisplayTabX, kTabRow);
    EXPECT_TRUE(wait_for([&] { return !page_empty(); })) << "the page stayed the Cheats page";
}

// The present step applies the renderer's vsync switch to the swap chain before each request; the
// overlay sets that switch and shows what the swap chain then has.
TEST_F(OptionsOverlay, AVsyncRequestSetsTheSwitchAndTheSwapChainReportsIt) {
    start();
    ASSERT_TRUE(wait_for([] { return runtime_requests().active_vsync.load(); }));
    testing::internal::CaptureStdout();
    runtime_requests().vsync_request.store(0);
    ASSERT_TRUE(wait_for([] { return !runtime_requests().active_vsync.load(); }));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PORT_VSYNC_REQUEST: 0\n"), std::string::npos);
    EXPECT_FALSE(Lantern::vsyncSwitch());
    runtime_requests().vsync_request.store(1);
    ASSERT_TRUE(wait_for([] { return runtime_requests().active_vsync.load(); }));
    EXPECT_TRUE(Lantern::vsyncSwitch());
}

TEST_F(OptionsOverlay, WithoutTheSwitchNothingIsInstalledAndF1ReachesTheGame) {
    environment_.unset("VELKOR_PORT_IMGUI");
    const std::string printed = start();
    EXPECT_EQ(printed.find("PORT_IMGUI_READY"), std::string::npos);
    ASSERT_TRUE(wait_for([&] { return near(kGameRight - 2, 2, kGame) && near(kGameLeft + 2, 2, kGame); }));
    push_key(SDL_SCANCODE_F1);
    SDL_Event left{};
    velkor::run_host_events();
    EXPECT_FALSE(runtime_requests().overlay_open.load());
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);  // the loop took it
}

}  // namespace
