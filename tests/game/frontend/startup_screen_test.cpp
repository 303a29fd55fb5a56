// The start-up screen frame by frame: the pak service started and the ports scanned on the first
// run only, the Controller Pak screen for a held confirm-or-back button on any port, the picture
// for 3 seconds of the game's frame clock on the first visit (presses ignored) and cut short by
// the skip buttons on later visits.
#include "game/frontend/startup_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_mode.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/game/frontend/screen_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;

const runtime::GuestFunctionRow kPageRows[] = {{game::routine::pak_bytes_to_pages, game::pak_bytes_to_pages, 0}};

class StartupScreen : public ScreenTest {
protected:
    StartupScreen() : ScreenTest(game::startup_screen_rows()) {
        test_support::GuestMachine::register_rows(kPageRows);
        calls_.add("service", game::routine::pak_service_start, 1);
        calls_.add("scan", game::routine::pak_scan_ports, 2);
    }
    void frame() { ScreenTest::frame(game::routine::fe_screen_startup); }
    // Power-on again: the screen's state as the boot mode's set-up leaves it, no buttons.
    void reset() {
        for (const game::GuestGlobal& global :
             {game::g_pak_service_started, game::g_pak_first_scan_done, game::g_startup_seen, game::g_startup_active,
              game::g_startup_group, game::g_pak_pages_needed, game::g_port_held, game::g_menu_buttons_pressed}) {
            runtime::fill_guest(rdram(), global.address, 0, global.width);
        }
        calls_["create"].returns({kGroup});
        calls_.clear();
    }
    void hold(std::uint32_t port, std::uint32_t buttons) {
        runtime::write_u32(rdram(), game::g_port_held.address + 4 * port, buttons);
    }
    // Frames until the screen requests a mode (at most `limit`); the frame count that took.
    int frames_until_request(int limit) {
        for (int n = 1; n <= limit; ++n) {
            const std::size_t before = logged("request").size();
            frame();
            if (logged("request").size() != before) return n;
        }
        return -1;
    }
};

TEST_F(StartupScreen, AConfirmOrBackButtonHeldAtPowerOnOpensTheControllerPakScreenAtOnce) {
    struct Row {
        std::uint32_t port;
        std::uint32_t held;
        bool pak_screen;
    };
    const Row rows[] = {{3, 0x1, true}, {0, 0x1, true}, {2, 0x1 | 0x800, true}, {3, 0x2, false}, {1, 0x4, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("port " + std::to_string(row.port) + " holds " + std::to_string(row.held));
        reset();
        hold(row.port, row.held);
        frame();
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_service_started.address), 1);
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_first_scan_done.address), 1);
        const std::vector<std::string> log = calls_.log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], logged_call("service", game::routine::control_message_run));
        EXPECT_EQ(log[1], "scan(1,0)");
        if (row.pak_screen) {
            EXPECT_EQ(log.size(), 3u) << "no picture";
            EXPECT_EQ(log.back(), logged_call("request", game::mode_bit::kControlSettings));
            EXPECT_EQ(mem_u8(rdram(), game::g_pak_pages_needed.address), 9);
            EXPECT_EQ(mem_u8(rdram(), game::g_startup_active.address), 0);
        } else {
            EXPECT_EQ(log[2],
                      "create(0,0," + std::to_string(static_cast<std::int32_t>(game::kStartupTemplates)) + ",2)");
            EXPECT_TRUE(logged("request").empty());
            EXPECT_EQ(mem_u32(rdram(), game::g_startup_group.address), kGroup);
        }
    }
}

// The held buttons are read before the service starts: a scan that changes them does not decide.
TEST_F(StartupScreen, TheHeldButtonIsReadBeforeTheServiceAndTheScanRun) {
    hold(3, 0x1);
    calls_.on("scan", [](std::uint8_t* memory, runtime::GuestCpuContext*) {
        for (std::uint32_t p = 0; p < 4; ++p) runtime::write_u32(memory, game::g_port_held.address + 4 * p, 0);
    });
    frame();
    EXPECT_EQ(logged("request"), (std::vector<std::string>{logged_call("request", game::mode_bit::kControlSettings)}));
}

TEST_F(StartupScreen, TheFirstVisitIgnoresPressesAndLeavesForThePakSpaceCheckAfterThreeSeconds) {
    press(0x7);
    EXPECT_EQ(frames_until_request(400), 181) << "180 retraces at 60 a second after the first frame";
    EXPECT_EQ(logged("request"), (std::vector<std::string>{logged_call("request", game::mode_bit::kOverlayEntry)}));
    EXPECT_EQ(logged("free"), (std::vector<std::string>{logged_call("free", kGroup)}));
    EXPECT_EQ(logged("create").size(), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_startup_group.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_startup_active.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_startup_seen.address), 1);
}

TEST_F(StartupScreen, LaterVisitsLeaveForTheTitleOnASkipButtonOrTheTimer) {
    struct Row {
        std::uint32_t pressed;
        int frames;  // until the request
    };
    const Row rows[] = {{0x4, 1}, {0x1, 1}, {0x2, 1}, {0x8, 181}, {0x400, 181}, {0, 181}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pressed);
        reset();
        runtime::write_u8(rdram(), game::g_startup_seen.address, 1);
        runtime::write_u8(rdram(), game::g_pak_service_started.address, 1);
        press(row.pressed);
        EXPECT_EQ(frames_until_request(400), row.frames);
        EXPECT_EQ(logged("request"), (std::vector<std::string>{logged_call("request", game::mode_bit::kTitleScreen)}));
        EXPECT_EQ(logged("free").size(), 1u);
        EXPECT_TRUE(logged("service").empty());
        EXPECT_TRUE(logged("scan").empty());
    }
}

TEST_F(StartupScreen, ThePakServiceIsStartedOncePerPowerOnWhateverTheVisits) {
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        press(visit == 0 ? 0 : 0x4);
        ASSERT_GT(frames_until_request(400), 0);
    }
    EXPECT_EQ(logged("service").size(), 1u);
    EXPECT_EQ(logged("scan").size(), 1u);
    EXPECT_EQ(logged("create").size(), 4u);
    EXPECT_EQ(logged("free").size(), 4u);
    EXPECT_EQ(logged("request"), (std::vector<std::string>{logged_call("request", game::mode_bit::kOverlayEntry),
                                                           logged_call("request", game::mode_bit::kTitleScreen),
                                                           logged_call("request", game::mode_bit::kTitleScreen),
                                                           logged_call("request", game::mode_bit::kTitleScreen)}));
}

// A visit that finds the picture still up (the screen was left by another mode change) keeps its
// group and its timer; a group that could not be made is not freed.
TEST_F(StartupScreen, AVisitFindingThePictureUpKeepsItAndAMissingGroupIsNotFreed) {
    frame();
    for (int n = 0; n < 100; ++n) frame();
    EXPECT_EQ(frames_until_request(400), 80);
    EXPECT_EQ(logged("create").size(), 1u);

    reset();
    calls_["create"].returns({0});
    EXPECT_EQ(frames_until_request(400), 181);
    EXPECT_TRUE(logged("free").empty());
    EXPECT_EQ(logged("request").size(), 1u);
}

}  // namespace
}  // namespace frontend_test
