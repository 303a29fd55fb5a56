// The main-loop frame with every routine it calls replaced by a recording fake: which of them
// run, in which order, for each combination of mode word, request, race state and idle time;
// the result, the frame counter and the idle overlay.
#include "game/main_loop/main_loop_frame.h"

#include <gtest/gtest.h>

#include "game/flow/game_mode.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace test_support {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// The create fake hands this address back, so a newly made overlay can be told from one already
// shown, which the idle cases place at 0x80400200.
constexpr std::uint32_t kOverlayDescs = 0x80400100u;
// Large enough that the longest idle time used below, 100000 ticks, puts the last input at tick 0
// without wrapping.
constexpr std::uint32_t kRetraceTick = 100000;

// Runs the real frame routine on a guest machine whose callees only log their names, apart from
// the few given a behaviour here or in a test. The tests steer it by writing guest globals and
// read the outcome from the same globals and the log.
class MainLoopFrame : public ::testing::Test {
protected:
    MainLoopFrame() {
        test_support::GuestMachine::register_rows(game::main_loop_frame_rows());
        calls_.add("unchanged", game::routine::func_800C9AE0);
        calls_.add("transition", game::routine::func_800EDDC0);
        calls_.add("input", game::routine::players_input_update);
        calls_.add("overlay_create", game::routine::sprite_desc_group_create).returns({kOverlayDescs});
        calls_.add("overlay_free", game::routine::sprite_desc_group_free);
        calls_.add("mode_update", game::routine::mode_frame_update);
        calls_.add("dispatch", game::routine::frontend_dispatch);
        calls_.add("race_states", game::routine::RaceStateMachine_Update);
        calls_.add("race_start", game::routine::race_start_update);
        calls_.add("missing_controller", game::routine::controller_missing_message_update);
        calls_.add("sprite_table", game::routine::sprite_desc_table_run);
        calls_.add("objects", game::routine::object_list_run);
        calls_.add("views", game::routine::views_update);
        calls_.add("render", game::routine::gfx_frame_render);
        // The mode set-up adopts the request, as the real one does first.
        calls_.on("mode_update", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            // Adopting the request here decides which screen check the rest of the frame sees.
            // With mode 1 and request 2, the word is 2 by the time dispatch is considered; left at
            // 1 it would count as the start-up mode and the dispatcher would be skipped.
            write_u32(rdram, game::g_game_mode.address, mem_u32(rdram, game::g_game_mode_request.address));
        });
        // With the last input on the current retrace tick the idle time is zero, so no overlay
        // call gets into the logs of tests that are not about idling. The started flag is set so
        // that the frame counter is not cleared.
        write_f32(rdram(), game::g_seconds_per_tick.address, 0.5f);
        write_u32(rdram(), game::g_retrace_ticks.address, kRetraceTick);
        write_u32(rdram(), game::g_last_input_tick.address, kRetraceTick);
        write_u8(rdram(), game::g_main_loop_started.address, 1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Equal words take the unchanged path and different words take the transition. The frame
    // itself can alter both through the fakes, so a test sets them again before each case.
    void modes(std::uint32_t mode, std::uint32_t request) {
        write_u32(rdram(), game::g_game_mode.address, mode);
        write_u32(rdram(), game::g_game_mode_request.address, request);
    }
    // Returns what the guest routine returns: 1 for a frame that was drawn, 0 for one left undrawn
    // because a screen asked for another mode.
    std::uint32_t frame() { return machine_.call().call(game::routine::func_800FD464); }
    std::uint32_t counter() { return mem_u32(rdram(), game::g_frame_counter.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// The drawing tail shared by both the normal path and the race menu path; a case without it
// expects an undrawn frame.
const Log kRender = {"sprite_table", "objects", "views", "render"};

// Takes its left side by value, so appending the tail changes only the copy and the shared
// constant stays usable for the next case.
Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the table: the words set before the frame and what must be seen after it. The race
// state is signed because -1 is among the values tried, and counted is the counter's increase, not
// its value.
struct FrameCase {
    const char* name;
    std::uint32_t mode;
    std::uint32_t request;
    std::int32_t race_state;
    std::uint32_t request_from_screen;  // written by the dispatcher, 0 = none
    Log calls;
    std::uint32_t result;
    std::uint32_t counted;
};

// Mode bits pick the screen routines, and a nonzero race state moves a race onto the menu path.
// For mode 0x200000, state 0 gives race_states, race_start and missing_controller and counts the
// frame, while state 3 drops the last two and leaves the counter alone.
TEST_F(MainLoopFrame, CalleeOrderResultAndCounterFollowTheModeWords) {
    const FrameCase cases[] = {
        {"an unchanged front-end mode runs its screen and draws", 0x4, 0x4, 0, 0,
         Log{"unchanged", "mode_update", "dispatch", "missing_controller"} + kRender, 1, 1},
        {"a changed mode runs the transition, then the new mode's screen in the same frame", 0x1, 0x2, 0, 0,
         Log{"transition", "input", "mode_update", "dispatch", "missing_controller"} + kRender, 1, 1},
        {"the start-up mode is not dispatched", 0x1, 0x1, 0, 0,
         Log{"unchanged", "mode_update", "missing_controller"} + kRender, 1, 1},
        {"a race with a menu up draws on the menu path and is not counted", 0x200000, 0x200000, 3, 0,
         Log{"unchanged", "mode_update", "race_states"} + kRender, 1, 0},
        {"the second racing bit also reaches the state machine", 0x400000, 0x400000, -1, 0,
         Log{"unchanged", "mode_update", "race_states"} + kRender, 1, 0},
        {"a race without a menu runs the state machine and the race start-up", 0x200000, 0x200000, 0, 0,
         Log{"unchanged", "mode_update", "race_states", "race_start", "missing_controller"} + kRender, 1, 1},
        {"a race start-up mode", 0x40000, 0x40000, 0, 0,
         Log{"unchanged", "mode_update", "race_start", "missing_controller"} + kRender, 1, 1},
        {"a bit without a screen still goes through the dispatcher", 0x10000, 0x10000, 0, 0,
         Log{"unchanged", "mode_update", "dispatch", "missing_controller"} + kRender, 1, 1},
        {"the top bit is tested by neither", 0x80000000u, 0x80000000u, 0, 0,
         Log{"unchanged", "mode_update", "missing_controller"} + kRender, 1, 1},
        {"a screen asking for another mode leaves the frame undrawn but counted", 0x4, 0x4, 0, 0x8,
         Log{"unchanged", "mode_update", "dispatch"}, 0, 1},
        {"a race menu drawn while a new mode is requested", 0x200000, 0x200000, 1, 0x4,
         Log{"unchanged", "mode_update", "race_states"} + kRender, 1, 0},
    };
    // The cases share one machine, so everything a case depends on is written again inside the
    // loop.
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        modes(c.mode, c.request);
        write_u32(rdram(), game::g_race_state.address, static_cast<std::uint32_t>(c.race_state));
        // Set anew for each case because the fake captures that case's row. Writing the request
        // during dispatch imitates a screen that asks for another mode in mid-frame: mode 0x4 with
        // a new request of 0x8 must return 0 and skip the drawing tail.
        calls_.on("dispatch", [&c](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            if (c.request_from_screen != 0) write_u32(rdram, game::g_game_mode_request.address, c.request_from_screen);
        });
        // The counter runs on from case to case, so only the difference across this one frame is
        // compared.
        const std::uint32_t before = counter();
        EXPECT_EQ(frame(), c.result);
        EXPECT_EQ(calls_.log(), c.calls);
        EXPECT_EQ(counter() - before, c.counted);
    }
    for (const auto& call : calls_["render"].calls()) EXPECT_EQ(call.args[0], 0u) << "the frame render's a0";
}

// The transition works on a fresh display list: the library list is closed before it and the
// frame list's start is taken after it.
TEST_F(MainLoopFrame, AModeChangeClosesTheLibraryListAndTakesTheFrameListStart) {
    // A nonzero pointer stands for a library list still open when the frame begins.
    write_u32(rdram(), game::g_gfx_dl_ptr.address, 0x80300000u);
    write_u16(rdram(), game::g_gfx_tasks_pending.address, 0);
    // Starts at 1 so that a transition that never runs cannot pass for a closed list, which reads
    // as 0.
    std::uint32_t library_list_at_transition = 1;
    calls_.on("transition", [&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        library_list_at_transition = mem_u32(rdram, game::g_gfx_dl_ptr.address);
        // Moves the frame list's pointer during the transition. A start taken before this call
        // would miss the new value, so the check after the frame proves the order.
        write_u32(rdram, game::g_frame_dl_ptr.address, 0x80059D90u);
    });
    modes(0x2, 0x4);
    frame();
    EXPECT_EQ(library_list_at_transition, 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_dl_start.address), 0x80059D90u);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode.address), 0x4u);
}

// The stale count of 77 must be cleared before the frame is counted, giving 1 and not 78. The flag
// set by that frame keeps the next one from clearing again.
TEST_F(MainLoopFrame, TheFirstFrameStartsTheCounterAtZero) {
    write_u8(rdram(), game::g_main_loop_started.address, 0);
    write_u32(rdram(), game::g_frame_counter.address, 77);
    modes(0x4, 0x4);
    frame();
    EXPECT_EQ(counter(), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_main_loop_started.address), 1u);
    frame();
    EXPECT_EQ(counter(), 2u) << "later frames do not clear it";
}

// One idle row. The shown words hold the overlay's descriptor address, with 0 meaning that no
// overlay is up.
struct IdleCase {
    const char* name;
    std::uint32_t last_input_tick;
    std::uint32_t mode;
    std::uint32_t shown_before;
    Log calls;  // overlay calls only
    std::uint32_t shown_after;
};

// The limit is exclusive: 600 ticks make 300.0 seconds and show nothing, 601 make 300.5 and create
// the overlay. A last input 5 ticks ahead gives a difference of -5, which as an unsigned word is
// 4294967291 ticks, far past the limit. Modes 0x8 and 0x40000000 override even 50000 seconds of
// idling.
TEST_F(MainLoopFrame, TheIdleOverlayFollowsTheIdleTimeAndTheMode) {
    // Half a second per tick: 600 ticks are exactly the 300-second limit.
    const IdleCase cases[] = {
        {"exactly the limit shows nothing", kRetraceTick - 600, 0x10, 0, {}, 0},
        {"one tick past the limit creates the overlay", kRetraceTick - 601, 0x10, 0, {"overlay_create"}, kOverlayDescs},
        {"an overlay already shown is kept", kRetraceTick - 601, 0x10, 0x80400200u, {}, 0x80400200u},
        {"input removes the overlay", kRetraceTick, 0x10, 0x80400200u, {"overlay_free"}, 0},
        {"a last input ahead of the retrace count reads as idle",
         kRetraceTick + 5,
         0x10,
         0,
         {"overlay_create"},
         kOverlayDescs},
        {"the demo race never shows it", kRetraceTick - 100000, 0x8, 0, {}, 0},
        {"entering the overlay code's mode removes it",
         kRetraceTick - 100000,
         0x40000000,
         0x80400200u,
         {"overlay_free"},
         0},
        {"a race shows it", kRetraceTick - 601, 0x40000, 0, {"overlay_create"}, kOverlayDescs},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        // Mode and request are equal, so no case goes through the transition.
        modes(c.mode, c.mode);
        write_u32(rdram(), game::g_last_input_tick.address, c.last_input_tick);
        write_u32(rdram(), game::g_idle_overlay_descs.address, c.shown_before);
        frame();
        Log overlay_calls;
        // The other routines run in these frames too, and their order is covered by the mode
        // table. Keeping only names that start with the overlay prefix leaves the rows independent
        // of the mode's own calls.
        for (const std::string& call : calls_.log()) {
            if (call.rfind("overlay_", 0) == 0) overlay_calls.push_back(call);
        }
        EXPECT_EQ(overlay_calls, c.calls);
        EXPECT_EQ(mem_u32(rdram(), game::g_idle_overlay_descs.address), c.shown_after);
    }
    // The rows compare names only, so the arguments are checked here; the last row creates an
    // overlay, which makes this its call.
    const auto& create = calls_["overlay_create"].calls().back();
    EXPECT_EQ(create.args[0], 0u);
    EXPECT_EQ(create.args[1], 0u);
    EXPECT_EQ(create.args[2], game::g_idle_overlay_template.address);
    EXPECT_EQ(create.args[3], 1u);
    // The free must receive the address that was stored as shown, not the one the create fake
    // returns.
    EXPECT_EQ(calls_["overlay_free"].calls().back().args[0], 0x80400200u);
}

}  // namespace
}  // namespace test_support
