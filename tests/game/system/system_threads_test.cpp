// The boot entry and the three system threads, over fakes of the console OS calls and of the
// game routines they reach: what they create, in which order, with which descriptors.
#include "game/system/scheduler/system_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/sections.h"
#include "game/system/scheduler/boot.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/game_start.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;
using Strings = std::vector<std::string>;

// An unusual value that is easy to spot in the log. Boot entry, game main, the idle thread and
// game init each have to pass it on to the next stage.
constexpr std::uint32_t kArgument = 0x5A5A0001u;
constexpr std::uint32_t kHandOverRecord = 0x80400000u;

// Runs the boot and thread routines themselves and logs what they call. These routines do not
// return in normal use, so most tests end the run with a fake that throws StopGuest.
class SystemThreads : public ::testing::Test {
protected:
    SystemThreads() {
        register_system_layer_rows();
        // The table lists plain logging fakes with the number of arguments to record. A test that
        // needs more from a call installs another fake at the same address, as the idle thread
        // test does for startThread.
        for (auto [vram, name, count] : std::initializer_list<std::tuple<std::uint32_t, const char*, int>>{
                 {0x80006A00u, "createQueue", 3},
                 {0x80006A30u, "createViManager", 1},
                 {0x80006D40u, "viSetMode", 1},
                 {0x80006DA0u, "viBlack", 1},
                 {0x80006E10u, "setEvent", 3},
                 {0x80006ED0u, "viSetEvent", 3},
                 {0x80006F30u, "createThread", 6},
                 {0x800075E0u, "send", 3},
                 {0x80008210u, "createPiManager", 4},
                 {0x80008380u, "setThreadPri", 2},
                 {0x80006814u, "loadCode", 3},
                 {0x80008590u, "clearMemory", 2},
                 {0x800EEA7Cu, "gameStartUp", 0},
                 {0x800A4934u, "gfxStateInit", 0},
                 {0x800A48C8u, "gfxListFinish", 0},
             }) {
            trace_.fake(vram, name, count);
        }
        trace_.fake(0x80007080u, "startThread", 1);
        // The type in the record's first halfword is what makes game init accept this message and
        // leave its waiting loop.
        runtime::write_u16(rdram(), kHandOverRecord, game::kHandOverMessageType);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // The game-init thread's queue delivers `records` in turn; the message handler ends the run.
    void run_game_init(std::vector<std::uint32_t> records) {
        // The fake writes the record's address to the place named by the second argument, as a
        // real receive would. Asking for more than the given records ends the run.
        trace_.fake(0x80007270u, "receive", 3,
                    [records, index = std::size_t{0}](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) mutable {
                        if (index == records.size()) throw StopGuest{};
                        write_u32(rdram, runtime::arg_u32(rdram, ctx, 1), records[index++]);
                    });
        // Reaching the message handler ends the run too, with the same exception. The throw alone
        // does not tell the two endings apart, so tests look at the trace, for instance for
        // gfxListFinish.
        trace_.fake(0x800EE5DCu, "handleMessage", 0,
                    [](std::uint8_t*, runtime::GuestCpuContext*) { throw StopGuest{}; });
        EXPECT_THROW(machine_.call().u32(kArgument).call(0x80002238u), StopGuest);
    }

    test_support::GuestMachine machine_;
    CallTrace trace_;
};

TEST_F(SystemThreads, BootEntryClearsTheBootBssAndEntersGameMainOnTheBootStack) {
    // The fill starts 8 bytes below the BSS and ends 8 bytes past the stack top, hence the extra
    // 16. The bytes on both sides show whether the clearing goes too far.
    runtime::fill_guest(rdram(), game::g_gfx_task_start_time.address - 8, 0xA5,
                        game::kMainSectionAddress - game::g_gfx_task_start_time.address + 16);
    std::ptrdiff_t zero_bytes = 0;
    std::uint32_t stack_pointer = 0;
    std::uint32_t argument = 0;
    // The checks run inside the fake because the BSS, stack pointer and argument matter at the
    // moment game main is entered, not after boot has returned.
    trace_.fake(0x800020F0u, "gameMain", 0, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        std::vector<std::uint8_t> bss(game::kMainSectionAddress - game::g_gfx_task_start_time.address);
        runtime::copy_from_guest(rdram, game::g_gfx_task_start_time.address, bss.data(), bss.size());
        // Counting zeros finds even a single byte left at 0xA5: the count equals the size of the
        // range only if all of it was cleared.
        zero_bytes = std::count(bss.begin(), bss.end(), 0);
        stack_pointer = runtime::guest_address(ctx->r[runtime::kSp]);
        argument = runtime::arg_u32(rdram, ctx, 0);
    });
    // The register is set in the context and the call itself names no argument, so the value
    // arrives only if boot leaves a0 alone while clearing memory.
    machine_.ctx().r[runtime::kA0] = kArgument;
    machine_.call().call(0x80000400u);
    EXPECT_EQ(zero_bytes, static_cast<std::ptrdiff_t>(game::kMainSectionAddress - game::g_gfx_task_start_time.address))
        << "every byte up to the stack top, the last eight included";
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_gfx_task_start_time.address - 1), 0xA5) << "nothing below the BSS";
    EXPECT_EQ(runtime::mem_u8(rdram(), game::kMainSectionAddress), 0xA5) << "nothing from the stack top up";
    EXPECT_EQ(stack_pointer, game::kBootStackTop);
    EXPECT_EQ(argument, kArgument) << "game_main gets boot_entry's own a0";
}

TEST_F(SystemThreads, GameMainStartsTheIdleThreadWithItsArgument) {
    machine_.call().u32(kArgument).call(0x800020F0u);
    // The arguments are thread, id, entry, argument, stack and priority: the idle thread is number
    // 1 with priority 2 and starts at 800021A4, the routine that the next test calls.
    EXPECT_EQ(trace_.entries(), (Strings{"createThread(80034BA0,1,800021A4," + hex(kArgument) + ",8002F7F0,2)",
                                         "startThread(80034BA0)"}));
}

TEST_F(SystemThreads, IdleThreadStartsThePiServiceDropsToZeroAndStartsGameInit) {
    // Ends the run before the idle loop.
    trace_.fake(0x80007080u, "startThread", 1, [](std::uint8_t*, runtime::GuestCpuContext*) { throw StopGuest{}; });
    // startThread is the last call before the endless idle loop, and it is logged before it
    // throws.
    EXPECT_THROW(machine_.call().u32(kArgument).call(0x800021A4u), StopGuest);
    // The order matters: the idle thread first lowers itself to priority 0, where a thread
    // argument of 0 means the caller. Thread 6, created with priority 4, then takes over as soon
    // as it is started. In the log 96 is priority 150 and C8 is 200 messages.
    EXPECT_EQ(trace_.entries(), (Strings{"createPiManager(96,8002EE08,8002EE20,C8)", "setThreadPri(0,0)",
                                         "createThread(80034D50,6,80002238," + hex(kArgument) + ",80030AB0,4)",
                                         "startThread(80034D50)"}));
}

TEST_F(SystemThreads, GameInitBringsTheGameUpInOrder) {
    write_u32(rdram(), runtime::kBootTvTypeWord, 1);
    // Starts from a different rounding mode, so finding Nearest afterwards proves that game init
    // set it.
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::TowardZero);
    run_game_init({kHandOverRecord});
    EXPECT_EQ(runtime::guest_rounding_mode(), runtime::GuestRoundingMode::Nearest);
    // Game init's four queues come first, followed by the scheduler's two and its video set-up.
    // The scheduler's remaining calls between this list and the next one are left to the test of
    // its creation.
    const Strings expected_prefix = {
        "createQueue(80035410,8002F140,8)",
        "createQueue(80035428,8002F160,8)",
        "createQueue(8002ECF8,8002ED10,3C)",
        "createQueue(8002ECC0,8002ECD8,8)",
        "createQueue(8002E928,8002E940,8)",
        "createQueue(8002E960,8002E978,8)",
        "createViManager(FE)",
        "viSetMode(8002B1B0)",  // television standard 1: mode index 0
    };
    const Strings& entries = trace_.entries();
    ASSERT_GE(entries.size(), expected_prefix.size());
    EXPECT_EQ(Strings(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(expected_prefix.size())),
              expected_prefix);
    // Returns the log from the first matching entry to its end. If the entry is missing the result
    // is empty, and the comparison fails.
    const auto from = [&](const std::string& first) {
        auto at = std::find(entries.begin(), entries.end(), first);
        return Strings(at, entries.end());
    };
    // Comparing up to the end of the log also rules out extra calls. Code is loaded and its memory
    // cleared before the threads that run it are started, and the main thread, number 7, starts
    // only after the game's own start-up calls.
    EXPECT_EQ(from("createThread(8002E998,4,8000063C,8002E8E8,800344E0,C)"),
              (Strings{"createThread(8002E998,4,8000063C,8002E8E8,800344E0,C)", "startThread(8002E998)",
                       "loadCode(B0CB10,80086A50,0)", "clearMemory(801249F0,55C50)",
                       "createThread(80034690,8,800AC75C,0,80030150,3)", "createQueue(80035440,8002F180,1)",
                       "send(80035440,0,1)", "startThread(80034690)", "createThread(80034840,5,800E7808,0,800326D0,7)",
                       "startThread(80034840)", "gameStartUp()", "gfxStateInit()",
                       "createThread(800344E0,7,800024FC," + hex(kArgument) + ",80031D70,5)", "startThread(800344E0)",
                       "receive(8002ECF8," + hex(runtime::guest_address(machine_.ctx().r[runtime::kSp]) - 0x20) + ",1)",
                       "gfxListFinish()", "handleMessage()"}))
        << "the loader's done queue holds its message before thread 8 starts";
    EXPECT_EQ(runtime::mem_u16(rdram(), 0x80142D90u), 2751);
    // Registered as a retrace client on its own queue, with the record in its stack frame.
    const std::uint32_t client = mem_u32(rdram(), game::g_scheduler.address + game::kSchedClientList);
    EXPECT_EQ(mem_u32(rdram(), client + game::kSchedClientQueue), 0x8002ECF8u);
    EXPECT_LT(client, test_support::kGuestStackTop);
    EXPECT_GT(client, test_support::kGuestStackTop - 0x100);
}

TEST_F(SystemThreads, MessagesBeforeTheHandOverAreDropped) {
    // The byte starts at 1 so that the 0 at the end can only come from the hand-over.
    runtime::write_u8(rdram(), 0x80035472u, 1);
    // The two early messages are the scheduler's own records, retrace at offset 0 and pre-NMI at
    // 0x20, the same addresses that a client is sent.
    runtime::write_u16(rdram(), game::g_scheduler.address, game::kSchedMessageRetrace);
    runtime::write_u16(rdram(), game::g_scheduler.address + 0x20, game::kSchedMessagePreNmi);
    run_game_init({game::g_scheduler.address, game::g_scheduler.address + 0x20, kHandOverRecord});
    // Three receives but a single gfxListFinish show that the first two messages were taken from
    // the queue without being acted on.
    EXPECT_EQ(trace_.of("receive").size(), 3u);
    EXPECT_EQ(trace_.of("gfxListFinish").size(), 1u);
    EXPECT_EQ(runtime::mem_u8(rdram(), 0x80035472u), 0) << "cleared at the hand-over";
}

TEST_F(SystemThreads, ADeferredMainThreadIsCreatedButNotStarted) {
    // A non-zero byte here holds back the start of the main thread. Creation still takes place, so
    // the thread can be started later.
    runtime::write_u8(rdram(), 0x8002B028u, 1);
    run_game_init({kHandOverRecord});
    // The prefix includes the id because the same address also appears in the scheduler's
    // createThread entry, as its stack.
    EXPECT_EQ(trace_.of("createThread(800344E0,7").size(), 1u);
    EXPECT_TRUE(trace_.of("startThread(800344E0)").empty());
}

TEST_F(SystemThreads, MainThreadRoundsToNearestAndRunsTheFrameForever) {
    int frames = 0;
    // The frame routine is the only way out of the endless loop. Throwing on the third call shows
    // that the loop repeats and does not stop after one frame.
    trace_.fake(0x800FD464u, "frame", 0, [&frames](std::uint8_t*, runtime::GuestCpuContext*) {
        if (++frames == 3) throw StopGuest{};
    });
    runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::TowardMinus);
    EXPECT_THROW(machine_.call().call(0x800024FCu), StopGuest);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(runtime::guest_rounding_mode(), runtime::GuestRoundingMode::Nearest);
}

// Pairs a television standard word from the boot data with the index of the first video mode
// expected for it.
struct StandardModeCase {
    std::uint32_t standard_word;
    std::uint32_t mode_index;
};

TEST_F(SystemThreads, TheSchedulerStartsOnTheFirstModeOfTheTelevisionStandard) {
    // Each standard has a block of 14 modes, but the blocks are not in the order of the standard
    // words: 1 selects index 0, 0 selects 14 and 2 selects 28.
    for (StandardModeCase c : {StandardModeCase{1, 0}, StandardModeCase{0, 14}, StandardModeCase{2, 28}}) {
        write_u32(rdram(), runtime::kBootTvTypeWord, c.standard_word);
        run_game_init({kHandOverRecord});
        // The trace keeps the entries of earlier rounds, so only the latest viSetMode counts.
        // Modes are 80 bytes apart: index 14 gives 8002B1B0 + 460 = 8002B610 in hex, and index 28
        // gives 8002BA70.
        EXPECT_EQ(trace_.of("viSetMode").back(), "viSetMode(" + hex(0x8002B1B0u + 80 * c.mode_index) + ")");
    }
}

}  // namespace
}  // namespace system_layer_test
