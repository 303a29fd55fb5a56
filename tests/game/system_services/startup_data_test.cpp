// The start-up data on synthetic guest memory: the default profiles with their names and save
// buffers, the save-state records, the start-up records with and without the expansion memory
// (the heap is a recording fake); the input defaults once and again; and, on real guest threads,
// the input defaults waiting for the retrace thread of lower priority to initialise the
// controllers.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/startup_data.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/vehicle_simulation/retrace_thread.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/controllers.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace startup_data_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint32_t kButtonEventsSet = game::routine::controller_button_events_set;
constexpr std::uint32_t kStickFromButtonsSet = game::routine::controller_stick_from_buttons_set;
// The heap's two answers: the first block takes the records, the second the pointers to them. The
// records need at most 44 * 36 = 1584 bytes, well within the 0x10000 between the two.
constexpr std::uint32_t kFirstBlock = 0x80400000u;
constexpr std::uint32_t kSecondBlock = 0x80410000u;

// Reads up to the terminating zero, or 64 characters if there is none, so a name that was not
// terminated fails a comparison instead of running on through memory.
std::string guest_text(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    for (std::uint32_t i = 0; i < 64; ++i) {
        const char c = static_cast<char>(mem_u8(rdram, address + i));
        if (c == 0) break;
        text += c;
    }
    return text;
}

void place_text(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    // The loop runs one step past the text to write the terminating zero: "PLAYER %d" has 9
    // characters and takes 10 bytes.
    for (std::uint32_t i = 0; i <= text.size(); ++i) {
        runtime::write_u8(rdram, address + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

// The heap and the routine that applies the save defaults are fakes, while the formatting, memory
// and string routines are the game's own, so the names and the clearing checked below are really
// produced in guest memory.
class StartupData : public ::testing::Test {
protected:
    StartupData() {
        test_support::GuestMachine::register_rows(game::startup_data_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        alloc_.returns({kFirstBlock, kSecondBlock});
        // The entry arrives in register s5 and not as an ordinary argument, so the fake's recorded
        // arguments would not show it and the callback has to read the register itself.
        defaults_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const auto entry = static_cast<std::uint32_t>(ctx->r[runtime::kS5]);
            defaults_s5_.push_back(entry);
            // The profile is reachable through the entry when the defaults are applied.
            profiles_seen_.push_back(mem_u32(rdram, entry));
        });
        // The formatter reads its format from guest memory, so the text must be in place before
        // run().
        place_text(rdram(), game::kDefaultProfileNameFormat, "PLAYER %d");
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void run() { machine_.call().call(game::startup_data_init); }

    test_support::GuestMachine machine_;
    // The fakes are declared after the machine, so they are built after it and destroyed before
    // it.
    test_support::FakeGuestFunction alloc_{game::routine::mem_alloc};
    test_support::FakeGuestFunction ref_{game::routine::mem_block_ref};
    test_support::FakeGuestFunction defaults_{game::routine::save_defaults_apply};
    std::vector<std::uint32_t> defaults_s5_;
    std::vector<std::uint32_t> profiles_seen_;
};

TEST_F(StartupData, EachPlayerGetsADefaultProfileWithItsSaveBufferAndName) {
    run();
    ASSERT_EQ(defaults_s5_.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t entry = game::g_port_profile_ptrs.address + 4 * i;
        // The profiles, cells and buffers are three arrays with strides of 48, 4 and 2064 bytes.
        // For the second player (i = 1) they give 0x80139228, 0x801392F4 and 0x8013A838.
        const std::uint32_t profile = 0x801391F8u + 48 * i;
        const std::uint32_t cell = 0x801392F0u + 4 * i;
        const std::uint32_t data = 0x8013A028u + 2064 * i;
        EXPECT_EQ(defaults_s5_[i], entry) << "the defaults take the profile through s5";
        // The value was taken at the moment of the call, so this checks the order too: an entry
        // filled in after the defaults were applied would fail here although the final memory
        // looks right.
        EXPECT_EQ(profiles_seen_[i], profile);
        EXPECT_EQ(mem_u32(rdram(), entry), profile);
        // The profile reaches its buffer in two steps: the word at 0x2C points to the cell, and
        // the cell holds the buffer's address.
        EXPECT_EQ(mem_u32(rdram(), profile + 0x2C), cell);
        EXPECT_EQ(mem_u32(rdram(), cell), data);
        // Players are numbered from 1 in the text, so index 0 is "PLAYER 1". The name is stored
        // twice, in the profile at 0x14 and in the save buffer at 13.
        const std::string name = "PLAYER " + std::to_string(i + 1);
        EXPECT_EQ(guest_text(rdram(), profile + 0x14), name);
        EXPECT_EQ(guest_text(rdram(), data + 13), name);
    }
}

TEST_F(StartupData, TheSaveStateRecordsAndFlagsAreReset) {
    // Both 16-byte records are filled with a pattern, so that cleared bytes and bytes left alone
    // can be told apart afterwards.
    for (std::uint32_t record : {game::g_profile_list.address, game::g_recording_list.address}) {
        for (std::uint32_t i = 0; i < 16; i += 4) runtime::write_u32(rdram(), record + i, 0xA5A5A5A5u);
    }
    // The flag is raised beforehand so that its reset can be seen.
    runtime::write_u8(rdram(), game::g_settings_sync_flag.address, 1);
    run();
    // The two leading bytes are what differs between the records: 1 and 1 in one, 1 and 0 in the
    // other. Behind them come two untouched bytes and three zeroed words.
    struct Record {
        std::uint32_t address;
        std::uint8_t first, second;
    };
    for (const Record& r : {Record{0x8012E6D8u, 1, 1}, Record{0x80152020u, 1, 0}}) {
        EXPECT_EQ(mem_u8(rdram(), r.address), r.first);
        EXPECT_EQ(mem_u8(rdram(), r.address + 1), r.second);
        EXPECT_EQ(runtime::mem_u16(rdram(), r.address + 2), 0xA5A5u) << "the bytes between are left alone";
        for (std::uint32_t word = 4; word < 16; word += 4) EXPECT_EQ(mem_u32(rdram(), r.address + word), 0u);
    }
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_sync_flag.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_startup_done.address), 1);
}

TEST(StartupRecords, TheirNumberDependsOnTheExpansionMemory) {
    // The records do not grow in step with the sets: one set goes with 3 records, three sets with
    // 36. Both numbers are therefore given for each case.
    struct Case {
        bool expanded;
        std::uint8_t sets;
        std::uint32_t records;
    };
    for (const Case& c : {Case{false, 1, 3}, Case{true, 3, 36}}) {
        SCOPED_TRACE(c.expanded ? "expanded" : "not expanded");
        // Each case gets its own machine and fakes, so the second starts from fresh memory and
        // empty call records. This is also why the test does not use the fixture, which would run
        // both cases on one machine.
        test_support::GuestMachine machine;
        test_support::GuestMachine::register_rows(game::startup_data_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        test_support::FakeGuestFunction alloc(game::routine::mem_alloc), ref(game::routine::mem_block_ref),
            defaults(game::routine::save_defaults_apply);
        alloc.returns({kFirstBlock, kSecondBlock});
        std::uint8_t* rdram = machine.rdram();
        runtime::write_u8(rdram, game::g_ram_expanded.address, c.expanded ? 1 : 0);
        // The pattern reaches four bytes past the records, so the checks below can see both a byte
        // that was not cleared and a clearing that went too far.
        for (std::uint32_t i = 0; i < 44 * c.records + 4; ++i) runtime::write_u8(rdram, kFirstBlock + i, 0xEE);
        machine.call().call(game::startup_data_init);

        EXPECT_EQ(mem_u8(rdram, game::g_best_recordings_count.address), c.sets);
        // The order is fixed: records first, then the pointers. Without the expansion the sizes
        // are 132 and 12 bytes, with it 1584 and 144.
        ASSERT_EQ(alloc.calls().size(), 2u);
        EXPECT_EQ(alloc.calls()[0].args[0], 0u);
        EXPECT_EQ(alloc.calls()[0].args[1], 44 * c.records);
        EXPECT_EQ(alloc.calls()[1].args[1], 4 * c.records);
        ASSERT_EQ(ref.calls().size(), 2u);
        EXPECT_EQ(ref.calls()[0].args[0], kFirstBlock);
        EXPECT_EQ(ref.calls()[0].args[1], 0u) << "pinned";
        EXPECT_EQ(ref.calls()[1].args[0], kSecondBlock);
        EXPECT_EQ(mem_u32(rdram, game::g_best_recording_records.address), kFirstBlock);
        EXPECT_EQ(mem_u32(rdram, game::g_best_recordings.address), kSecondBlock);
        // The non-zero bytes are counted and compared once, so a missing clear gives one failure
        // with a number and not up to 1584 of them.
        std::uint32_t non_zero = 0;
        for (std::uint32_t i = 0; i < 44 * c.records; ++i) non_zero += mem_u8(rdram, kFirstBlock + i) != 0;
        EXPECT_EQ(non_zero, 0u) << "the records are cleared";
        EXPECT_EQ(mem_u8(rdram, kFirstBlock + 44 * c.records), 0xEE) << "and nothing past them";
        for (std::uint32_t i = 0; i < c.records; ++i) {
            // Each pointer is the start of its record: the last of the 36 is 0x80400000 + 44 * 35
            // = 0x80400604.
            EXPECT_EQ(mem_u32(rdram, kSecondBlock + 4 * i), kFirstBlock + 44 * i) << "pointer " << i;
        }
    }
}

// A heap that cannot hold the records answers 0: nothing is cleared or written at address 0.
TEST_F(StartupData, AHeapThatCannotHoldTheRecordsLeavesThemUnwritten) {
    // Just the first allocation fails. The second still answers a real block, so a pointer table
    // built on a base of 0 would show up there.
    alloc_.returns({0, kSecondBlock});
    run();
    EXPECT_EQ(mem_u32(rdram(), game::g_best_recording_records.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), kSecondBlock), 0u) << "no pointers into a missing block";
    // The failed allocation does not stop the start-up: the done flag is set all the same.
    EXPECT_EQ(mem_u8(rdram(), game::g_startup_done.address), 1);
}

// --- Input defaults ----------------------------------------------------------------------

class InputDefaults : public ::testing::Test {
protected:
    InputDefaults() {
        system_layer_test::register_console_os_entries();
        test_support::GuestMachine::register_rows(game::startup_data_rows());
        // The pattern must differ from kControllersNotInitialised before the call. No other thread
        // runs in this fixture, so nothing could end a wait for the controllers.
        runtime::write_u8(rdram(), game::g_controller_bit_pattern.address, 0x01);
    }
    // Pending messages are held outside the machine's memory, so they are dropped here to keep one
    // test's messages from reaching the next.
    ~InputDefaults() override { guestos::reset_external_messages(); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // A message may still be pending outside the guest queue, so it is delivered first and the
    // queue's valid count read afterwards. One token means that the lock is free.
    std::int32_t lock_tokens() {
        guestos::deliver_pending_messages(rdram());
        return runtime::mem_s32(rdram(), game::g_input_lock.address + guestos::kMesgQueueValidCount);
    }

    test_support::GuestMachine machine_;
    test_support::FakeGuestFunction events_{kButtonEventsSet};
    test_support::FakeGuestFunction stick_buttons_{kStickFromButtonsSet};
    test_support::FakeGuestFunction process_{game::routine::controllers_input_process};
};

TEST_F(InputDefaults, TheFirstCallSetsTheControllerSwitchesAndTheLockOnceAndEveryCallResetsTheRanges) {
    machine_.call().call(game::input_defaults_apply);
    ASSERT_EQ(events_.calls().size(), 1u);
    EXPECT_EQ(events_.calls()[0].args[0], 0xFFFFFFFFu) << "every port";
    EXPECT_EQ(events_.calls()[0].args[1], 1u);
    ASSERT_EQ(stick_buttons_.calls().size(), 1u);
    EXPECT_EQ(stick_buttons_.calls()[0].args[0], 0xFFFFFFFFu);
    EXPECT_EQ(stick_buttons_.calls()[0].args[1], 1u);
    // The two flags are what makes the next call different: the switches and the lock are skipped
    // once they are set.
    EXPECT_EQ(mem_u8(rdram(), game::g_input_defaults_applied.address), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_input_lock_created.address), 1);
    EXPECT_EQ(lock_tokens(), 1);
    // The queue keeps its messages in the global next to it, so the lock needs no heap.
    EXPECT_EQ(mem_u32(rdram(), game::g_input_lock.address + guestos::kMesgQueueMsg),
              game::g_input_lock_message.address);
    // The input processing runs as part of each call, the first as well as the later ones.
    EXPECT_EQ(process_.calls().size(), 1u);

    // The eight bytes become 90 to 97. None of them is 70, so each 70 found after the second call
    // was written by it.
    for (std::uint32_t i = 0; i < 8; ++i) runtime::write_u8(rdram(), game::g_input_stick_range.address + i, 90 + i);
    machine_.call().call(game::input_defaults_apply);
    EXPECT_EQ(events_.calls().size(), 1u) << "the player's switches are left as they are";
    EXPECT_EQ(stick_buttons_.calls().size(), 1u);
    // A second token would let two threads hold the lock at once, so the count must stay at 1.
    EXPECT_EQ(lock_tokens(), 1) << "no second lock, no second token";
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem_u8(rdram(), game::g_input_stick_range.address + i), 70) << i;
    EXPECT_EQ(process_.calls().size(), 2u);
}

// At start-up the game-init thread (above the retrace thread) may ask for the defaults before
// the retrace thread has initialised the controllers: the wait lets the lower thread run.
TEST(InputDefaultsWait, TheWaitForTheControllersLetsTheLowerRetraceThreadInitialiseThem) {
    // The order of events depends on thread priorities here, so the test uses a runner with real
    // guest threads instead of a single machine call.
    test_support::GuestThreadRunner runner;
    system_layer_test::register_system_layer_rows();
    system_layer_test::register_console_os_entries();
    test_support::GuestMachine::register_rows(game::startup_data_rows());
    test_support::GuestMachine::register_rows(game::controller_read_rows());
    test_support::GuestMachine::register_rows(game::retrace_thread_rows());
    test_support::FakeGuestFunction events(kButtonEventsSet), stick_buttons(kStickFromButtonsSet);
    test_support::FakeGuestFunction process(game::routine::controllers_input_process);
    std::vector<std::uint8_t> pattern_at_processing;
    // The pattern is sampled while the processing runs. Looking at it after the test would not
    // tell whether the controllers were ready in time.
    process.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        pattern_at_processing.push_back(mem_u8(rdram, game::g_controller_bit_pattern.address));
    });
    // This is the value the wait looks for; with another one the defaults would be applied at once
    // and the wait would not be tested.
    runtime::write_u8(runner.rdram(), game::g_controller_bit_pattern.address, game::kControllersNotInitialised);

    // The second number is the priority: 7 here against 10 for the thread below. This thread is
    // created but stays stopped until the other one starts it.
    const std::uint32_t sim = runner.create_thread(
        5, 7, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::sim_thread_main(rdram, ctx); });
    const std::uint32_t init = runner.create_thread(1, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::GuestCall(rdram, ctx).u32(sim).call(game::os::kStartThread);  // lower: it does not run yet
        // Read after the start and before the defaults: the pattern is still 0x80 because the
        // started thread has the lower priority and has not had its turn.
        runner.record(mem_u8(rdram, game::g_controller_bit_pattern.address) == 0x80 ? "not initialised"
                                                                                    : "initialised");
        // The call has to give up the processor while it waits. A loop that kept the higher thread
        // running would shut out the one thread that can change the pattern.
        runtime::GuestCall(rdram, ctx).call(game::input_defaults_apply);
        runner.record("defaults applied");
        runner.finish_and_park(rdram);
    });
    // Only the init thread is handed to the runner; the other comes in through the guest's own
    // start call.
    ASSERT_TRUE(runner.run({init}));
    runner.shutdown();
    // The controller state belongs to the host side and outlives the runner, so it is put back for
    // the tests that follow.
    guestos::reset_controllers();
    EXPECT_EQ(runner.trace(), (std::vector<std::string>{"not initialised", "defaults applied"}));
    // A single entry of 0x00 shows that the processing ran once and after the initialisation; 0x80
    // here would mean that the wait had ended too early.
    EXPECT_EQ(pattern_at_processing, (std::vector<std::uint8_t>{0x00})) << "no controller answered the initialisation";
}

}  // namespace
}  // namespace startup_data_test
