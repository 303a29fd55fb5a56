// The shared overlay area, the front-end and font resources, and the per-frame hand-over, each
// with its neighbours as recording fakes.
#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/flow/game_mode.h"
#include "game/flow/mode_switching.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/loading/overlay_loading.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace os = game::os;

// Names the three queues these tests expect by address; another queue comes out as its decimal
// address, so a lock taken on the wrong queue shows up in a failing log.
std::string queue_name(std::uint32_t queue) {
    if (queue == game::g_heap_lock.address) return "heap";
    if (queue == game::kInitThreadQueue.queue) return "init";
    if (queue == game::kHandOverQueue.queue) return "reply";
    return std::to_string(queue);
}

// Runs the routines registered by mode_switching_rows on a guest machine while the calls they make
// are answered by recording fakes. A test compares the returned log with the exact sequence of
// calls, so order counts as much as content.
class FlowRoutines : public ::testing::Test {
protected:
    FlowRoutines() {
        test_support::GuestMachine::register_rows(game::mode_switching_rows());
        // Only the queue and the third argument are logged. That argument is the block flag: 1
        // waits for a message, 0 returns at once. The message pointer is left out, as its address
        // says nothing about behaviour.
        calls_.add("recv", os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "recv(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ")";
        });
        calls_.add("send", os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "send(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ")";
        });
        // The trailing number is how many arguments go into the log entry: free prints as
        // "free(a0,a1,a2)", while overlay_load, added without one, prints as its bare name.
        calls_.add("free", game::routine::mem_free_block, 3);
        calls_.add("overlay_load", game::routine::overlay_load);
        calls_.add("find", game::routine::resource_find, 2);
        calls_.add("load", game::routine::resource_load, 5);
        calls_.add("pin", game::routine::resource_pin, 1);
        calls_.add("unpin", game::routine::resource_unpin, 1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Clearing first makes the returned log hold this call alone, so one test can run several
    // routines in turn. Handlers and return values set up beforehand stay in force.
    Log run(std::uint32_t vram) {
        calls_.clear();
        machine_.call().call(vram);
        return calls_.log();
    }
    Log overlay_a_set(std::uint32_t load) {
        calls_.clear();
        machine_.call().u32(load).call(game::routine::overlay_a_set);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Joins two logs, so that a table row can put the locked free in front of a load.
Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// mem_free_block takes the block in a1 and the tag in a2 (a0 is not read).
const std::string kFreeOverlay = "free(0," + std::to_string(static_cast<std::int32_t>(0x8038A400u)) + ",0)";
// The block is freed between taking the heap lock (a blocking receive) and giving it back (a send
// that does not block). Arguments are logged as signed decimals, so 0x8038A400 appears as
// -2143771648.
const Log kFreeUnderLock = {"recv(heap,1)", kFreeOverlay, "send(heap,0)"};

// One row of the table: the argument, the state before the call, the expected calls and the state
// after it.
struct OverlayCase {
    const char* name;
    std::uint32_t load;
    std::uint32_t a_loaded;  // g_overlay_a_loaded
    std::uint8_t a_byte, b_byte;
    Log calls;
    std::uint32_t a_loaded_after;
    std::uint8_t a_byte_after, b_byte_after;
};

// The word decides whether a request does anything, and the bytes whether there is a block to
// free. Releasing with the word 1 and overlay a's byte 0 clears the word and frees nothing; with
// the word already 0, even a set byte is left alone.
TEST_F(FlowRoutines, OverlayASwapsTheSharedAreaOnlyWhenItsStateChanges) {
    const OverlayCase cases[] = {
        {"load into an empty area", 1, 0, 0, 0, {"overlay_load"}, 1, 0, 0},
        {"load over overlay b frees its block first", 1, 0, 0, 1, Log{kFreeUnderLock} + Log{"overlay_load"}, 1, 0, 0},
        {"load while loaded changes nothing", 1, 1, 1, 0, {}, 1, 1, 0},
        {"release frees the block", 0, 1, 1, 0, kFreeUnderLock, 0, 0, 0},
        {"release without a block only clears the word", 0, 1, 0, 0, {}, 0, 0, 0},
        {"release while released changes nothing", 0, 0, 1, 1, {}, 0, 1, 1},
        {"other arguments change nothing", 2, 0, 0, 1, {}, 0, 0, 1},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one machine, so all three values are written again before each call;
        // otherwise a row would start from what the previous one left.
        write_u32(rdram(), game::g_overlay_a_present.address, c.a_loaded);
        write_u8(rdram(), game::g_overlay_a_loaded.address, c.a_byte);
        write_u8(rdram(), game::g_overlay_b_loaded.address, c.b_byte);
        EXPECT_EQ(overlay_a_set(c.load), c.calls);
        EXPECT_EQ(mem_u32(rdram(), game::g_overlay_a_present.address), c.a_loaded_after);
        EXPECT_EQ(mem_u8(rdram(), game::g_overlay_a_loaded.address), c.a_byte_after);
        EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), c.b_byte_after);
    }
}

TEST_F(FlowRoutines, OverlayLoadGetsTheAreaInItsRegistersAndTheCallersAreKept) {
    constexpr std::uint32_t kRom = 0x00C9DFA0u;
    write_u32(rdram(), game::g_overlay_a_rom.address, kRom);
    std::array<std::uint32_t, 6> seen{};
    // The area's addresses travel in s0 to s4 and a2, so the fake must read the registers during
    // the call; afterwards the caller's values are back in s0 to s4.
    calls_.on("overlay_load", [&](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        for (int i = 0; i < 5; ++i) seen[i] = static_cast<std::uint32_t>(ctx->r[runtime::kS0 + i]);
        seen[5] = static_cast<std::uint32_t>(ctx->r[runtime::kA0 + 2]);
    });
    // The MIPS calling convention makes a callee preserve the s registers. Five distinct values,
    // 0x100 to 0x104, also show up two registers restored in swapped order.
    for (int i = 0; i < 5; ++i) machine_.ctx().r[runtime::kS0 + i] = 0x100u + i;
    overlay_a_set(1);
    EXPECT_EQ(seen,
              (std::array<std::uint32_t, 6>{0x8038A400u, 0x803BAE20u, 0x803B9A50u, 0x8011ED00u, kRom, 0x803BB380u}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(machine_.ctx().r[runtime::kS0 + i], 0x100u + i);
}

TEST_F(FlowRoutines, FrontEndAndFontResourcesArePinnedOnceAndUnpinnedWhenLoaded) {
    // Slots: 54 is loaded in slot 3; 58, 59 are not; font 2's metrics (40) and images (24).
    calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::int32_t id = runtime::arg_s32(rdram, ctx, 0);
        // The find fake never learns of a load: 58 and 59 stay at -1 after being loaded. That is
        // why the unpin run below looks them up but unpins slot 3 alone.
        runtime::return_s32(ctx, id == 54 ? 3 : id == 40 ? 7 : id == 24 ? 8 : -1);
    });
    // Resource 54 is found, so it is neither loaded nor pinned; the two loads hand out slots 11
    // and 12, and those are what gets pinned.
    calls_["load"].returns({11, 12});
    EXPECT_EQ(run(game::routine::frontend_resources_pin),
              (Log{"find(54,-1)", "find(58,-1)", "load(58,0,0,0,0)", "pin(11)", "find(59,-1)", "load(59,0,0,0,0)",
                   "pin(12)"}));
    EXPECT_EQ(run(game::routine::frontend_resources_unpin),
              (Log{"find(54,-1)", "unpin(3)", "find(58,-1)", "find(59,-1)"}));
    const Log fonts = run(game::routine::font_resources_release);
    Log unpins;
    for (const std::string& call : fonts) {
        // rfind from position 0 matches a prefix only, so this keeps the unpin entries and skips
        // the finds.
        if (call.rfind("unpin", 0) == 0) unpins.push_back(call);
    }
    // 32 lookups plus 2 unpins: sixteen metrics from 38 upwards, then sixteen images from 22
    // upwards. Font 2 is 38 + 2 = 40 and 22 + 2 = 24.
    EXPECT_EQ(fonts.size(), 34u);
    EXPECT_EQ(fonts.front(), "find(38,-1)");
    // The sixteen metrics lookups and the one unpin of slot 7 come first, which puts the first
    // image lookup at index 17.
    EXPECT_EQ(fonts[16 + 1], "find(22,-1)");
    EXPECT_EQ(unpins, (Log{"unpin(7)", "unpin(8)"}));
}

// The main thread asks the game-init thread to submit its frame and waits for the next
// frame's start, dropping any stale reply before and any extra reply after.
TEST_F(FlowRoutines, TheHandOverSendsTheFrameAndWaitsForOneReply) {
    calls_.add("clock", game::routine::frame_clock_update);
    calls_.add("input", game::routine::players_input_update);
    calls_.add("callbacks", game::routine::frame_callbacks_run);
    std::uint16_t message_type = 0;
    // Both start at the opposite of the expected value, so a handler that never ran fails the
    // test.
    std::uint8_t requested_at_send = 0, active_at_wait = 1;
    // The message and the flag are read while the send is under way, since that is the state the
    // receiving thread would find.
    calls_.on("send", [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        message_type = runtime::mem_u16(rdram, runtime::arg_u32(rdram, ctx, 1));
        requested_at_send = mem_u8(rdram, game::g_hand_over_flag.address);
    });
    // Each receive overwrites the value, so the check below sees the flag as it was at the last
    // one.
    calls_.on("recv", [&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        active_at_wait = mem_u8(rdram, game::g_main_frame_active.address);
    });
    // 0xFFFFFFFF means the queue is empty. In order: no stale reply, the awaited reply, two extra
    // replies dropped, then empty, which ends the draining.
    calls_["recv"].returns({0xFFFFFFFFu, 0, 0, 0, 0xFFFFFFFFu});
    write_u8(rdram(), game::g_frame_started.address, 1);
    write_u32(rdram(), game::g_frame_dl_ptr.address, 0x80059D90u);
    EXPECT_EQ(run(game::routine::func_800C9AE0),
              (Log{"send(init,1)", "recv(reply,0)", "recv(reply,1)", "recv(reply,0)", "recv(reply,0)", "recv(reply,0)",
                   "clock", "input", "callbacks"}));
    EXPECT_EQ(message_type, 2750);
    EXPECT_EQ(requested_at_send, 1);
    EXPECT_EQ(active_at_wait, 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_main_frame_active.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_frame_started.address), 0u);
    // The next frame's display list starts where the pointer stood at the hand-over.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_dl_start.address), 0x80059D90u);
}

}  // namespace
}  // namespace flow_test
