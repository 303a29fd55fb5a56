// The boot checks driven through the hooked guest addresses: the verified start-up passes,
// every kind of mismatch ends the process with its reason and status 1, and each diagnostic
// stop ends it with its code.
#include <gtest/gtest.h>

#include <memory>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/sections.h"
#include "port/audio_output.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/guest_hooks/wrapped_bodies.h"
#include "port/play_trace/play_trace.h"
#include "runtime/base/function_table.h"
#include "tests/port/guest_hooks/boot_check_fixture.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace hook_tests {

namespace {

namespace boot = velkor::boot;
using test_support::synthetic_game;

// The stack pointer with which the render thread's queue is accepted; the RenderQueueOnOtherStack
// case shows the same queue refused on another stack.
constexpr std::uint32_t kRenderThreadStack = 0x80032700u;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using BootChecks = BootCheckTest;

TEST_F(BootChecks, VerifiedStartupPassesEveryCheckOfAPlayRun) {
    // The steps run in a child because a failed check ends the process. Lookups and counts are
    // tested in there too, and reported as exit statuses 3, 4 and 5, since a gtest failure
    // recorded in the child would not reach this process.
    auto result = in_child([&] {
        set_stage("play");
        boot_through_game_code();
        create_thread(boot::kRenderThread);
        create_thread(boot::kLoadedThread8);
        // This is the fifth queue, after the four start-up queues, and it is the one that has to
        // come from the render thread's stack.
        create_queue(boot::kRenderThreadQueue, kRenderThreadStack);
        // As the sixth queue it has no fixed descriptor to match and only has to lie in guest RAM,
        // which is why the expected record calls it startup queue 6.
        create_queue({0x80200000u, 0x80200020u, 4});  // a further queue of a play run
        rom_dma(0x1000, 0x80300000u, 0x100);
        // The record has to hold its type before the receive, whose message is the address of that
        // record.
        place_retrace_message();
        receive(boot::kRenderThreadQueue.queue, game::g_scheduler.address);
        load_code(boot::kFirstOverlay.rom_source, game::kOverlayAddress, synthetic_game().first_overlay);
        // Checks that loading the overlay also registered its section, so that its address now
        // leads to the hook.
        if (runtime::get_function(0x80390418u) != velkor::guest_overlay_screen) std::_Exit(3);
        load_code(boot::kSecondOverlay.rom_source, game::kOverlayAddress, synthetic_game().second_overlay);
        // This address is in the main section (0x80086A50 up to 0x801249F0), not in the overlay,
        // so it shows that swapping overlays leaves main-section dispatch working.
        if (runtime::get_function(0x800C9AE0u) != velkor::guest_startup_mode_handler) std::_Exit(4);
        // Threads 1 and 6 from game initialization, 4 from the scheduler step, then 5 and 8 above.
        if (created_threads() != 5) std::_Exit(5);
    });
    ASSERT_TRUE(result.exited) << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    const std::string& out = result.standard_output;
    // Each record is looked for on its own, so their order and any further output are not tested
    // here.
    for (const char* record : {
             "GUEST_IDLE_THREAD_ENTERED: actual runtime thread dispatched and executed guest instructions.\n",
             "Creating real guest thread 6: entry=0x80002238 stack=0x80030AB0 priority=4\n",
             "Verified startup queue 4: address=0x8002ECC0 capacity=8\n",
             "GUEST_GAME_INIT_ENTERED: real thread 6 executed guest initialization and created four verified queues.\n",
             "GUEST_CODE_DECOMPRESSED: native guest decompressor output matches all 647072 verified bytes; game BSS "
             "cleared.\n",
             "Game section dispatch registered; continuing into loaded guest code.\n",
             "GUEST_GAME_CODE_EXECUTED: real thread 5 dispatched loaded code at 0x800E7808 and created its verified "
             "queue.\n",
             "Verified startup queue 6: address=0x80200000 capacity=4\n",
             "GUEST_RENDER_RETRACE_RECEIVED: initialized render thread received a real runtime VI event through the "
             "guest scheduler.\n",
         }) {
        EXPECT_TRUE(contains(out, record)) << record << "\n--- output ---\n" << out;
    }
}

// One way to break the boot: the stage to run in (nullptr for no stage word), the guest calls to
// make, and the reason that must be printed.
struct MismatchCase {
    const char* name;
    const char* stage;
    // Takes the fixture as an argument, so that a table built outside any test can drive the
    // instance gtest creates for each case.
    std::function<void(BootCheckTest&)> steps;
    const char* reason;
};

class BootCheckMismatch : public BootCheckTest, public ::testing::WithParamInterface<MismatchCase> {};

// If no check fires, the steps return and the child exits with status 0, so a missing check shows
// up as a wrong status.
TEST_P(BootCheckMismatch, EndsTheProcessWithTheReason) {
    const MismatchCase& c = GetParam();
    auto result = in_child([&] {
        set_stage(c.stage);
        c.steps(*this);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1) << result.standard_output;
    // The closing newline makes the reason match to its end, so a longer message with the same
    // beginning fails.
    EXPECT_TRUE(contains(result.standard_error, std::string("Boot check failed: ") + c.reason + "\n"))
        << result.standard_error;
}

using T = BootCheckTest;
// The stored ROM is 12 MiB, so its last byte is at offset 0xBFFFFF. The main section's key is this
// same value, so no stored ROM byte lies at it.
constexpr std::uint32_t kRomEnd = 0xC00000u;

// Most cases take the verified boot up to one step and then change a single thing, so the reason
// printed belongs to that change. Stages are chosen so that no diagnostic stop ends the process
// first.
const MismatchCase kMismatches[] = {
    {"QueueBeforeGameThread", "play", [](T& t) { t.create_queue(boot::kStartupQueues[0]); },
     "unexpected startup queue call"},
    {"QueueWithoutStageWord", nullptr, [](T& t) { t.create_queue(boot::kStartupQueues[0]); },
     "unexpected startup queue call"},
    {"WrongFirstQueue", "play",
     [](T& t) {
         // The idle thread is left out; the managers and the game thread are enough to reach the
         // comparison of the first queue.
         t.create_pi_manager();
         t.create_vi_manager();
         t.create_thread(boot::kGameInitThread);
         t.create_queue({0x80035410u, 0x8002F140u, 9});
     },
     "startup queue descriptor mismatch"},
    {"FifthQueueWithCountZero", "play",
     [](T& t) {
         // With four queues verified, later ones are no longer compared with a table but checked
         // for range, and a count of zero fails that check.
         t.boot_through_game_init();
         t.create_queue({0x80200000u, 0x80200020u, 0});
     },
     "queue range mismatch"},
    {"FifthQueueInUncachedSegment", "play",
     [](T& t) {
         t.boot_through_game_init();
         // On this machine 0xA0200000 names the same physical memory as 0x80200000, so the case
         // shows that the check looks at the segment as well as the physical offset.
         t.create_queue({0xA0200000u, 0x80200020u, 4});
     },
     "queue range mismatch"},
    {"QueueArrayPastGuestRam", "play",
     [](T& t) {
         t.boot_through_game_init();
         // Eight four-byte messages from 0x807FFFF0 end at 0x80800010, 16 bytes past the end of
         // the 8 MiB of guest RAM.
         t.create_queue({0x80200000u, 0x807FFFF0u, 8});
     },
     "queue range mismatch"},
    {"PiManagerArguments", "play", [](T& t) { t.create_pi_manager(150, 100); },
     "unexpected idle-thread PI manager arguments"},
    {"ViManagerFirst", "play", [](T& t) { t.create_vi_manager(); }, "unexpected VI-manager call"},
    {"GameThreadFirst", "play", [](T& t) { t.create_thread(boot::kGameInitThread); },
     "game thread preceded PI-manager call"},
    {"SchedulerFirst", "play",
     [](T& t) {
         t.create_pi_manager();
         t.create_thread(boot::kSchedulerThread);
     },
     "scheduler preceded game initialization"},
    {"RenderThreadBeforeVerification", "play",
     [](T& t) {
         t.boot_through_scheduler();
         t.create_thread(boot::kRenderThread);
     },
     "loaded-code thread preceded code verification"},
    {"UnknownThread", "play",
     [](T& t) {
         t.create_thread({9, 0x80001000u, 0x80030000u, 5});
     },
     "unexpected guest thread descriptor"},
    {"DecompressionBeforeScheduler", "play",
     [](T& t) {
         // The main section has not been placed either, so the printed reason also shows that the
         // scheduler check comes before the image comparison.
         t.boot_through_game_init();
         t.clear_main_bss();
     },
     "scheduler did not execute before decompression"},
    {"DecompressedGameDiffers", "play",
     [](T& t) {
         t.boot_through_scheduler();
         // Copies the image, because the synthetic game is shared by the tests, and then flips one
         // bit in it: the smallest difference the comparison has to notice.
         std::vector<std::uint8_t> image = synthetic_game().main_section;
         image[1000] ^= 0x40;
         t.place_main_section(image);
         t.clear_main_bss();
     },
     "guest-decompressed game differs"},
    {"BssNotCleared", "play",
     [](T& t) {
         t.boot_through_scheduler();
         t.place_main_section(synthetic_game().main_section);
         // The image is correct here, so the only thing wrong is the 0xA5 fill that the skipped
         // clear leaves behind.
         t.clear_main_bss(false);
     },
     "game BSS not cleared"},
    {"SecondOverlayFromWrongOffset", nullptr,
     [](T& t) {
         // The bytes are those of the second overlay and only the ROM source is off by 4, so the
         // source is part of what is verified. The case has no stage word, so the check does not
         // depend on a stage.
         t.load_code(boot::kSecondOverlay.rom_source + 4, game::kOverlayAddress, synthetic_game().second_overlay);
     },
     "guest overlay differs from verified image"},
    {"FirstOverlayBytesDiffer", "game-init",
     [](T& t) { t.load_code(boot::kFirstOverlay.rom_source, game::kOverlayAddress, synthetic_game().second_overlay); },
     "guest overlay differs from verified image"},
    {"DmaOneBytePastRomEnd", "decompress", [](T& t) { t.rom_dma(kRomEnd - 0x100, 0x80300000u, 0x101); },
     "guest DMA exceeds ROM bytes"},
    {"DmaPastGuestRam", "decompress", [](T& t) { t.rom_dma(0x1000, 0x807FFF00u, 0x101); }, "guest DMA exceeds RDRAM"},
    {"RetraceWithOtherMessage", "graphics-task",
     [](T& t) {
         t.boot_through_game_code();
         t.create_thread(boot::kRenderThread);
         t.create_queue(boot::kRenderThreadQueue, kRenderThreadStack);
         // The render queue accepts only the scheduler's record address as a retrace message; this
         // delivers another address.
         t.receive(boot::kRenderThreadQueue.queue, 0x8002E900u);
     },
     "unexpected scheduler retrace message"},
    {"RenderQueueOnOtherStack", "play",
     [](T& t) {
         t.boot_through_game_code();
         // Queue, array and count are the verified ones, which leaves the stack pointer as the
         // only mismatch.
         t.create_queue(boot::kRenderThreadQueue, 0x80040000u);
     },
     "loaded render-thread queue or stack mismatch"},
};

// The case name becomes part of the test name, so it must be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BootCheckMismatch, ::testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

// The accepted side of the limit: 0xBFFF00 + 0x100 is exactly 0xC00000. Nothing ends the process,
// so the calls run here without a child and the transfer counter can be read directly. It reads 1
// because the constructor reset it.
TEST_F(BootChecks, DmaReachingExactlyTheRomEndPasses) {
    set_stage("decompress");
    EXPECT_EQ(rom_dma(kRomEnd - 0x100, 0x80300000u, 0x100), 0u);
    EXPECT_EQ(velkor::boot_progress().rom_dma_transfers.load(), 1u);
}

TEST_F(BootChecks, DmaOutOfRangeIsReportedWithTheCaller) {
    auto result = in_child([&] {
        set_stage("play");
        // Starts at the first offset past the ROM, so even four bytes are out of range. Only the
        // detailed record is tested here; the reason and status are covered by the mismatch cases.
        rom_dma(kRomEnd, 0x80300000u, 4);
    });
    EXPECT_TRUE(contains(
        result.standard_error,
        "DMA_RANGE_FAILURE: direction=0 offset=0x00C00000 destination=0x80300000 size=0x4 caller=0x00000000\n"))
        << result.standard_error;
}

// One planned stop: the stage that asks for it, the steps that reach it, its exit code and the
// line it prints.
struct StopCase {
    const char* name;
    const char* stage;
    std::function<void(BootCheckTest&)> steps;
    int code;
    const char* record;
};

class DiagnosticStopPoint : public BootCheckTest, public ::testing::WithParamInterface<StopCase> {};

// A stop differs from a failed check in three ways tested here: its own exit code, its record on
// standard output, and nothing on standard error.
TEST_P(DiagnosticStopPoint, EndsTheProcessWithItsCode) {
    const StopCase& c = GetParam();
    auto result = in_child([&] {
        set_stage(c.stage);
        c.steps(*this);
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, c.code) << result.standard_error;
    EXPECT_TRUE(contains(result.standard_output, std::string(c.record) + "\n")) << result.standard_output;
    EXPECT_EQ(result.standard_error, "");
}

// The stages stop at successively later points of the boot, with codes 44 to 48. The steps end
// with the call that triggers the stop; if it did not fire, they would return and the child would
// exit with 0.
const StopCase kStops[] = {
    {"NoStageWordAtPiManager", nullptr, [](T& t) { t.create_pi_manager(); }, 44,
     "Diagnostic stop at the PI-manager call before further guest threads or devices are started."},
    {"GameInitAfterFourthQueue", "game-init", [](T& t) { t.boot_through_game_init(); }, 45,
     "Diagnostic stop before scheduler creation, code decompression, and further guest startup."},
    {"DecompressAfterVerification", "decompress", [](T& t) { t.boot_through_game_code(); }, 46,
     "Game section function dispatch registered. Diagnostic stop before calling decompressed game code."},
    {"GameCodeAtRenderQueue", "game-code",
     [](T& t) {
         auto& m = t;
         m.boot_through_game_code();
         m.create_thread(boot::kRenderThread);
         m.create_queue(boot::kRenderThreadQueue, kRenderThreadStack);
     },
     47, "Diagnostic stop before the render thread continues initialization or submits graphics tasks."},
    {"RenderLoopAtFirstRetrace", "render-loop",
     [](T& t) {
         auto& m = t;
         m.boot_through_game_code();
         // The render thread is not created first: the queue is recognised by its descriptor and
         // stack, which is enough to reach the stop.
         m.create_queue(boot::kRenderThreadQueue, kRenderThreadStack);
         // Without the type in the record, the following receive would not present a retrace
         // message.
         m.place_retrace_message();
         m.receive(boot::kRenderThreadQueue.queue, game::g_scheduler.address);
     },
     48, "Diagnostic stop before processing the retrace. No game frame or audio playback verified."},
};

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticStopPoint, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootChecks, UnansweredCartridgeReadStopsEveryStageWith42) {
    // The cast gives both list elements one type; nullptr beside a string literal would leave the
    // loop's list type undeducible.
    for (const char* stage : {static_cast<const char*>(nullptr), "play"}) {
        auto result = in_child([&] {
            set_stage(stage);
            pi_read_io(0x00C00010u);
        });
        EXPECT_EQ(result.exit_status, 42);
        EXPECT_TRUE(
            contains(result.standard_output, "BOOT_BLOCKED: osPiReadIo offset=0x00C00010 ROM_size=0x00C00000\n"));
        EXPECT_TRUE(
            contains(result.standard_output,
                     "Diagnostic stop before continuing with an unsupported cartridge read. No game frame or audio "
                     "playback verified.\n"));
    }
}

TEST_F(BootChecks, AudioEventOfAPlayingRunGoesToThePortsCompletionRecord) {
    // This state belongs to the process and the fixture does not reset it, so the test restores it
    // at the end.
    velkor::AudioOutputState& audio = velkor::audio_output_state();
    audio.completion_mode = true;
    set_stage("play");
    machine_.call().u32(6).u32(0x80201000u).u32(0x80201040u).call(0x80006E10u);
    EXPECT_EQ(audio.ai_queue, 0x80201000u);
    EXPECT_EQ(audio.ai_message, 0x80201040u);
    // The hook kept the event for the port, so the runtime's registration service was not called.
    EXPECT_EQ(registered_events(), 0u);

    set_stage("framebuffer");  // not a playing run: the runtime registers it
    // Uses another message address than the first call, so that the check below can tell an
    // untouched record from one written again.
    machine_.call().u32(6).u32(0x80201000u).u32(0x80201080u).call(0x80006E10u);
    EXPECT_EQ(registered_events(), 1u);
    EXPECT_EQ(audio.ai_message, 0x80201040u);
    // Puts back what the fixture leaves alone, so later tests in this process do not start in
    // completion mode.
    audio.completion_mode = false;
    audio.ai_queue = audio.ai_message = 0;
}

// The main-loop hook, with the play trace started as the entry starts it, names every change of
// the mode word with the frame it happened in, and the buttons the frame took for ports 0 and 1 at
// the first frame and at each change, and only in a traced run.
void frame_requesting_modes(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    // Repeated values are deliberate: frames 2 and 5 keep the mode of the frame before and must
    // produce no mode record.
    static const std::uint32_t kModes[] = {0x1, 0x1, 0x2, 0x40000000, 0x40000000, 0x4};
    // Port 0 takes A in the third frame and lets go in the fifth; port 1 takes Z in the fourth.
    static const std::uint32_t kPortZero[] = {0, 0, 0x8000, 0x8000, 0, 0};
    static const std::uint32_t kPortOne[] = {0, 0, 0, 0x2000, 0x2000, 0x2000};
    // Counts calls across the process. The body runs only in forked children, so the parent's
    // count stays 0 and each child starts at the first column.
    static std::size_t frame = 0;
    const std::size_t k = frame++ % std::size(kModes);
    runtime::write_u32(rdram, 0x801174B4u, kModes[k]);
    runtime::write_u32(rdram, game::g_port_held.address, kPortZero[k]);
    // Each port has one 32-bit word, so port 1 is four bytes after port 0.
    runtime::write_u32(rdram, game::g_port_held.address + 4, kPortOne[k]);
}

TEST_F(BootChecks, TheMainLoopHookTracesEachModeChangeAndEachChangeOfTheButtonsTaken) {
    for (const char* stage : {static_cast<const char*>("play"), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(stage != nullptr ? stage : "no stage word");
        auto result = in_child([&] {
            set_stage(stage);
            // Held in a named variable so that the trace lasts through all six frames; an ignored
            // return value would be destroyed at once.
            const std::unique_ptr<velkor::PlayTrace> trace = velkor::start_play_trace(0);
            velkor::set_wrapped_body(velkor::WrappedBody::main_loop_frame, frame_requesting_modes);
            // Calls the hook itself instead of going through its guest address. Six frames are one
            // full pass through the tables above.
            for (int i = 0; i < 6; ++i) velkor::guest_main_loop_frame(machine_.rdram(), &machine_.ctx());
        });
        ASSERT_TRUE(result.exited) << result.standard_error;
        // In frame 3 the mode goes from 1 to 2 and port 0 takes 0x8000, so two records carry that
        // frame; frame 2 changes nothing and has none. Without a stage word the frames still run
        // but print nothing.
        const std::string expected = stage == nullptr ? ""
                                                      : "GUEST_MAIN_LOOP_ENTERED\n"
                                                        "GUEST_GAME_MODE: 0x00000000 -> 0x00000001 frame=1\n"
                                                        "GUEST_INPUT_HELD: port=0 held=0x00000000 frame=1\n"
                                                        "GUEST_INPUT_HELD: port=1 held=0x00000000 frame=1\n"
                                                        "GUEST_MAIN_LOOP_ENTERED\n"
                                                        "GUEST_GAME_MODE: 0x00000001 -> 0x00000002 frame=3\n"
                                                        "GUEST_INPUT_HELD: port=0 held=0x00008000 frame=3\n"
                                                        "GUEST_GAME_MODE: 0x00000002 -> 0x40000000 frame=4\n"
                                                        "GUEST_INPUT_HELD: port=1 held=0x00002000 frame=4\n"
                                                        "GUEST_INPUT_HELD: port=0 held=0x00000000 frame=5\n"
                                                        "GUEST_GAME_MODE: 0x40000000 -> 0x00000004 frame=6\n";
        // Compares the whole output, so a surplus or misplaced record fails as well as a missing
        // one.
        EXPECT_EQ(result.standard_output, expected);
    }
}

}  // namespace

}  // namespace hook_tests
