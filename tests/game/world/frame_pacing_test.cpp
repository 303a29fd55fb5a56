// The game's start-up and the frame pacer's messages against recording fakes: the start-up's
// calls, frame buffers and task records; a frame starts only under all six conditions; the
// task-done, frame-ready and reset messages; the sprite-descriptor table's run.
#include "game/world/frame_pacing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "game/core_services/heap.h"
#include "game/flow/mode_switching.h"
#include "game/flow/sound_start_up.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system/scheduler/video_modes.h"
#include "game/world/sprite_desc_table.h"
#include "runtime/start/game_start.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace os = game::os;

// Guest address of the single message record; its first halfword is the message type.
constexpr std::uint32_t kMessageRecord = 0x80500000u;

// Drives the pacer one message at a time: handle() writes the type into the record, the faked
// receive delivers the record's address, and the tests compare the calls and counters that follow.
class FramePacer : public ::testing::Test {
protected:
    FramePacer() {
        test_support::GuestMachine::register_rows(game::frame_pacing_rows());
        // The queue receive hands over the record address the test has queued.
        calls_.add("recv", os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The receive returns its message through the pointer in argument 1, so the fake has
            // to write there for the handler to find the record.
            write_u32(rdram, runtime::arg_u32(rdram, ctx, 1), kMessageRecord);
            // Logs 1 for the init thread's own queue and 0 for another one, so the expected
            // recv(1) also checks which queue is read.
            return "recv(" + std::to_string(runtime::arg_u32(rdram, ctx, 0) == game::kInitThreadQueue.queue) + ")";
        });
        calls_.add("send", os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // A send counts as the reply only with the right queue, message and blocking flag
            // together; any other combination is logged as send? and breaks the comparison.
            const bool reply = runtime::arg_u32(rdram, ctx, 0) == game::kHandOverQueue.queue &&
                               runtime::arg_u32(rdram, ctx, 1) == game::g_init_thread_phase.address &&
                               runtime::arg_s32(rdram, ctx, 2) == os::kBlock;
            return std::string(reply ? "reply" : "send?");
        });
        // Equal current and next buffers mean that the last swap has reached the screen. A test
        // makes the swap look pending by changing next_fb.
        calls_.add("current_fb", os::kViGetCurrentFramebuffer).returns({0x80100000u});
        calls_.add("next_fb", os::kViGetNextFramebuffer).returns({0x80100000u});
        calls_.add("transition", game::routine::func_800EDDC0);
        calls_.add("submit", game::routine::frame_gfx_submit);
        // One retrace has passed since the last submit, which is enough for a new frame to start.
        write_u32(rdram(), game::g_retrace_ticks.address, 50);
        write_u32(rdram(), game::g_frame_ticks.address, 49);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    Log handle(std::int16_t type) {
        calls_.clear();
        // The type is stored as a halfword, so -1 becomes 0xFFFF in the record.
        runtime::write_u16(rdram(), kMessageRecord, static_cast<std::uint16_t>(type));
        machine_.call().call(game::routine::init_thread_handle_message);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// One row sets the state that the six conditions read, and says whether a frame should start from
// it.
struct RetraceCase {
    const char* name;
    std::uint32_t next_fb;
    std::uint8_t main_active, started, submit_requested;
    std::uint32_t last_submit_tick;
    std::uint32_t in_flight;
    bool starts;
};

TEST_F(FramePacer, ARetraceStartsAFrameOnlyUnderAllSixConditions) {
    // The first row meets every condition and each later row breaks exactly one, so a check that
    // was dropped would make its own row fail. One frame in flight is still allowed and two are
    // not. The count 0xFFFFFFFF would pass as -1 in a signed comparison, but must block the start.
    const RetraceCase cases[] = {
        {"all hold", 0x80100000u, 0, 0, 0, 49, 1, true},
        {"the last swap is not shown yet", 0x80140000u, 0, 0, 0, 49, 0, false},
        {"the main thread is still building", 0x80100000u, 1, 0, 0, 49, 0, false},
        {"a started frame is not taken yet", 0x80100000u, 0, 1, 0, 49, 0, false},
        {"a frame is ready but not submitted", 0x80100000u, 0, 0, 1, 49, 0, false},
        {"no retrace since the last submit", 0x80100000u, 0, 0, 0, 50, 0, false},
        {"two frames in flight", 0x80100000u, 0, 0, 0, 49, 2, false},
        {"a count read as unsigned", 0x80100000u, 0, 0, 0, 49, 0xFFFFFFFFu, false},
    };
    for (const RetraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole state is written again for every row, because a started frame changes the
        // started byte and the retrace count.
        calls_["next_fb"].returns({c.next_fb});
        write_u8(rdram(), game::g_main_frame_active.address, c.main_active);
        write_u8(rdram(), game::g_frame_started.address, c.started);
        write_u8(rdram(), game::g_hand_over_flag.address, c.submit_requested);
        write_u32(rdram(), game::g_frame_ticks.address, c.last_submit_tick);
        write_u32(rdram(), game::g_frames_in_flight.address, c.in_flight);
        // A starting value of 5 separates the two outcomes: a retrace without a start counts on to
        // 6, and a start sets the count to 1, not 0.
        write_u32(rdram(), game::g_retraces_since_frame.address, 5);
        // Both buffer queries are expected in every row, including those blocked by another
        // condition.
        const Log base = {"recv(1)", "current_fb", "next_fb"};
        Log expected = base;
        if (c.starts) expected.insert(expected.end(), {"transition", "reply"});
        EXPECT_EQ(handle(1), expected);
        // Without a start the byte must keep the row's value, which is already 1 in the row where
        // an earlier frame has not been taken.
        EXPECT_EQ(mem_u8(rdram(), game::g_frame_started.address), c.starts ? 1u : c.started);
        EXPECT_EQ(mem_u32(rdram(), game::g_retraces_since_frame.address), c.starts ? 1u : 6u);
    }
}

TEST_F(FramePacer, TaskDoneAndFrameReadyCountTheFramesInFlight) {
    // Message 2750 submits a frame and adds one to this count, and message 2 takes one off, so the
    // test follows it from 0 up to 2 and back down.
    write_u32(rdram(), game::g_frames_in_flight.address, 0);
    write_u8(rdram(), game::g_hand_over_flag.address, 1);
    EXPECT_EQ(handle(2750), (Log{"recv(1)", "submit"}));
    // The request is used up by the submit; left at 1 it would keep the next retrace from starting
    // a frame.
    EXPECT_EQ(mem_u8(rdram(), game::g_hand_over_flag.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::frame_gfx_task_index.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_frames_in_flight.address), 1u);
    handle(2750);
    EXPECT_EQ(mem_u8(rdram(), game::frame_gfx_task_index.address), 0u) << "the two task records alternate";
    EXPECT_EQ(mem_u32(rdram(), game::g_frames_in_flight.address), 2u);
    EXPECT_EQ(handle(2), (Log{"recv(1)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_frames_in_flight.address), 1u);
    // Flips between 1 and 0 with each finished task, as the second message 2 below shows.
    EXPECT_EQ(mem_u32(rdram(), game::g_task_done_parity.address), 1u);
    handle(2);
    EXPECT_EQ(mem_u32(rdram(), game::g_task_done_parity.address), 0u);
    // Types next to the known ones, and a negative one, must be received and then ignored.
    for (std::int16_t other : {0, 3, 2751, -1}) EXPECT_EQ(handle(other), (Log{"recv(1)"})) << other;
}

// The reset message blanks the screen, stops the simulation and the rumble, then the thread
// idles for good; the fake of the last step ends the test's child process to show it was reached.
TEST(FramePacerReset, ThePreNmiMessageStopsTheGameBeforeIdling) {
    // The block runs in a child process, because the handler does not return after a reset
    // message. The machine and the fakes are built inside it so that the child owns all it uses.
    EXPECT_EXIT(
        {
            test_support::GuestMachine machine;
            test_support::GuestMachine::register_rows(game::frame_pacing_rows());
            test_support::RecordedCalls calls;
            calls.add("recv", os::kRecvMesg).on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                write_u32(rdram, runtime::arg_u32(rdram, ctx, 1), kMessageRecord);
            });
            calls.add("halt", game::routine::sound_engine_set_halt_flag);
            calls.add("video_mode_apply", game::routine::video_mode_apply);
            calls.add("vi_black", os::kViBlack, 1);
            calls.add("rumble_stop", game::routine::rumble_stop_all);
            calls.on("rumble_stop", [&calls](std::uint8_t* rdram, runtime::GuestCpuContext*) {
                // The size is tested first so that the three entries can be read. The simulation
                // flag was set to 1 beforehand, so a 0 here means that it was cleared before the
                // rumble was stopped.
                const bool in_order = calls.log().size() >= 4 && calls.log()[0] == "halt" &&
                                      calls.log()[1] == "video_mode_apply" && calls.log()[2] == "vi_black(1)" &&
                                      mem_u16(rdram, game::g_sim_enabled.address) == 0;
                // Ends the child at once, without destructors or exit handlers. Code 7 means that
                // the earlier steps came in order and 8 that they did not, so the parent can tell
                // a wrong order from a step that was never reached.
                _exit(in_order ? 7 : 8);
            });
            runtime::write_u16(machine.rdram(), game::g_sim_enabled.address, 1);
            runtime::write_u16(machine.rdram(), kMessageRecord, 4);
            machine.call().call(game::routine::init_thread_handle_message);
        },
        ::testing::ExitedWithCode(7), "");
}

// Replaces every service that start-up calls with a logging fake, so the test can compare the
// complete sequence and then look at the globals and task records written in between.
class GameStartUp : public ::testing::Test {
protected:
    GameStartUp() {
        test_support::GuestMachine::register_rows(game::frame_pacing_rows());
        calls_.add("heap_init", game::routine::heap_init, 2);
        calls_.add("startup_data", game::routine::startup_data_init);
        // An arbitrary index that must come back as the second argument of the video_mode entry,
        // showing that the result is passed on.
        calls_.add("tv_index", game::routine::video_mode_index_for_tv).returns({14});
        calls_.add("video_mode", game::routine::video_mode_select, 4);
        // The three addresses lie 0x30, 0x28 and 0x20 past a 64-byte boundary, so a start-up that
        // stored the raw pointers would fail the buffer checks.
        calls_.add("alloc", game::routine::mem_alloc, 2).returns({0x80200030u});
        calls_.add("alloc_top", game::routine::mem_alloc_top, 2).returns({0x80300028u, 0x80330020u});
        calls_.add("ref", game::routine::mem_block_ref, 2);
        calls_.add("camera", game::routine::camera_reset);
        calls_.add("sprite_table", game::routine::sprite_desc_table_init);
        calls_.add("views", game::routine::views_reset_all);
        calls_.add("threads", game::routine::sound_system_start, 8);
        calls_.add("lock", os::kRecvMesg, 1);
        calls_.add("free", game::routine::mem_free_block, 3);
        calls_.add("unlock", os::kSendMesg, 3);
        calls_.add("queue", os::kCreateMesgQueue, 3);
        calls_.add("input_defaults", game::routine::input_defaults_apply);
        calls_.add("controls_defaults", game::routine::controls_defaults_write, 1);
        calls_.add("memcpy", game::routine::memcpy, 3);
        calls_.add("buttons", game::routine::controller_button_events_set, 2);
        calls_.add("defaults", game::routine::game_state_defaults_init);
        calls_.add("clock", game::routine::frame_clock_reset);
        write_u32(rdram(), runtime::kBootTvTypeWord, 1);
        // Width and height as start-up reads them; they return as the last two arguments of
        // video_mode.
        write_u32(rdram(), 0x8002AFC0u, 320);
        write_u32(rdram(), 0x8002AFC4u, 220);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    Log start_up() {
        calls_.clear();
        machine_.call().call(game::routine::game_start_up);
        return calls_.log();
    }
    // Formats an address the way the fakes log it, as a signed decimal: 0x80200030 becomes
    // -2145386448.
    static std::string s(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(GameStartUp, SetsUpHeapVideoBuffersServicesAndTheTextLockInOrder) {
    // One sound block is present and the other is null, so exactly one free is expected, between
    // taking and releasing the heap lock.
    write_u32(rdram(), game::g_sound_listeners.address, 0x80250000u);
    write_u32(rdram(), game::g_sound_emitters.address, 0);
    const Log log = start_up();
    // Each allocation is 140832 bytes: 320 by 220 pixels of two bytes make 140800, and the other
    // 32 leave room to move the start up to a 64-byte boundary. The depth buffer comes from alloc
    // and the two colour buffers from alloc_top.
    Log expected = {"heap_init(50,10)",
                    "startup_data",
                    "tv_index",
                    "video_mode(1,14,320,220)",
                    "alloc(0,140832)",
                    "ref(" + s(0x80200030u) + ",0)",
                    "alloc_top(0,140832)",
                    "ref(" + s(0x80300028u) + ",0)",
                    "alloc_top(0,140832)",
                    "ref(" + s(0x80330020u) + ",0)",
                    "camera",
                    "sprite_table",
                    "views",
                    "threads(32,16,16,5,64,1065353216,1128792064,0)",
                    "lock(" + s(game::g_heap_lock.address) + ")",
                    "free(0," + s(0x80250000u) + ",0)",
                    "unlock(" + s(game::g_heap_lock.address) + ",0,0)",
                    "input_defaults",
                    "controls_defaults(" + s(0x8013C228u) + ")"};
    // The same 10 default bytes are copied into four slots lying back to back, so slot 3 starts 30
    // bytes in.
    for (std::uint32_t slot = 0; slot < 4; ++slot)
        expected.push_back("memcpy(" + s(0x8013C068u + 10 * slot) + "," + s(0x8013C228u) + ",10)");
    // The text lock is a queue of one message that is filled right after it is made. A new queue
    // is empty, so without that send the first taker would wait on a lock that nobody holds.
    expected.insert(expected.end(),
                    {"buttons(-1,0)", "defaults", "clock", "queue(" + s(0x801461D0u) + "," + s(0x801461FCu) + ",1)",
                     "unlock(" + s(0x801461D0u) + ",0,0)"});
    EXPECT_EQ(log, expected);
    // Buffers from the first 64-byte boundary past 32 bytes in; the task records take them.
    EXPECT_EQ(mem_u32(rdram(), game::g_zbuffer.address), 0x80200040u);
    // The two alloc_top results must land in order, the first in buffer 0 and the second in buffer
    // 1, because the task records below are paired with them.
    EXPECT_EQ(mem_u32(rdram(), game::g_color_buffer_0.address), 0x80300040u);
    EXPECT_EQ(mem_u32(rdram(), game::g_color_buffer_1.address), 0x80330040u);
    // Each of the two records gets its own frame memory at 0x58 and its own colour buffer at 0x7C,
    // so one frame can be built while the other is still being drawn.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t task = game::frame_gfx_task(i);
        EXPECT_EQ(mem_u32(rdram(), task + 0x58), i == 0 ? 0x800586D0u : 0x8006A090u);
        EXPECT_EQ(mem_u16(rdram(), task + 0x5C), 2u);
        EXPECT_EQ(mem_u32(rdram(), task + 0x7C), i == 0 ? 0x80300040u : 0x80330040u);
    }
    // The first frame is built in record 0's memory. The matrix pool and the display list are
    // fixed offsets into that block, so they have to move together with the base.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_mem_base.address), 0x800586D0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_mtx_pool_ptr.address), 0x800586D0u + 0x6C0);
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_dl_ptr.address), 0x800586D0u + 0x9CC0);
    // The write pointer and the start are equal, which means that the display list is still empty.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_dl_start.address), 0x800586D0u + 0x9CC0);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_camera_fov.address), 90.0f);
    // The pointer is cleared once its block is freed, so later code cannot use or free it again.
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listeners.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_text_font_number.address), 0xFFu);
}

TEST_F(GameStartUp, ExpandedMemoryKeepsTheSoundBlocksAndTheTextLockIsMadeOnce) {
    // Setting this flag is the one difference that matters here: both blocks are present, yet
    // neither may be freed or have its pointer cleared.
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    write_u32(rdram(), game::g_sound_listeners.address, 0x80250000u);
    write_u32(rdram(), game::g_sound_emitters.address, 0x80260000u);
    start_up();
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listeners.address), 0x80250000u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_emitters.address), 0x80260000u);
    EXPECT_EQ(calls_["free"].calls().size(), 0u);
    EXPECT_EQ(calls_["queue"].calls().size(), 1u);
    calls_.clear();
    // Start-up has already made the lock, so this direct call has to notice that. Making the queue
    // again would throw away the message or the waiting threads it holds.
    machine_.call().call(game::routine::text_lock_init);
    EXPECT_EQ(calls_["queue"].calls().size(), 1u) << "no second queue";
}

// Update routines run in table order; a routine answering 0 has its group released, and the
// descriptor that the release moved into its place runs next.
TEST(SpriteDescTable, ReleasedGroupsAreSwappedOutAndTheMovedEntryRunsNext) {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    test_support::GuestMachine::register_rows(game::sprite_desc_table_rows());
    test_support::RecordedCalls calls;
    constexpr std::uint32_t kPool = 0x80500000u;
    // The table holds pointers, four bytes each, to descriptors that are 64 bytes apart in the
    // pool. Entries can therefore change places without any descriptor being moved.
    auto desc = [](std::uint32_t i) { return kPool + 64 * i; };
    auto table = [](std::uint32_t i) { return game::g_sprite_desc_table.address + 4 * i; };
    // d0 keeps, d1 asks to be released, d2 is a holder without image, d3 keeps, d4 has no routine.
    const std::uint32_t keep = 0x80400000u, release = 0x80400010u;
    calls.add("keep", keep, 1).returns({1});
    calls.add("release", release, 1).returns({0});
    for (std::uint32_t i = 0; i < 5; ++i) {
        write_u32(rdram, table(i), desc(i));
        write_u32(rdram, desc(i) + 0x28, i == 1 ? release : i == 4 ? 0 : keep);
        // The first word 0xFFFFFFFF marks a descriptor without an image. d2 has a valid routine
        // all the same, so its absence from the log shows that the image is checked before the
        // routine is called.
        write_u32(rdram, desc(i), i == 2 ? 0xFFFFFFFFu : 0x80120000u);
    }
    write_u32(rdram, game::g_sprite_desc_count.address, 5);
    // The group release as the allocator's owner does it: the last live entry takes the place.
    calls.add("free", game::routine::sprite_desc_group_free, 1);
    // Lowers the table's count while the run is still going through it, which is the situation
    // under test: the loop has to read the count again and stay on the same index after a release.
    calls.on("free", [&](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
        const std::uint32_t released = runtime::arg_u32(r, ctx, 0);
        const std::uint32_t count = mem_u32(r, game::g_sprite_desc_count.address) - 1;
        // The bound includes the old last entry, so releasing the last descriptor also works; it
        // then simply trades places with itself.
        for (std::uint32_t i = 0; i <= count; ++i) {
            if (mem_u32(r, table(i)) != released) continue;
            // The last pointer is copied into the gap before its own place is overwritten. In the
            // other order the released descriptor would end up in both places.
            write_u32(r, table(i), mem_u32(r, table(count)));
            write_u32(r, table(count), released);
        }
        write_u32(r, game::g_sprite_desc_count.address, count);
    });
    machine.call().call(game::routine::sprite_desc_table_run);
    auto d = [&](std::uint32_t i) { return std::to_string(static_cast<std::int32_t>(desc(i))); };
    // d4 (no routine) moved into entry 1 and is examined there; then d2 (holder) and d3.
    EXPECT_EQ(calls.log(),
              (Log{"keep(" + d(0) + ")", "release(" + d(1) + ")", "free(" + d(1) + ")", "keep(" + d(3) + ")"}));
    // Only d1 has gone. d4 has no routine and is passed over, but it stays in the table.
    EXPECT_EQ(mem_u32(rdram, game::g_sprite_desc_count.address), 4u);

    // A count beyond the table reads no further than its 200 entries.
    calls.clear();
    // All 200 places point at d0, whose routine answers 1, so nothing is released and each place
    // examined adds exactly one log entry.
    for (std::uint32_t i = 0; i < 200; ++i) write_u32(rdram, table(i), desc(0));
    // Far more than the table can hold, so the 200 calls expected below show that the run limits
    // the count itself.
    write_u32(rdram, game::g_sprite_desc_count.address, 100000);
    machine.call().call(game::routine::sprite_desc_table_run);
    EXPECT_EQ(calls.log().size(), 200u);
}

}  // namespace
}  // namespace world_test
