// The race settings teardown on real guest threads: a graphics task still pending keeps the
// heap blocks of the outlines and the patched definitions as they are, and each pass of the
// wait gives the processor away so the scheduler thread that completes the task gets in.
#include <gtest/gtest.h>

#include <thread>

#include "game/frontend/race_settings_course_map.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend/race_settings_setup.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace frontend_test {
namespace {

using Trace = std::vector<std::string>;
using test_support::FakeGuestFunction;
using test_support::GuestThreadRunner;

// Runs the race settings teardown on a guest thread while a graphics task is still marked pending,
// and checks the order of what follows. One guest thread seeds memory and calls the teardown, a
// second waits on a queue and then clears the pending count, and a host thread sends the message
// once the trace has its first entry. Fakes stand in for the freeing and lookup routines, and the
// block-freeing fake notes whether the patched definition word was back by then. The shared trace
// shows the resulting order.
constexpr std::uint32_t kDefinitions = 0x80280000u;
constexpr std::uint32_t kVertexBlock = 0x80400004u;
constexpr std::uint32_t kListBlock = 0x80401004u;

TEST(RaceSettingsTeardownWait, NoOutlineIsFreedOrDefinitionRestoredUntilThePendingTaskCompletes) {
    GuestThreadRunner runner;
    for (runtime::GuestFunctionRows rows : {game::race_settings_setup_rows(), game::race_settings_course_map_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    FakeGuestFunction free_node(game::routine::scene_node_free_single);
    FakeGuestFunction ungroup(game::routine::sprite_desc_group_free);
    FakeGuestFunction helpers(game::routine::screen_helpers_release);
    FakeGuestFunction camera(game::routine::camera_reset);
    FakeGuestFunction find(game::routine::object_def_find);
    // The lookup answers slot 2, so the definition at stake starts 88 * 2 = 176 bytes into the
    // table and its patched word lies at 0x802800D0.
    find.returns({2});
    FakeGuestFunction free_block(game::routine::mem_free);
    free_block.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The restore replaces 0x11111111 with the saved 0x5AFEC0DE, so reading the word at the
        // moment of the free tells which of the two came first.
        const bool restored = runtime::mem_u32(rdram, kDefinitions + 88 * 2 + 0x20) == 0x5AFEC0DEu;
        runner.record(std::string("free") + (restored ? " after the restore" : " before the restore"));
        (void)ctx;
    });
    const std::uint32_t tasks_done = runner.create_queue(1);
    const std::uint32_t scheduler = runner.spawn(4, 12, [&](std::uint8_t* rdram) {
        // Blocks until the host thread sends, so the pending count cannot drop to 0 before
        // "teardown" is in the trace.
        guestos::receive_message(rdram, tasks_done, 0, guestos::kMessageBlock);
        runner.record("the scheduler completes the tasks");
        runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 0);
        runner.park(rdram);
    });
    const std::uint32_t screen = runner.create_thread(7, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::write_u32(rdram, game::g_game_mode.address, 0x80);
        runtime::write_u32(rdram, game::g_object_def_tables.address, kDefinitions);
        runtime::write_u32(rdram, kDefinitions + 88 * 2 + 0x20, 0x11111111u);  // the patched list word
        runtime::write_u32(rdram, game::g_saved_def_words.address + 16 * 2 + 8, 0x5AFEC0DEu);
        runtime::write_u32(rdram, game::g_mesh_vertex_blocks.address + 8, kVertexBlock);
        runtime::write_u32(rdram, game::g_mesh_dl_blocks.address + 8, kListBlock);
        for (std::uint32_t i = 0; i < 48; ++i) {
            runtime::write_u32(rdram, game::g_settings_panel.address + 64 * i + 4, 0xFFFFFFFFu);
        }
        // All 20 records are emptied first and record 2 gets node 40 afterwards; in the other
        // order the loop would wipe the node again.
        for (std::uint32_t k = 0; k < 20; ++k) runtime::write_u32(rdram, game::track_preview_record(k), 0xFFFFFFFFu);
        runtime::write_u32(rdram, game::track_preview_record(2), 40);
        runtime::write_u32(rdram, game::g_map_model_node.address, 0xFFFFFFFFu);
        runtime::write_u8(rdram, game::g_track_previews_built.address, 1);
        // Has to precede the "teardown" entry, which lets the host thread send. A 1 written after
        // the scheduler's 0 would leave the wait without an end.
        runtime::write_u16(rdram, game::g_gfx_tasks_pending.address, 1);
        runner.record("teardown");
        runtime::GuestCall(rdram, ctx).call(game::routine::fe_race_settings_teardown);
        runner.record("done");
        runner.finish_and_park(rdram);
    });
    std::thread completion([&] {
        while (runner.trace().empty()) std::this_thread::yield();
        guestos::send_message(nullptr, tasks_done, 1, guestos::kMessageBlock);
    });
    const bool finished = runner.run({scheduler, screen}, std::chrono::seconds(60));
    // Joined before the assertion, because ASSERT_TRUE leaves the test on failure and destroying a
    // thread that is still joinable terminates the process.
    completion.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(runner.trace(), (Trace{"teardown", "the scheduler completes the tasks", "free after the restore",
                                     "free after the restore", "done"}));
    // Only preview record 2 held a node, so the other 19 records must not lead to a free.
    EXPECT_EQ(free_node.calls().size(), 1u);
    EXPECT_EQ(runtime::mem_u8(runner.rdram(), game::g_track_previews_built.address), 0);
    runner.shutdown();
    guestos::reset_external_messages();
}

}  // namespace
}  // namespace frontend_test
