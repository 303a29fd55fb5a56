// The timed demo as a table of frames: per frame the presses, the timer, the world's readiness
// and the abort byte given, and the calls, the mode request and the demo's state that follow.
// Then the run counter with and without the expansion memory, the end by the timer on the last
// track, the kept race of bit 0x02000000, and the tear-down's loops over the entry count.
#include "game/main_loop/timed_demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::timed_demo_cases {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// Drives the timed demo one frame at a time with the routines it calls replaced by recorded fakes.
// A test writes guest globals and the two answers expired_ and ready_, runs a frame, then compares
// the call log and the globals left behind. The demo's state lives in guest memory and carries
// over from frame to frame, so the rows of a table either build on one another or reset what they
// need first. The last test skips the frame routine and calls the race update directly.
constexpr std::uint32_t kChain = 0x80300000u;
// First node of the object list in the tear-down test; the second sits 16 bytes on, and the word
// at offset 4 of a node points to the next.
constexpr std::uint32_t kObjects = 0x80301000u;

class TimedDemo : public ::testing::Test {
protected:
    TimedDemo() {
        test_support::GuestMachine::register_rows(game::timed_demo_rows());
        // The last number is how many arguments the log shows, hence "group(0,0,...,1)". The
        // returned address must come back in "free group" at the end.
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kChain});
        calls_.add("free group", game::routine::sprite_desc_group_free, 1);
        // The duration is a float in f12, which the integer argument count cannot show, so it is
        // formatted by hand; to_string gives six decimals, as in "timer(30.000000)".
        calls_.add("timer", game::routine::frame_timer_start, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer(" + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });
        calls_.add("expired?", game::routine::frame_timer_expired);
        // The field is read at call time, so a test can change the answer between two frames
        // without registering the fake again.
        calls_.on("expired?",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, expired_); });
        calls_.add("clear input", game::routine::players_clear_input);
        calls_.add("slots", game::routine::race_vehicle_slots_init, 1);
        calls_.add("world", game::routine::race_world_setup, 2);
        calls_.on("world", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, ready_); });
        calls_.add("spawn", game::routine::race_vehicles_spawn);
        calls_.add("vehicles", game::routine::vehicles_frame_update);
        calls_.add("counters", game::routine::race_counters_reset);
        calls_.add("race frame", game::routine::race_frame_update);
        calls_.add("record reset", game::routine::vehicle_race_record_reset, 1);
        calls_.add("sounds stop", game::routine::vehicles_sounds_stop);
        calls_.add("nodes", game::routine::players_release_nodes);
        calls_.add("hud", game::routine::race_hud_release);
        calls_.add("object free", game::routine::object_free, 2);
        calls_.on("object free", [](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
            // The head goes; the next object is the word after it.
            const std::uint32_t head = runtime::arg_u32(r, ctx, 0);
            // Without this step the list head would stay the same, and a walk that frees until the
            // list is empty would not end.
            write_u32(r, game::g_object_list.address, mem_u32(r, head + 4));
        });
        calls_.add("elements", game::routine::ui_element_list_reset);
        calls_.add("models", game::routine::vehicle_models_release, 1);
        calls_.add("assets", game::routine::race_assets_release, 1);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u32(rdram(), game::g_game_mode.address, 0x8);
        // A start value other than 0 makes both outcomes visible: an ordinary run ends with 0, a
        // kept race still has 3.
        write_u32(rdram(), game::g_game_type.address, 3);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void frame() { machine_.call().call(game::routine::mode8_screen_update); }
    // Read as signed, since the counter rows include values below zero.
    std::int16_t count() { return runtime::mem_s16(rdram(), game::g_mode8_run_count.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t expired_ = 0;
    std::uint32_t ready_ = 0;
};

// The tear-down calls for a race with no entries and an empty object list; entries add "record
// reset" and "models", objects add "object free". The 1 is the current track set before the frame.
const std::vector<std::string> kTearDown = {"sounds stop", "nodes", "hud", "elements", "assets(1)"};
// Takes the first list by value, so the shared constants passed in stay unchanged.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows are consecutive frames of one run, so their order matters: the fourth spawns the race
// only because the first entered the demo.
TEST_F(TimedDemo, FramesFromEntryThroughTheRaceToTheEnd) {
    struct Frame {
        const char* shows;
        // The four inputs given before the frame; the fields after them are what must be found
        // once it has run.
        std::uint32_t pressed, expired, ready, abort;
        std::vector<std::string> calls;
        std::uint8_t entered, running;
        std::uint32_t request, target;
    };
    // The log prints arguments as signed decimals, so the address 0x80300000 is expected as
    // -2144337920.
    const std::string chain = std::to_string(static_cast<std::int32_t>(kChain));
    const std::string group = "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kMode8Template)) + ",1)";
    // The frame that spawns the race does not yet run it: "race frame" first appears one frame
    // later. In the last row "expired?" is missing, because a press ends the demo without the
    // timer being asked.
    const std::vector<Frame> frames = {
        {"entry: descriptor, timer, next track; the world is not ready",
         0x1,
         0,
         0,
         0,
         {group, "timer(30.000000)", "clear input", "slots(1)", "world(8,0)", "expired?"},
         1,
         0,
         0,
         0},
        {"a press before the race runs does not end the demo", 0x7, 0, 0, 0, {"world(8,0)", "expired?"}, 1, 0, 0, 0},
        {"the abort before the race runs does nothing either", 0, 0, 0, 1, {"world(8,0)", "expired?"}, 1, 0, 0, 0},
        {"the world is ready: the race is spawned",
         0,
         0,
         1,
         0,
         {"world(8,0)", "spawn", "vehicles", "counters", "expired?"},
         1,
         1,
         0,
         0},
        {"the race runs", 0, 0, 1, 0, {"race frame", "expired?"}, 1, 1, 0, 0},
        {"a press of bit 0x2 ends it: title, target kept", 0x2, 0, 1, 0,
         plus({"race frame", "free group(" + chain + ")"}, kTearDown), 0, 0, 0x4, 0},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.shows);
        // Cleared before the frame, so the log compared below holds the calls of that frame alone.
        calls_.clear();
        write_u32(rdram(), game::g_menu_buttons_pressed.address, f.pressed);
        write_u8(rdram(), game::g_screen_abort.address, static_cast<std::uint8_t>(f.abort));
        expired_ = f.expired;
        ready_ = f.ready;
        // Put back before each frame, so the track in the expected "assets(1)" does not depend on
        // what earlier frames did.
        write_u8(rdram(), game::g_current_track.address, 1);
        frame();
        EXPECT_EQ(calls_.log(), f.calls);
        EXPECT_EQ(mem_u8(rdram(), game::g_mode8_entered.address), f.entered);
        EXPECT_EQ(mem_u8(rdram(), game::g_mode8_race_running.address), f.running);
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), f.request);
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), f.target);
    }
    // Checked after the last row: the tear-down has turned game type 3 into 0, and the descriptor
    // pointer is cleared once its group is freed.
    EXPECT_EQ(mem_u32(rdram(), game::g_game_type.address), 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_view_count.address), 1);
    EXPECT_EQ(mem_u32(rdram(), game::g_mode8_descs.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_mode8_race_started.address), 0);
}

// Runs a demo to its end in one frame: entered, the race ready at once, then ended as given.
struct Ending {
    const char* shows;
    // The value before entry, which adds one: 4 becomes 5, the last track with expansion memory,
    // while 1 and 2 become 2 and 3.
    std::int16_t count_before;
    std::uint32_t pressed, expired, abort;
    std::uint32_t request, target;
};

TEST_F(TimedDemo, TheEndChoosesTheNextModeByCounterTimerPressAndAbort) {
    // Neighbouring rows settle the precedence. On the last track an expired timer wins over bit
    // 0x1, giving request 0x2 and no target; on other tracks the same press gives 0x4 with target
    // 0x10. The abort row has counter, timer and press all set, and still gives 0x4 with target 0.
    const std::vector<Ending> endings = {
        {"timer on the last track: start screen", 4, 0, 1, 0, 0x2, 0},
        {"timer on the last track with bit 0x1 pressed: start screen, no target", 4, 0x1, 1, 0, 0x2, 0},
        {"a press on the last track before the timer: title", 4, 0x4, 0, 0, 0x4, 0},
        {"a press of bit 0x1: title and the menu as target", 2, 0x1, 0, 0, 0x4, 0x10},
        {"timer on another track with bit 0x1 pressed: title and the menu", 1, 0x1, 1, 0, 0x4, 0x10},
        {"timer with only bit 0x8 pressed: title, no target", 1, 0x8, 1, 0, 0x4, 0},
        {"abort while the race runs: title whatever counter and timer say", 4, 0x1, 1, 1, 0x4, 0},
    };
    // With the world ready from the start, one frame both enters the demo and spawns the race.
    ready_ = 1;
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.shows);
        // The rows share one machine, and an ending without a target leaves the old one in place,
        // so a 0x10 from an earlier row would otherwise be read as this row's result.
        write_u32(rdram(), game::g_game_mode_request.address, 0);
        write_u32(rdram(), game::g_game_mode_return.address, 0);
        runtime::write_u16(rdram(), game::g_mode8_run_count.address, static_cast<std::uint16_t>(e.count_before));
        // The inputs are held at rest for the first frame, so the ending can only come from the
        // values written after it.
        write_u32(rdram(), game::g_menu_buttons_pressed.address, 0);
        write_u8(rdram(), game::g_screen_abort.address, 0);
        expired_ = 0;
        frame();  // entry and spawn
        // An assertion and not an expectation: without a running race the checks below would
        // describe some other situation.
        ASSERT_EQ(mem_u8(rdram(), game::g_mode8_race_running.address), 1);
        write_u32(rdram(), game::g_menu_buttons_pressed.address, e.pressed);
        write_u8(rdram(), game::g_screen_abort.address, static_cast<std::uint8_t>(e.abort));
        expired_ = e.expired;
        frame();
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), e.request);
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), e.target);
        // The cleared flag also lets the next row enter the demo afresh.
        EXPECT_EQ(mem_u8(rdram(), game::g_mode8_entered.address), 0);
    }
}

// Each row forces a new entry and looks at the counter, the wrap flag and the argument passed to
// the vehicle slots.
TEST_F(TimedDemo, TheRunCounterGoesRoundSixTracksOrFiveWithoutExpansionMemory) {
    struct Row {
        std::uint8_t expanded;
        std::int16_t before, after;
        std::uint32_t wrapped;
    };
    // One is added, and a result of 6 or more, or 5 or more without the expansion memory, becomes
    // 0 with the flag set. So 5 goes to 0 with it, 4 goes to 0 without it, and 9 also goes to 0
    // instead of 10. The row from -3 to -2 shows that the comparison is signed and negative values
    // are not pulled up to 0.
    const std::vector<Row> rows = {
        {1, 0, 1, 0}, {1, 4, 5, 0}, {1, 5, 0, 1}, {1, 9, 0, 1}, {1, -3, -2, 0},
        {0, 3, 4, 0}, {0, 4, 0, 1}, {0, 5, 0, 1}, {0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.expanded) + " " + std::to_string(row.before));
        // The previous row left the demo entered, and the counter moves on entry, so the flags are
        // cleared to make this frame an entry again.
        write_u8(rdram(), game::g_mode8_entered.address, 0);
        write_u8(rdram(), game::g_mode8_race_started.address, 0);
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        // 7 is neither expected value, so the check shows that the flag is written in both cases,
        // not just on a wrap.
        write_u32(rdram(), game::g_mode8_wrapped.address, 7);
        runtime::write_u16(rdram(), game::g_mode8_run_count.address, static_cast<std::uint16_t>(row.before));
        calls_.clear();
        frame();
        EXPECT_EQ(count(), row.after);
        EXPECT_EQ(mem_u32(rdram(), game::g_mode8_wrapped.address), row.wrapped);
        // The slots call is fourth, after the group, the timer and the input. It receives the low
        // byte of the counter, so -2 is expected as "slots(254)".
        EXPECT_EQ(calls_.log().at(3), "slots(" + std::to_string(row.after & 0xFF) + ")");
    }
}

TEST_F(TimedDemo, AKeptRaceKeepsItsGameTypeTrackAndAssets) {
    // The usual mode 0x8 with the keeping bit added; the world setup is still expected to receive
    // 8.
    write_u32(rdram(), game::g_game_mode.address, 0x02000008u);
    ready_ = 1;
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_game_type.address), 3u);
    // The same calls as an ordinary entry with a ready world, except that "slots" is missing: a
    // kept race does not choose a new track.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{
                  "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kMode8Template)) + ",1)",
                  "timer(30.000000)", "clear input", "world(8,0)", "spawn", "vehicles", "counters", "expired?"}));
    calls_.clear();
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0x4);
    frame();
    // rfind with position 0 matches at the start of the call alone, so this rejects "assets(...)"
    // whatever its argument.
    for (const std::string& call : calls_.log()) EXPECT_NE(call.rfind("assets", 0), 0u) << call;
}

TEST_F(TimedDemo, TheTearDownWalksTheEntriesObjectsAndPlayers) {
    struct Row {
        const char* shows;
        // Signed, so that -1, stored as the byte 0xFF, tests a loop bound below zero and not a
        // count of 255.
        std::int8_t entries;
        std::vector<std::string> calls;
    };
    // Both nodes are expected in list order, each freed with 1 as second argument.
    const std::vector<std::string> objects = {
        "object free(" + std::to_string(static_cast<std::int32_t>(kObjects)) + ",1)",
        "object free(" + std::to_string(static_cast<std::int32_t>(kObjects + 16)) + ",1)"};
    // The two loops pass different things: "record reset" gets the vehicle number stored in the
    // record, here 4 and -1, while "models" gets the loop index, 0 and 1. The objects are freed
    // whatever the entry count is.
    const std::vector<Row> rows = {
        {"two entries: each record's vehicle reset, each vehicle's models released", 2,
         plus(plus({"record reset(4)", "record reset(-1)", "sounds stop", "nodes", "hud"}, objects),
              {"elements", "models(0)", "models(1)", "assets(2)"})},
        {"no entries: both loops skipped", 0,
         plus({"sounds stop", "nodes", "hud"}, plus(objects, {"elements", "assets(2)"}))},
        {"a negative count: both loops skipped", -1,
         plus({"sounds stop", "nodes", "hud"}, plus(objects, {"elements", "assets(2)"}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u8(rdram(), game::g_race_entry_count.address, static_cast<std::uint8_t>(row.entries));
        runtime::write_u16(rdram(), game::vehicle_race_record(0) + game::race::kVehicleNumber, 4);
        // 0xFFFF reads as -1 in 16 signed bits; the number is expected to be passed on as it is,
        // not skipped.
        runtime::write_u16(rdram(), game::vehicle_race_record(1) + game::race::kVehicleNumber, 0xFFFF);
        // Built anew for each row, because the fake for freeing objects uses the list up; the 0 in
        // the second node ends it.
        write_u32(rdram(), game::g_object_list.address, kObjects);
        write_u32(rdram(), kObjects + 4, kObjects + 16);
        write_u32(rdram(), kObjects + 16 + 4, 0);
        write_u8(rdram(), game::g_current_track.address, 2);
        // 9 differs from all the expected values 0 to 3, so the later check proves that each
        // player's first byte was set to its own index.
        for (std::uint32_t p = 0; p < 4; ++p) write_u8(rdram(), game::player_record(p), 9);
        // The flags are set by hand in place of the frames that would lead here, and starting from
        // 1 makes their clearing visible.
        write_u8(rdram(), game::g_mode8_race_running.address, 1);
        write_u8(rdram(), game::g_mode8_race_started.address, 1);
        calls_.clear();
        machine_.call().u32(0).call(game::routine::mode8_race_update);
        EXPECT_EQ(calls_.log(), row.calls);
        EXPECT_EQ(mem_u32(rdram(), game::g_object_list.address), 0u);
        for (std::uint32_t p = 0; p < 4; ++p) EXPECT_EQ(mem_u8(rdram(), game::player_record(p)), p);
        EXPECT_EQ(mem_u8(rdram(), game::g_mode8_race_running.address), 0);
        EXPECT_EQ(mem_u8(rdram(), game::g_mode8_race_started.address), 0);
    }
}

}  // namespace
}  // namespace main_loop_test::timed_demo_cases
