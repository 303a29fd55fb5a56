// The short routines beside the main-loop frame, worked by hand: idle time across a tick
// counter that is behind, the matrix rows, the player binding and the model slot release.
#include "game/main_loop/small_routines.h"

#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/flow/controller_input.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Runs short guest routines by address and compares their registers, memory and outgoing calls
// with values worked out by hand. The fixture registers two tables of routines and gives the tests
// a fresh machine. A test writes the globals or records a routine reads, calls it, then checks the
// result register or the memory it wrote. Where a routine calls into other parts of the game,
// RecordedCalls stands in for the callee and its log shows the arguments and the order.
constexpr std::uint32_t kData = 0x80500000u;

class SmallRoutines : public ::testing::Test {
protected:
    SmallRoutines() {
        test_support::GuestMachine::register_rows(game::small_routine_rows());
        test_support::GuestMachine::register_rows(game::small_routine_section0_rows());
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    test_support::GuestMachine machine_;
};

TEST_F(SmallRoutines, IdleSecondsCountAcrossALastTickAhead) {
    // Half a second per tick makes the first case (1000 - 400) x 0.5 = 300 seconds.
    write_f32(rdram(), game::g_seconds_per_tick.address, 0.5f);
    write_u32(rdram(), game::g_retrace_ticks.address, 1000);
    write_u32(rdram(), game::g_last_input_tick.address, 400);
    machine_.call().call(0x800FD41Cu);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 0), 300.0f);
    // The difference is taken as unsigned: 1000 - 1001 wraps to 0xFFFFFFFF, rounds to 2^32 as a
    // float, and halves to 2147483648. A signed difference would give -0.5 here.
    write_u32(rdram(), game::g_last_input_tick.address, 1001);  // 0xFFFFFFFF ticks: 2^32 as a float
    machine_.call().call(0x800FD41Cu);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 0), 2147483648.0f);
}

TEST_F(SmallRoutines, MatrixRowsWorkedByHand) {
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), kData + 0x40 + 4 * i, static_cast<float>(i + 1));
    write_f32(rdram(), kData, 1.0f);
    write_f32(rdram(), kData + 4, 2.0f);
    write_f32(rdram(), kData + 8, 3.0f);
    // The nine floats are 1 to 9, and the vector (1, 2, 3) is multiplied with the middle three, 4,
    // 5 and 6, giving 4 + 10 + 18 = 32.
    machine_.call().u32(kData).u32(kData + 0x40).call(0x800FD724u);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 0), 1.0f * 4 + 2.0f * 5 + 3.0f * 6);

    // The three factors scale one row each, by 2, -1 and 0.5, and the result goes to a separate
    // matrix 0x80 into the data. The last row, 7 8 9, becomes 3.5 4 4.5.
    machine_.call().u32(kData + 0x40).u32(kData + 0x80).f32(2.0f).f32(-1.0f).f32(0.5f).call(0x800FD754u);
    const float expected[9] = {2, 4, 6, -4, -5, -6, 3.5f, 4, 4.5f};
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem_f32(rdram(), kData + 0x80 + 4 * i), expected[i]) << i;
}

TEST_F(SmallRoutines, ReturnSecondArgAtEachAddressSpillsBothArguments) {
    for (std::uint32_t address : {0x800FE790u, 0x80014CFCu, 0x80014D08u}) {
        // The registers are set and the function called directly, so the stack pointer read
        // afterwards is the one the routine ran with. An address has to be sign-extended, as a
        // 32-bit value is held in a 64-bit register.
        machine_.ctx().r[runtime::kA0] = 0x11;
        machine_.ctx().r[runtime::kA1] = runtime::sign_extend(0x80123456u);
        runtime::get_function(address)(rdram(), &machine_.ctx());
        EXPECT_EQ(static_cast<std::uint32_t>(machine_.ctx().r[runtime::kV0]), 0x80123456u);
        const std::uint32_t sp = runtime::guest_address(machine_.ctx().r[runtime::kSp]);
        // Both arguments are stored at sp and sp + 4, the slots the calling convention reserves
        // for them. These writes are part of the behaviour checked, besides the returned second
        // argument.
        EXPECT_EQ(mem_u32(rdram(), sp), 0x11u);
        EXPECT_EQ(mem_u32(rdram(), sp + 4), 0x80123456u);
    }
}

struct BindCase {
    const char* name;
    std::uint8_t port_byte;
    std::uint32_t pressed;
    std::uint32_t force;
    bool binds;
};

TEST_F(SmallRoutines, APlayerBindsToItsPortOnlyWhenFreeAndPressingOrForced) {
    test_support::RecordedCalls calls;
    calls.add("buttons", game::routine::controller_button_events_set, 2);
    constexpr std::uint32_t n = 2;
    // Player records are 76 bytes apart, so player 2 starts at +152. The port words are 4 bytes
    // apart and the stick pairs 8, which puts port 2 at +8 and +16.
    const std::uint32_t record = game::g_player_records.address + 76 * n;
    write_u32(rdram(), game::g_port_held.address + 4 * n, 0x30);
    write_u32(rdram(), game::g_port_repeat.address + 4 * n, 0x50);
    write_f32(rdram(), game::g_port_stick.address + 8 * n, 0.25f);
    write_f32(rdram(), game::g_port_stick.address + 8 * n + 4, -0.5f);
    const BindCase cases[] = {
        {"a free player pressing bit 0 joins", 5, 0x3, 0, true},
        {"a free player not pressing stays out", 5, 0x2, 0, false},
        {"a player with a controller keeps it", 1, 0x1, 0, false},
        {"forced", 1, 0, 1, true},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        write_u8(rdram(), record + 1, c.port_byte);
        // The marker shows whether the held buttons were copied. It is rewritten for each case
        // because the first case binds and would otherwise leave 0x30 behind.
        write_u32(rdram(), record + 8, 0xDEAD);
        write_u32(rdram(), game::g_port_pressed.address + 4 * n, c.pressed);
        machine_.call().u32(n).u32(c.force).call(0x800FD7E8u);
        // Binding stores the player's own number as the port byte, so player 2 gets 2 whether the
        // byte was 5 or, when forced, 1.
        EXPECT_EQ(runtime::mem_u8(rdram(), record + 1), c.binds ? n : c.port_byte);
        EXPECT_EQ(mem_u32(rdram(), record + 8), c.binds ? 0x30u : 0xDEADu);
        EXPECT_EQ(calls.log(), c.binds ? std::vector<std::string>{"buttons(2,1)"} : std::vector<std::string>{});
        if (c.binds) {
            // The forced case has no buttons pressed, so here the record must receive 0 in place
            // of the 0x3 left by the first case.
            EXPECT_EQ(mem_u32(rdram(), record + 4), c.pressed);
            EXPECT_EQ(mem_u32(rdram(), record + 0xC), 0x50u);
            EXPECT_EQ(mem_f32(rdram(), record + 0x10), 0.25f);
            EXPECT_EQ(mem_f32(rdram(), record + 0x14), -0.5f);
        }
    }
}

TEST_F(SmallRoutines, AModelSlotsBlockIsFreedUnderTheHeapLock) {
    test_support::RecordedCalls calls;
    calls.add("lock", game::os::kRecvMesg, 1);
    calls.add("free", game::routine::mem_free_block, 3);
    calls.add("unlock", game::os::kSendMesg, 1);
    // Slots are 24 bytes apart and the block's address is at +0x14, so slot 3 keeps it at 72 + 20
    // = 92 bytes into the table.
    write_u32(rdram(), game::kModelSlots + 24 * 3 + 0x14, 0x80250000u);
    machine_.call().u32(3).call(0x800FE4ACu);
    // The log prints arguments as signed numbers, so addresses from 0x80000000 up are compared as
    // negative values: 0x80250000 appears as -2145058816.
    const std::string lock = std::to_string(static_cast<std::int32_t>(game::g_heap_lock.address));
    EXPECT_EQ(calls.log(),
              (std::vector<std::string>{"lock(" + lock + ")",
                                        "free(0," + std::to_string(static_cast<std::int32_t>(0x80250000u)) + ",0)",
                                        "unlock(" + lock + ")"}));
    EXPECT_EQ(mem_u32(rdram(), game::kModelSlots + 24 * 3 + 0x14), 0x80250000u) << "the slot's word stays";
}

}  // namespace
}  // namespace main_loop_test
