// The host event loop through the real run_host_events on a real X window under the virtual
// display: events pushed with SDL_PushEvent, the overlay's requests stored in the request
// atomics as the overlay stores them, the graphics settings read back from the runtime.
#include "port/host_event_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "port/options/overlay_events.h"
#include "port/options/runtime_requests.h"
#include "port/renderer_context.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/start/game_status.h"
#include "tests/support/guest_harness/scoped_environment.h"

namespace {

using velkor::WindowBorders;
using velkor::WindowExtent;
using velkor::options::runtime_requests;

// limit_window_size caps a request per axis at the usable area, less the borders and a further 24
// pixels. It never lowers that cap below 640 x 360.
TEST(WindowSizeLimit, FitsTheUsableDesktopArea) {
    struct Case {
        WindowExtent requested;
        WindowExtent usable;
        WindowBorders borders;
        WindowExtent expected;
    };
    // The four border numbers start with the top one, as the 31 taken from the height shows. On
    // the 600 x 300 desktop the room left is 576 x 266, so the cap rises to 640 x 360 and 1280 x
    // 720 shrinks to that. The least size bounds the cap and not the request, so 500 x 200 passes
    // unchanged.
    const Case cases[] = {
        // 1920 - 8 - 8 - 24 = 1880; 1080 - 31 - 8 - 24 = 1017.
        {{3840, 2160}, {1920, 1080}, {31, 8, 8, 8}, {1880, 1017}},
        {{1280, 720}, {1920, 1080}, {31, 8, 8, 8}, {1280, 720}},
        {{3840, 2160}, {1920, 1080}, {}, {1896, 1056}},
        // A desktop smaller than the least window still gets the least window.
        {{1280, 720}, {600, 300}, {10, 0, 0, 0}, {640, 360}},
        {{500, 200}, {600, 300}, {}, {500, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(velkor::limit_window_size(c.requested, c.usable, c.borders), c.expected)
            << c.requested.width << " x " << c.requested.height << " on " << c.usable.width << " x " << c.usable.height;
    }
}

// The loop, the request atomics, the game status and the graphics settings all outlive a test, so
// SetUp puts each back to a known state. Tests then store requests or push events, call run_once
// and check its output and the shared state.
class HostEventLoop : public testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell could end the run in the middle of a test that sets no
        // limit itself.
        environment_.unset("VELKOR_RUN_SECONDS");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("host loop", 0, 0, 800, 600, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        velkor::set_host_window(window_);
        // The loop remembers things between calls, such as having announced the end of the run, so
        // without this a test would depend on those before it.
        velkor::reset_host_event_loop();
        velkor::options::reset_runtime_requests();
        runtime::reset_game_status();
        guestos::renderer::set_graphics_config(guestos::renderer::GraphicsConfig{});
        velkor::fill_screen_enabled.store(true);
        // Creating a window queues events of its own. They are dropped here so that the first call
        // handles what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The loop's pointer is cleared before the window is destroyed, so it never refers to a
        // dead window.
        velkor::set_host_window(nullptr);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        runtime::reset_game_status();
    }

    // One call of the loop, with what it printed.
    std::string run_once() {
        // The capture covers exactly one call, which lets a test tell the output of a first call
        // from that of a second.
        testing::internal::CaptureStdout();
        velkor::run_host_events();
        return testing::internal::GetCapturedStdout();
    }

    static void push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on an error. A failed ASSERT here leaves this helper, not the test that
        // called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    test_support::ScopedEnvironment environment_;
    SDL_Window* window_ = nullptr;
};

TEST_F(HostEventLoop, FirstCallStartsTheGameOnce) {
    // SetUp reset the game status, so a requested start can come from this call alone.
    run_once();
    EXPECT_EQ(runtime::game_status(), runtime::GameStatus::StartRequested);
    EXPECT_EQ(runtime::pending_game_id(), "velkorzenvar");
    EXPECT_EQ(runtime::get_pending_game_mode(), "");
}

TEST_F(HostEventLoop, ZeroRunSecondsEndsTheRunOnTheFirstCallAndSaysSoOnce) {
    environment_.set("VELKOR_RUN_SECONDS", "0");
    // The whole output is compared, so the call may print nothing besides this line.
    EXPECT_EQ(run_once(), "NATIVE_BOUND_REACHED: requesting runtime shutdown\n");
    EXPECT_EQ(runtime::pending_game_id(), std::nullopt);  // the exit request cleared it
    // The limit is still exceeded on the second call, but the message must not come again.
    EXPECT_EQ(run_once().find("NATIVE_BOUND_REACHED"), std::string::npos);
}

TEST_F(HostEventLoop, GraphicsRequestsBecomeTheRenderersSettings) {
    struct Case {
        const char* what;
        // Requests as the overlay stores them, where -1 means that nothing was requested.
        std::int32_t resolution, fullscreen, aspect, refresh;
        // The settings expected afterwards. A refresh request of 144 gives rr_option 2 with 144 as
        // the manual value, while a row without a refresh request keeps both at 0.
        std::int32_t res_option, wm_option, ar_option, rr_option, rr_manual;
    };
    const Case cases[] = {
        {"refresh", -1, -1, -1, 144, 0, 0, 0, 2, 144},
        {"resolution 1", 1, -1, -1, -1, 1, 0, 0, 0, 0},
        {"resolution 7 is window scale", 7, -1, -1, -1, 2, 0, 0, 0, 0},
        {"fullscreen", -1, 1, -1, -1, 0, 1, 0, 0, 0},
        {"custom window size preset", -1, -1, 6, -1, 0, 0, 1, 0, 0},
        {"all", 0, 0, 0, 60, 0, 0, 0, 2, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each row from the default settings keeps a value applied by an earlier row from
        // satisfying this one.
        guestos::renderer::set_graphics_config(guestos::renderer::GraphicsConfig{});
        runtime_requests().resolution_request.store(c.resolution);
        runtime_requests().fullscreen_request.store(c.fullscreen);
        runtime_requests().aspect_request.store(c.aspect);
        runtime_requests().refresh_request.store(c.refresh);
        EXPECT_NE(run_once().find("PORT_GRAPHICS_REQUEST_APPLIED\n"), std::string::npos);
        const guestos::renderer::GraphicsConfig config = guestos::renderer::get_graphics_config();
        EXPECT_EQ(config.res_option, c.res_option);
        EXPECT_EQ(config.wm_option, c.wm_option);
        EXPECT_EQ(config.ar_option, c.ar_option);
        EXPECT_EQ(config.rr_option, c.rr_option);
        EXPECT_EQ(config.rr_manual_value, c.rr_manual);
        // The flag the overlay reads has to follow the applied window mode in both directions: it
        // is set by the fullscreen row and cleared again by the row after it.
        EXPECT_EQ(runtime_requests().fullscreen_active.load(), c.wm_option == 1);
        // Taken once: the next call has nothing to apply.
        EXPECT_EQ(run_once().find("PORT_GRAPHICS_REQUEST_APPLIED"), std::string::npos);
    }
}

TEST_F(HostEventLoop, AFillScreenRequestAloneReappliesTheSettings) {
    // These values differ from the defaults, so the checks at the end would notice if a fill
    // request rebuilt the settings instead of keeping them.
    guestos::renderer::GraphicsConfig before;
    before.res_option = 1;
    before.rr_option = 2;
    before.rr_manual_value = 120;
    guestos::renderer::set_graphics_config(before);
    // SetUp turned filling on, so a request of 0 is a real change although no graphics setting
    // differs.
    runtime_requests().fill_request.store(0);
    EXPECT_NE(run_once().find("PORT_GRAPHICS_REQUEST_APPLIED\n"), std::string::npos);
    EXPECT_FALSE(velkor::fill_screen_enabled.load());
    const guestos::renderer::GraphicsConfig after = guestos::renderer::get_graphics_config();
    EXPECT_EQ(after.res_option, 1);
    EXPECT_EQ(after.rr_manual_value, 120);
}

TEST_F(HostEventLoop, AWindowSizeRequestWaitsWhileFullscreenIsActive) {
    runtime_requests().fullscreen_active.store(true);
    runtime_requests().window_size_request.store(velkor::options::pack_window_size(1024, 700));
    // The request is held back, not dropped: the second call below applies it without a new store.
    EXPECT_EQ(run_once().find("PORT_WINDOW_RESOLUTION"), std::string::npos);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    EXPECT_EQ(width, 800);

    runtime_requests().fullscreen_active.store(false);
    EXPECT_NE(run_once().find("PORT_WINDOW_RESOLUTION: 1024 x 700\n"), std::string::npos);
    SDL_GetWindowSize(window_, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 700);
    // The applied size is also published in packed form, in the same encoding as the request.
    EXPECT_EQ(runtime_requests().window_size.load(), velkor::options::pack_window_size(1024, 700));
    EXPECT_EQ(run_once().find("PORT_WINDOW_RESOLUTION"), std::string::npos);  // applied once
}

TEST_F(HostEventLoop, AWindowSizeRequestWaitsForTheFullscreenRequestOfTheSameCall) {
    // Fullscreen is not active yet when the call begins. The size still has to wait, which
    // requires the loop to handle the fullscreen request first.
    runtime_requests().fullscreen_request.store(1);
    runtime_requests().window_size_request.store(velkor::options::pack_window_size(1024, 700));
    EXPECT_EQ(run_once().find("PORT_WINDOW_RESOLUTION"), std::string::npos);
    // Leaving fullscreen and applying the size that was held back both happen within the next
    // call.
    runtime_requests().fullscreen_request.store(0);
    EXPECT_NE(run_once().find("PORT_WINDOW_RESOLUTION: 1024 x 700\n"), std::string::npos);
}

TEST_F(HostEventLoop, QuitEndsTheRunAndLeavesLaterEventsQueued) {
    push(SDL_QUIT);
    // Queued behind the quit event to show that the loop stops reading the queue at the quit.
    push(SDL_USEREVENT);
    EXPECT_NE(run_once().find("NATIVE_QUIT_REQUESTED\n"), std::string::npos);
    EXPECT_EQ(runtime::pending_game_id(), std::nullopt);
    SDL_Event left{};
    // SDL_GETEVENT takes the event off the queue, and a result of 1 proves that it was still
    // there.
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
}

TEST_F(HostEventLoop, EnterAndZReportTheQueuedAudio) {
    // X is the counterexample: it goes through the same path but must produce no audio line.
    for (SDL_Scancode scancode : {SDL_SCANCODE_RETURN, SDL_SCANCODE_Z, SDL_SCANCODE_X}) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        // Both the scancode and the key code are filled in, as in a real key press, so the test
        // does not depend on which of them the loop reads.
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    const std::string printed = run_once();
    EXPECT_NE(printed.find("MENU_BUTTON_AUDIO: Enter at "), std::string::npos);
    EXPECT_NE(printed.find("MENU_BUTTON_AUDIO: Z at "), std::string::npos);
    // Nothing has queued audio in this test, hence exactly 0.0 ms.
    EXPECT_NE(printed.find("ms; 0.0 ms of audio already queued.\n"), std::string::npos);
    EXPECT_EQ(printed.find("MENU_BUTTON_AUDIO: X"), std::string::npos);
}

TEST_F(HostEventLoop, TheOverlayTakesItsHotkeysBeforeTheGame) {
    velkor::options::set_overlay_installed(true);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_F2;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    run_once();
    // Switched off before the checks, so that a failing check cannot leave the overlay installed
    // for the next test.
    velkor::options::set_overlay_installed(false);
    EXPECT_TRUE(runtime_requests().overlay_open.load());
    // F2 both opens the overlay and asks for page 1.
    EXPECT_EQ(runtime_requests().page_request.load(), 1);
}

}  // namespace
