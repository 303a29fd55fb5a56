// The frame's controller input on synthetic raw words: auto-repeat over injected retrace
// ticks, the menu words, the last-input tick, stick scaling, suppressed frames, the port
// switches, the players' records and the frame callbacks.
#include "game/flow/controller_input.h"

#include <gtest/gtest.h>

#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Button bits as they stand in the raw words. The repeat ticks are kept per bit, so kNext, 0x800,
// uses entry 11 and kPause entry 0.
constexpr std::uint32_t kPause = 0x1, kConfirm = 0x2, kBack = 0x4, kNext = 0x800;

// Feeds raw button and stick words into guest memory, sets the tick by hand and runs the input
// pass through its guest entry. Nothing else moves the clock, so the intervals between frames are
// exactly those a test names.
class ControllerInput : public ::testing::Test {
protected:
    ControllerInput() {
        test_support::GuestMachine::register_rows(game::controller_input_rows());
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        // Recorded rather than run, so the callback test can see whether the table was initialised
        // while its own entries stay in place.
        calls_.add("callback_init", game::routine::frame_callback_table_init);
        // 0.25 s at 60 ticks a second: a repeat after more than 15 ticks.
        write_f32(rdram(), game::kRepeatSeconds, 0.25f);
        write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
        // Each port has two range bytes, x and then y. The scaling divides by them, so they must
        // be nonzero before the first pass.
        for (std::uint32_t port = 0; port < 4; ++port) {
            write_u8(rdram(), game::g_stick_range.address + 2 * port, 70);
            write_u8(rdram(), game::g_stick_range.address + 2 * port + 1, 70);
        }
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The held word keeps its value from pass to pass until a test changes it, like a button that
    // stays down.
    void hold(std::uint32_t port, std::uint32_t buttons) {
        write_u32(rdram(), game::g_raw_held.address + 4 * port, buttons);
    }
    // The pressed word is used up by a pass, which leaves it at 0, so a press counts for one frame
    // only.
    void press(std::uint32_t port, std::uint32_t buttons) {
        write_u32(rdram(), game::g_raw_pressed.address + 4 * port, buttons);
    }
    // Takes an absolute tick, not a step; the repeat timing depends on the difference from earlier
    // calls.
    void process_at(std::uint32_t tick) {
        write_u32(rdram(), game::g_retrace_ticks.address, tick);
        machine_.call().call(game::routine::controllers_input_process);
    }
    std::uint32_t port_word(const game::GuestGlobal& global, std::uint32_t port) {
        return mem_u32(rdram(), global.address + 4 * port);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ControllerInput, HeldButtonsRepeatAfterTheIntervalAndPauseNever) {
    hold(0, kPause | kNext);
    // (tick, repeat word of the frame)
    const std::pair<std::uint32_t, std::uint32_t> frames[] = {
        {100, kNext},            // first seen held: fires at once, pause does not
        {101, 0},     {115, 0},  // 15 ticks: not more than the interval
        {116, kNext},            // 16 ticks
        {120, 0},     {132, kNext},
    };
    for (auto [tick, repeat] : frames) {
        process_at(tick);
        EXPECT_EQ(port_word(game::g_port_repeat, 0), repeat) << "tick " << tick;
    }
    hold(0, 0);
    process_at(133);
    // Entry 11 belongs to port 0's kNext, bit 11. With its tick back at 0 the button counts as
    // newly held, which is why the press at 134 fires just one tick after the release.
    EXPECT_EQ(mem_u32(rdram(), game::g_repeat_ticks.address + 4 * 11), 0u) << "a released button's tick resets";
    hold(0, kNext);
    process_at(134);
    EXPECT_EQ(port_word(game::g_port_repeat, 0), kNext) << "pressing again fires at once";
    EXPECT_EQ(mem_u32(rdram(), game::g_repeat_ticks.address), 0u) << "pause keeps no tick";
}

TEST_F(ControllerInput, MenuWordsCombineOnlyThePortsThatDriveTheMenus) {
    // Port -1 turns all four ports off, then 0 and 2 are turned on. Numbers outside -1 to 3 must
    // change nothing.
    machine_.call().s32(-1).u32(0).call(game::routine::controller_button_events_set);
    machine_.call().u32(0).u32(1).call(game::routine::controller_button_events_set);
    machine_.call().u32(2).u32(1).call(game::routine::controller_button_events_set);
    machine_.call().u32(4).u32(1).call(game::routine::controller_button_events_set);   // ignored
    machine_.call().s32(-2).u32(1).call(game::routine::controller_button_events_set);  // ignored
    hold(0, kConfirm);
    press(0, kConfirm);
    hold(1, kBack);
    press(1, kBack);
    // Port 2 holds a button without a new press. It therefore appears in the held word, and in the
    // repeat word as first seen held, but not in the pressed word.
    hold(2, kNext);
    process_at(500);
    EXPECT_EQ(mem_u32(rdram(), game::g_menu_buttons_held.address), kConfirm | kNext);
    EXPECT_EQ(mem_u32(rdram(), game::g_menu_buttons_pressed.address), kConfirm);
    EXPECT_EQ(mem_u32(rdram(), game::g_menu_buttons_repeat.address), kConfirm | kNext);
    EXPECT_EQ(port_word(game::g_port_pressed, 1), kBack) << "port 1's own words are still produced";
    EXPECT_EQ(port_word(game::g_raw_pressed, 0), 0u) << "the accumulated presses are taken";
    EXPECT_EQ(mem_u32(rdram(), game::g_last_input_tick.address), 500u);
    // Port 3 was turned off with the rest and must still be off after the two calls with port
    // numbers out of range.
    EXPECT_EQ(mem_u8(rdram(), game::g_controller_button_events.address + 3), 0u);
    // The controller lock is held around the whole pass.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"recv", "send"}));
}

TEST_F(ControllerInput, TheLastInputTickMovesOnlyWithHeldButtonsOrTheFirstCall) {
    // A value no tick in this test uses, so an unwanted update would show.
    write_u32(rdram(), game::g_last_input_tick.address, 7);
    process_at(900);
    EXPECT_EQ(mem_u32(rdram(), game::g_last_input_tick.address), 7u) << "no button held";
    // The flag lets one pass move the tick without any button held, and that pass clears it.
    write_u8(rdram(), game::g_input_tick_reset.address, 1);
    process_at(950);
    EXPECT_EQ(mem_u32(rdram(), game::g_last_input_tick.address), 950u);
    EXPECT_EQ(mem_u8(rdram(), game::g_input_tick_reset.address), 0u);
    hold(3, kBack);
    process_at(990);
    EXPECT_EQ(mem_u32(rdram(), game::g_last_input_tick.address), 990u) << "any port counts";
}

TEST_F(ControllerInput, SticksScaleByTheirRangeAndClamp) {
    struct Case {
        std::int8_t raw;
        std::uint8_t range;
        float scaled;
    };
    // Worked by hand: 35 / 70 = 0.5; -80 / 70 below -1 clamps; a range grown to 100.
    const Case cases[] = {{35, 70, 0.5f}, {-80, 70, -1.0f}, {80, 70, 1.0f}, {-50, 100, -0.5f}, {0, 70, 0.0f}};
    for (const Case& c : cases) {
        // Raw sticks take two bytes a port, so +2 is port 1's x. The scaled values are two floats
        // a port, which puts the same axis at +8.
        write_u8(rdram(), game::g_raw_stick.address + 2, static_cast<std::uint8_t>(c.raw));  // port 1 x
        write_u8(rdram(), game::g_stick_range.address + 2, c.range);
        process_at(10);
        EXPECT_EQ(mem_f32(rdram(), game::g_port_stick.address + 8), c.scaled) << int{c.raw} << "/" << int{c.range};
    }
    // Calls the scaling directly with the lowest value a signed byte can hold and a full scale
    // other than 1.
    EXPECT_EQ(game::scale_stick_axis(-128, 2.0f, 64.0f), -2.0f);
}

TEST_F(ControllerInput, SuppressedFramesGiveNoInputAndCountDown) {
    // Two passes give no input, at ticks 10 and 11, and the one at 12 is live again.
    write_u8(rdram(), game::g_input_suppressed_frames.address, 2);
    hold(0, kConfirm);
    press(0, kConfirm);
    write_u8(rdram(), game::g_controller_button_events.address, 1);
    write_u8(rdram(), game::g_raw_stick.address, 70);
    // A leftover from an earlier frame: a suppressed pass has to clear the port words, not just
    // leave them unwritten.
    write_u32(rdram(), game::g_port_held.address, 0xFFFF);
    process_at(10);
    EXPECT_EQ(port_word(game::g_port_held, 0), 0u);
    EXPECT_EQ(port_word(game::g_port_pressed, 0), 0u);
    EXPECT_EQ(port_word(game::g_raw_pressed, 0), 0u) << "the press is dropped, not kept for later";
    EXPECT_EQ(mem_f32(rdram(), game::g_port_stick.address), 0.0f);
    EXPECT_EQ(mem_u32(rdram(), game::g_menu_buttons_held.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_input_suppressed_frames.address), 1u);
    process_at(11);
    process_at(12);
    // The button is still down in the raw word, so it comes through without being pressed again.
    EXPECT_EQ(port_word(game::g_port_held, 0), kConfirm) << "input returns after the count";
}

TEST_F(ControllerInput, PlayersTakeTheirPortsInputUpToThePlayerCount) {
    // Replaces the input pass with a recorder, so the port words written below are not recomputed
    // before the players take them.
    calls_.add("process", game::routine::controllers_input_process);
    // The tens digit tells the kind of word and the last digit the port, so a wrong copy can be
    // traced: 0x22 is the pressed word of port 2.
    for (std::uint32_t port = 0; port < 4; ++port) {
        write_u32(rdram(), game::g_port_held.address + 4 * port, 0x10 + port);
        write_u32(rdram(), game::g_port_pressed.address + 4 * port, 0x20 + port);
        write_u32(rdram(), game::g_port_repeat.address + 4 * port, 0x30 + port);
        write_f32(rdram(), game::g_port_stick.address + 8 * port, 0.25f * static_cast<float>(port));
    }
    // The ports are deliberately not in player order, so copying by player number instead of by
    // port would fail.
    const std::uint8_t ports[] = {2, 5, 0, 1};  // player 1 has no controller; 2 and 3 are beyond the count
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t record = game::g_player_records.address + 76 * i;
        write_u8(rdram(), record + 1, ports[i]);
        // Stale input in each record; the three players without input must end with 0 here.
        write_u32(rdram(), record + 8, 0xDEAD);
    }
    write_u16(rdram(), game::g_player_count.address, 2);
    machine_.call().call(game::routine::players_input_update);
    const std::uint32_t first = game::g_player_records.address;
    // Player 0 is on port 2, so the record holds 0x12 held at +8, 0x22 pressed at +4, 0x32 repeat
    // at +0xC and a stick x of 0.25 x 2 = 0.5.
    EXPECT_EQ(mem_u32(rdram(), first + 8), 0x12u);
    EXPECT_EQ(mem_u32(rdram(), first + 4), 0x22u);
    EXPECT_EQ(mem_u32(rdram(), first + 0xC), 0x32u);
    EXPECT_EQ(mem_f32(rdram(), first + 0x10), 0.5f);
    for (std::uint32_t i = 1; i < 4; ++i) {
        for (std::uint32_t field : {4u, 8u, 0xCu, 0x10u, 0x14u})
            EXPECT_EQ(mem_u32(rdram(), first + 76 * i + field), 0u) << "player " << i << " +" << field;
    }
    EXPECT_EQ(calls_.log().back(), "process");
}

TEST_F(ControllerInput, StickButtonSwitchesTakeAllPortsOrOne) {
    // Port -1 means all ports. Only the low byte of the value is stored, so 0x101 becomes 1.
    machine_.call().s32(-1).u32(0x101).call(game::routine::controller_stick_from_buttons_set);
    for (std::uint32_t port = 0; port < 4; ++port)
        EXPECT_EQ(mem_u8(rdram(), game::g_controller_stick_buttons.address + port), 1u) << "the low byte";
    // Clearing port 3 alone must leave its neighbour, port 2, switched on.
    machine_.call().u32(3).u32(0).call(game::routine::controller_stick_from_buttons_set);
    EXPECT_EQ(mem_u8(rdram(), game::g_controller_stick_buttons.address + 3), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_controller_stick_buttons.address + 2), 1u);
}

TEST_F(ControllerInput, FrameCallbacksRunInTableOrderAfterTheTableIsReady) {
    test_support::RecordedCalls callbacks;
    // The 0 in the second slot is an empty entry: it has to be skipped without ending the run,
    // since two more routines follow it.
    const std::uint32_t routines[] = {0x80400000u, 0, 0x80400010u, 0x80400020u};
    callbacks.add("first", routines[0]);
    callbacks.add("second", routines[2]);
    callbacks.add("third", routines[3]);
    for (std::uint32_t i = 0; i < 4; ++i) write_u32(rdram(), game::g_frame_callbacks.address + 4 * i, routines[i]);
    // The ready flag has not been set yet, so this run calls the initialiser once as well as the
    // callbacks.
    machine_.call().call(game::routine::frame_callbacks_run);
    EXPECT_EQ(callbacks.log(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(calls_.log(), std::vector<std::string>{"callback_init"});
    // With the flag set, the second run must leave the initialiser alone.
    write_u8(rdram(), game::g_frame_callbacks_ready.address, 1);
    calls_.clear();
    machine_.call().call(game::routine::frame_callbacks_run);
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace flow_test
