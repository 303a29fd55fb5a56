// The preview model release on real guest threads: the wait for the loader thread's read gives
// the processor away on each pass, so the loader, woken by the completion of its read, gets in
// and the resource is unloaded only after it has finished.
#include <gtest/gtest.h>

#include <thread>

#include "game/frontend/preview_model_slots.h"
#include "game/symbols/first_overlay_routines.h"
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

// Runs one release on a guest thread while a second guest thread plays the loader and a host
// thread delivers the completion of its read. The loader sets one byte of guest memory, which the
// fake state routine hands back to the polling release. The order of the entries in the runner's
// trace is the main result.
constexpr std::uint32_t kReadDone = 0x80600000u;  // the fake slot state the loader sets

TEST(PreviewModelReleaseWait, ReleaseYieldsToTheLoaderUntilItsReadIsDoneInsteadOfSpinning) {
    GuestThreadRunner runner;
    test_support::GuestMachine::register_rows(game::preview_model_slot_rows());
    FakeGuestFunction state(game::routine::resource_slot_state_get);
    state.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, runtime::mem_u8(rdram, kReadDone));
    });
    FakeGuestFunction unload(game::routine::resource_unload);
    // Notes the state at the moment of the unload, so a release that did not wait would leave
    // different words in the trace.
    unload.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        runner.record(runtime::mem_u8(rdram, kReadDone) != 0 ? "unload after the read" : "unload during the read");
    });
    FakeGuestFunction asset_release(game::routine::asset_slot_release);
    const std::uint32_t read_done = runner.create_queue(1);
    const std::uint32_t loader = runner.spawn(8, 12, [&](std::uint8_t* rdram) {
        guestos::receive_message(rdram, read_done, 0, guestos::kMessageBlock);
        runner.record("the loader finishes its read");
        runtime::write_u8(rdram, kReadDone, 1);
        runner.park(rdram);
    });
    const std::uint32_t screen = runner.create_thread(7, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Empties every entry, then makes entry 2 look like a load under way for model 33. The
        // owner byte is what ties the entry to the model number passed to the release.
        game::fe_model_entries_reset(rdram, ctx);
        const std::uint32_t entry = game::model_resource_entry_address(2);
        runtime::write_u32(rdram, entry + game::model_resource_entry::kHandle, 6);
        runtime::write_u8(rdram, entry + game::model_resource_entry::kRequested, 1);
        runtime::write_u8(rdram, entry + game::model_resource_entry::kOwner, 33);
        runner.record("release");
        runtime::GuestCall(rdram, ctx).s32(33).call(game::routine::fe_preview_resource_release);
        runner.record("done");
        runner.finish_and_park(rdram);
    });
    // The loader is blocked until this message comes, so the first trace entry is the screen
    // thread's "release". Waiting for it keeps the read from completing before the release is
    // about to start.
    std::thread completion([&] {
        while (runner.trace().empty()) std::this_thread::yield();
        guestos::send_message(nullptr, read_done, 1, guestos::kMessageBlock);
    });
    const bool finished = runner.run({loader, screen}, std::chrono::seconds(60));
    // Joined ahead of the assertion, because a failed ASSERT returns from the test and destroying
    // a joinable std::thread terminates the process.
    completion.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(runner.trace(), (Trace{"release", "the loader finishes its read", "unload after the read", "done"}));
    EXPECT_EQ(asset_release.calls().size(), 1u);
    EXPECT_EQ(runtime::mem_s8(runner.rdram(), game::model_resource_entry_address(2) + 5), -1);
    runner.shutdown();
    guestos::reset_external_messages();
}

}  // namespace
}  // namespace frontend_test
