// The service threads as real guest threads: the chunk DMA server moving one and several
// chunks through the runtime's cartridge DMA; the rumble and retrace-callback threads fed by
// the real scheduler, switching motors through the runtime's motor entries to fake input
// callbacks, running the callback after the RSP is free, wrapping the clock and taking
// pre-NMI; and the controller I/O lock holding off another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "game/core_services/chunk_dma.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/service_threads.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/controllers.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace core_services_test {
namespace {

using runtime::GuestCall;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;
using GuestBody = test_support::GuestThreadRunner::Body;

// Base address of the scheduler's record in guest memory; its queues and fields are reached by
// adding the kSched offsets.
constexpr std::uint32_t kSc = game::g_scheduler.address;

// Sends through the guest's own message call and blocks while the queue is full. Sending may
// switch to a higher-priority thread that waits on the queue, and the tests rely on this.
void send(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t message) {
    GuestCall(rdram, ctx).u32(queue).u32(message).s32(game::os::kBlock).call(game::os::kSendMesg);
}

// The message is delivered through a guest address, so it needs a slot on the guest stack and not
// a host variable. A failed receive, such as a non-blocking one on an empty queue, gives
// 0xFFFFFFFF, so no test may send that value as a message.
std::uint32_t receive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, bool block = true) {
    runtime::GuestStackFrame slot(ctx, 8);
    const auto result = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                      .u32(queue)
                                                      .u32(slot.address())
                                                      .s32(block ? game::os::kBlock : game::os::kNoBlock)
                                                      .call(game::os::kRecvMesg));
    return result < 0 ? 0xFFFFFFFFu : mem_u32(rdram, slot.address());
}

// If the started thread has a higher priority than the caller, it runs before this returns.
void start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t thread) {
    GuestCall(rdram, ctx).u32(thread).call(game::os::kStartThread);
}

// Base for the tests that run real guest threads: it registers the routines and OS entries they
// call, and puts the process-wide service settings back afterwards.
class ThreadWorld : public ::testing::Test {
protected:
    ThreadWorld() {
        register_core_service_rows();
        system_layer_test::register_system_layer_rows();
        system_layer_test::register_console_os_entries();
        guestos::register_os_entries();
        // The chunk tests need a DMA that really moves bytes and posts its completion, so this
        // entry is the runtime's own.
        runtime::register_function(game::os::kPiStartDma, guestos::osPiStartDma);
        guestos::OsServices& services = guestos::os_services();
        // Creating the scheduler sets up video as well; these empty hooks let it do so without a
        // display.
        services.set_vi_mode = [](const std::uint8_t*, std::uint32_t) {};
        services.set_vi_black = [](bool) {};
        services.set_vi_event = [](std::uint32_t, std::uint32_t, std::uint32_t) {};
        write_game_constants(runner_.rdram());
    }
    ~ThreadWorld() override {
        // The guest threads are shut down first, while the services they may call are still in
        // place. The services and controllers are global and would otherwise carry over into the
        // next test.
        runner_.shutdown();
        guestos::os_services() = guestos::default_os_services();
        guestos::reset_controllers();
    }

    test_support::GuestThreadRunner runner_;
};

// --- Chunk DMA ---

TEST_F(ThreadWorld, ChunkDmaMovesOneAndSeveralChunksAndRepliesOnceAfterTheLast) {
    test_support::SyntheticRom rom;
    std::vector<std::uint8_t> bytes(0x6000);
    // Neighbouring bytes differ by 31 modulo 256, starting 7, 38, 69, so an unfilled or slightly
    // shifted destination does not match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    rom.place(0x500000u, bytes);
    runtime::set_rom(rom.z64());
    runtime::connect_stored_cartridge();
    guestos::reset_external_messages();

    // The three words of a table row, in the order they are written to guest memory below, 12
    // bytes in all.
    struct Chunk {
        std::uint32_t size, rom, destination;
    };
    // One request of a single chunk and one of three with unequal sizes. The destinations lie
    // apart, so a chunk that goes to the wrong place leaves its own range unfilled.
    const std::vector<std::vector<Chunk>> requests = {
        {{0x1000, 0x500000u, 0x80400000u}},
        {{0x800, 0x501000u, 0x80410000u}, {0x1800, 0x502000u, 0x80411000u}, {0x40, 0x504000u, 0x80418000u}}};
    // Results are gathered on the guest thread and compared after the run, on the test's own
    // thread.
    std::vector<std::vector<std::uint32_t>> copied_at_reply;
    std::vector<std::uint32_t> second_replies;
    // Room for four messages, so a wrong reply after each of three chunks would queue up and be
    // seen.
    const std::uint32_t reply = runner_.create_queue(4);
    const std::uint32_t table = runner_.allocate(12 * 8);
    // The server's priority, 10, is above the requester's 5, so it gets to handle a finished chunk
    // before the requester goes on.
    const std::uint32_t server = runner_.create_thread(
        3, 10, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::chunk_dma_thread(rdram, ctx); });
    const std::uint32_t requester =
        runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            namespace req = game::chunk_dma_request;
            for (const std::vector<Chunk>& chunks : requests) {
                for (std::uint32_t i = 0; i < chunks.size(); ++i) {
                    write_u32(rdram, table + 12 * i, chunks[i].size);
                    write_u32(rdram, table + 12 * i + 4, chunks[i].rom);
                    write_u32(rdram, table + 12 * i + 8, chunks[i].destination);
                }
                const std::uint32_t request = game::g_chunk_dma_request.address;
                write_u32(rdram, request + req::kTable, table);
                runtime::write_u16(rdram, request + req::kChunkCount, static_cast<std::uint16_t>(chunks.size()));
                // Both requests use the same record, so the index has to go back to 0 before the
                // second one starts.
                runtime::write_u16(rdram, request + req::kNextChunk, 0);
                write_u32(rdram, request + req::kReplyQueue, reply);
                write_u8(rdram, request + req::kBusy, 1);
                // This sets the first chunk going. The table and the request must be complete by
                // then, as they are read from guest memory.
                GuestCall(rdram, ctx).call(game::chunk_dma_start_next);
                receive(rdram, ctx, reply);
                // The first entry is the busy flag, followed by 1 for each chunk that arrived
                // whole. Three good chunks therefore give {0, 1, 1, 1}.
                std::vector<std::uint32_t> state = {runtime::mem_u8(rdram, request + req::kBusy)};
                for (const Chunk& chunk : chunks) {
                    state.push_back(read_bytes(rdram, chunk.destination, chunk.size) ==
                                    std::vector<std::uint8_t>(bytes.begin() + (chunk.rom - 0x500000u),
                                                              bytes.begin() + (chunk.rom - 0x500000u + chunk.size)));
                }
                copied_at_reply.push_back(state);
                // Does not block: 0xFFFFFFFF here shows that the queue is empty, so the request
                // had one reply and not one per chunk.
                second_replies.push_back(receive(rdram, ctx, reply, false));
            }
            runner_.finish_and_park(rdram);
        });
    ASSERT_TRUE(runner_.run({server, requester}));
    EXPECT_EQ(copied_at_reply, (std::vector<std::vector<std::uint32_t>>{{0, 1}, {0, 1, 1, 1}}))
        << "busy cleared, every chunk in place when the reply came";
    EXPECT_EQ(second_replies, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu})) << "exactly one reply";
}

// --- Rumble ---

struct RumbleLog {
    // The motor callback runs on a guest thread while the log belongs to the test, so both sides
    // take this lock.
    std::mutex mutex;
    std::vector<std::pair<int, bool>> switches;
};
// The input callbacks are plain function pointers and cannot carry a fixture with them, so the
// current log is reached through this global.
RumbleLog* g_rumble_log = nullptr;

// Channel 0 alone gets a nonzero answer; the other channels report nothing plugged in.
std::uint64_t rumble_pak_on_port_0(int channel) { return channel == 0 ? (1ull << 32 | 1u) : 0; }
void record_rumble(int channel, bool on) {
    std::lock_guard lock(g_rumble_log->mutex);
    g_rumble_log->switches.emplace_back(channel, on);
}

// What one port does per pass, on host values.
struct RumbleModel {
    std::int32_t phase = 0, level = 0;
    bool running = false;
    std::uint16_t patterns[10] = {};
    // Returns the switch made, if any.
    std::optional<bool> pass(std::int32_t request, bool enabled) {
        // Runs 0 to 9 and back to 0. It moves before it is used, so the first pass from 0 tests
        // pattern bit 1.
        phase = phase + 1 >= 10 ? 0 : phase + 1;
        const std::int32_t target = std::min(request, 40);
        // A level rises to its target at once but falls by one a pass: after 40, a request of 0
        // gives 39, then 38.
        level = target < level ? level - 1 : target;
        // From level 10 up the motor runs without a break, and testing that first also keeps the
        // index inside the ten patterns. Below it, the bit of the current phase decides: at level
        // 3, 0x111 runs the motor in phases 0, 4 and 8.
        const bool wanted = enabled && level > 0 && (level >= 10 || ((patterns[level] >> phase) & 1) != 0);
        // Phase and level have already moved on by now, even with rumble disabled; only a change
        // of the motor counts as a switch.
        if (wanted == running) return std::nullopt;
        running = wanted;
        return wanted;
    }
};

class Rumble : public ThreadWorld {
protected:
    Rumble() {
        g_rumble_log = &log_;
        guestos::set_input_callbacks({nullptr, nullptr, record_rumble, rumble_pak_on_port_0});
        std::uint8_t* rdram = runner_.rdram();
        // One ten-bit pattern per level, with more bits set as the level rises: 0x155 runs the
        // motor in five phases of ten, 0x3FF in all ten. The guest and the model get the same
        // table.
        const std::uint16_t patterns[10] = {0, 0x001, 0x011, 0x111, 0x155, 0x1B5, 0x1DB, 0x1EF, 0x1FF, 0x3FF};
        for (std::uint32_t level = 0; level < 10; ++level) {
            runtime::write_u16(rdram, game::g_rumble_patterns.address + 2 * level, patterns[level]);
            model_.patterns[level] = patterns[level];
        }
        write_u8(rdram, game::g_rumble_enabled.address, 1);
        write_u8(rdram, port(0) + game::port_field::kRumblePak, 1);
        // Port 1 has no rumble pak but gets values that a pass would change: phase 7 would become
        // 8 and level 3 would jump to 9. Finding them untouched shows that the port was skipped.
        write_u8(rdram, port(1) + game::port_field::kRumblePak, 0);
        runtime::write_u16(rdram, port(1) + game::port_field::kRumblePhase, 7);
        write_u8(rdram, port(1) + game::port_field::kRumbleLevel, 3);
        write_u8(rdram, port(1) + game::port_field::kRumbleRequest, 9);
    }
    ~Rumble() override { g_rumble_log = nullptr; }
    // The pak port records lie one after the other, so port p starts p record sizes after the
    // first.
    static std::uint32_t port(std::uint32_t p) { return game::g_pak_ports.address + game::kPakPortRecordSize * p; }

    RumbleLog log_;
    RumbleModel model_;
};

// Plays 62 retraces and compares the guest with the model after each one, then checks the motor
// switches and the number of motor initialisations.
TEST_F(Rumble, LevelsStepDownAndMotorsFollowThePatternsRetraceByRetrace) {
    struct Frame {
        std::int32_t request;
        bool enabled;
    };
    std::vector<Frame> frames;
    frames.push_back({50, true});  // treated as 40: continuous
    frames.push_back({50, true});
    // The fortieth of these reaches level 0, and two more show that it stays there.
    for (int i = 0; i < 42; ++i) frames.push_back({0, true});  // 39 down by one a retrace to 0: stopped
    frames.push_back({12, true});                              // up at once
    // Here the patterns show: level 9 falls on phase 8 and runs, level 8 on phase 9 and stops, as
    // 0x1FF lacks that bit, and level 7 on phase 0 and runs again.
    for (int i = 0; i < 14; ++i) frames.push_back({0, true});  // 11, 10, then by pattern, to 0
    frames.push_back({40, true});
    frames.push_back({40, false});  // disabled: one initialisation and the stop call
    frames.push_back({40, false});

    std::vector<std::string> mismatches;
    std::vector<std::pair<int, bool>> expected_switches;
    const std::uint32_t rumble = runner_.create_thread(
        2, 6, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::rumble_thread(rdram, ctx); });
    // Takes the place of the motor initialisation entry, counts the call and passes it on to the
    // runtime, so the pak still gets initialised.
    test_support::FakeGuestFunction init_counter(game::os::kMotorInit);
    int inits = 0;
    init_counter.on_call([&inits](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        ++inits;
        guestos::osMotorInit(rdram, ctx);
    });
    std::vector<int> inits_per_frame;
    std::int32_t phase_after_pre_nmi = 0;
    // The driver has priority 5 and the rumble thread 6, so when a send returns the rumble thread
    // has finished its pass and its record can be read.
    const std::uint32_t driver = runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        GuestCall(rdram, ctx).u32(kSc).u32(0x800344E0u).s32(12).u32(0).u32(1).call(game::sched_create);
        start(rdram, ctx, rumble);
        for (const Frame& frame : frames) {
            // Request and switch are written before the retrace, as the pass that it triggers
            // reads them.
            write_u8(rdram, port(0) + game::port_field::kRumbleRequest, static_cast<std::uint8_t>(frame.request));
            write_u8(rdram, game::g_rumble_enabled.address, frame.enabled ? 1 : 0);
            const int before = inits;
            send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
            inits_per_frame.push_back(inits - before);
            // The condition asks whether a switch was made, not which way: a stop holds false and
            // is still recorded.
            if (const std::optional<bool> change = model_.pass(frame.request, frame.enabled)) {
                expected_switches.emplace_back(0, *change);
            }
            const std::int32_t phase = mem_s16(rdram, port(0) + game::port_field::kRumblePhase);
            const std::int32_t level = mem_s8(rdram, port(0) + game::port_field::kRumbleLevel);
            const bool running = mem_s8(rdram, port(0) + game::port_field::kMotorOn) != 0;
            if (phase != model_.phase || level != model_.level || running != model_.running) {
                // The count already includes the current frame, so the numbers in the messages
                // start at 1.
                mismatches.push_back("frame " + std::to_string(inits_per_frame.size()) + ": phase " +
                                     std::to_string(phase) + " level " + std::to_string(level));
            }
        }
        // A pre-NMI message runs one ordinary pass.
        const std::int32_t phase_before = mem_s16(rdram, port(0) + game::port_field::kRumblePhase);
        send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedPreNmi);
        phase_after_pre_nmi = mem_s16(rdram, port(0) + game::port_field::kRumblePhase) - phase_before;
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({driver}));
    // The message is evaluated only when the expectation fails, and then the list has a first
    // entry.
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    {
        std::lock_guard lock(log_.mutex);
        EXPECT_EQ(log_.switches, expected_switches);
    }
    // The frames give twelve switches; the bound makes sure that the two lists did not agree by
    // being nearly empty.
    EXPECT_GT(expected_switches.size(), 6u);
    // A pass adds 1 to the phase, or takes it from 9 to 0, which is a difference of -9.
    EXPECT_TRUE(phase_after_pre_nmi == 1 || phase_after_pre_nmi == -9) << phase_after_pre_nmi;
    EXPECT_EQ(inits_per_frame.front(), 1) << "the first switch finds the pak uninitialised, initialises it and retries";
    // The second entry from the end is the first disabled frame, where the motor is still running
    // from the frame before.
    EXPECT_EQ(inits_per_frame[frames.size() - 2], 1) << "disabling a running motor initialises it before the stop";
    EXPECT_EQ(inits_per_frame.back(), 0) << "a stopped motor is left alone";
    std::uint8_t* rdram = runner_.rdram();
    EXPECT_EQ(mem_s16(rdram, port(1) + game::port_field::kRumblePhase), 7) << "a port without a rumble pak is skipped";
    EXPECT_EQ(mem_s8(rdram, port(1) + game::port_field::kRumbleLevel), 3);
}

// --- Retrace callback ---

class RetraceCallback : public ThreadWorld {
protected:
    static constexpr std::uint32_t kCallback = 0x80F20000u;
    RetraceCallback() : callback_(kCallback), halt_(game::routine::sound_engine_set_halt_flag) {
        // Fixes the clock step at a sixtieth of a second, on which the expected clock values rest.
        runtime::write_f32(runner_.rdram(), game::g_seconds_per_tick.address, 1.0f / 60.0f);
        callback_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            callback_arguments_.push_back(runtime::arg_u32(rdram, ctx, 0));
            runner_.record("callback");
        });
        halt_.on_call([this](std::uint8_t*, runtime::GuestCpuContext*) { runner_.record("halt"); });
    }

    test_support::FakeGuestFunction callback_;
    test_support::FakeGuestFunction halt_;
    std::vector<std::uint32_t> callback_arguments_;
};

TEST_F(RetraceCallback, RunsTheCallbackAfterTheRspAndKeepsTheWrappingClock) {
    constexpr std::uint32_t kAudioTask = 0x80450000u;
    const std::uint32_t rsp_done = runner_.create_queue(2);
    std::vector<float> clocks;
    const std::uint32_t callbacks = runner_.create_thread(
        9, 9, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::retrace_callback_thread(rdram, ctx); });
    // Stands for the task thread: frees the RSP when its completion arrives.
    const std::uint32_t rsp = runner_.create_thread(15, 11, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        for (;;) {
            receive(rdram, ctx, rsp_done);
            runner_.record("rsp free");
            write_u32(rdram, kSc + game::kSchedRunningRsp, 0);
        }
    });
    const std::uint32_t driver = runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        GuestCall(rdram, ctx).u32(kSc).u32(0x800344E0u).s32(12).u32(0).u32(1).call(game::sched_create);
        start(rdram, ctx, rsp);
        start(rdram, ctx, callbacks);
        // Sends one retrace through the scheduler and notes the clock afterwards, so clocks holds
        // one entry per retrace in order.
        auto retrace = [&] {
            send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedRetrace);
            clocks.push_back(mem_f32(rdram, game::g_game_clock.address));
        };
        retrace();  // no callback installed: only the clock
        write_u32(rdram, game::g_retrace_callback.address, kCallback);
        retrace();
        // A sixtieth more gives about 14400.007, just past the limit, so the clock should come out
        // near 0.007.
        runtime::write_f32(rdram, game::g_game_clock.address, 14399.99f);
        retrace();
        // The last audio task still on the RSP: the callback waits for it.
        write_u32(rdram, game::g_audio_task_current.address, kAudioTask);
        // The callback thread has to wait when the task on the RSP is the current audio task, so
        // both fields get the same address.
        write_u32(rdram, kSc + game::kSchedRunningRsp, kAudioTask);
        runner_.record("retrace while the audio task runs");
        retrace();
        send(rdram, ctx, kSc + game::kSchedInterruptQueue, game::kSchedPreNmi);
        clocks.push_back(mem_f32(rdram, game::g_game_clock.address));
        runner_.finish_and_park(rdram);
    });
    // A host thread delivers the completion, as the RSP hardware would, from outside the guest
    // threads.
    std::thread completer([&] {
        // Once the waiting thread has started to wait, the completion arrives.
        wait_for_trace_entry(runner_, "retrace while the audio task runs");
        // The trace entry is written before the retrace is sent; the pause gives the callback
        // thread time to reach its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        guestos::enqueue_external_message(rsp_done, 1, false, false);
    });
    const bool finished = runner_.run({driver});
    // Joined before the assertion, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable ends the program.
    completer.join();
    ASSERT_TRUE(finished);
    // Two callbacks for the second and third retraces, none for the first. "rsp free" must come
    // before the third callback, which shows that it waited, and the halt from the pre-NMI message
    // comes last.
    EXPECT_EQ(runner_.trace(), (std::vector<std::string>{"callback", "callback", "retrace while the audio task runs",
                                                         "rsp free", "callback", "halt"}));
    EXPECT_EQ(callback_arguments_, std::vector<std::uint32_t>(3, kCallback)) << "a0 holds the routine's own address";
    ASSERT_EQ(clocks.size(), 5u);
    EXPECT_FLOAT_EQ(clocks[0], 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(clocks[1], 2.0f / 60.0f);
    EXPECT_GT(clocks[2], 0.0f);
    EXPECT_LT(clocks[2], 0.01f) << "wrapped, never 14400 or above";
    // Entry 3 is the retrace that had to wait, entry 4 the reading after pre-NMI.
    EXPECT_EQ(clocks[4], clocks[3]) << "pre-NMI halts the sound engine without advancing the clock";
}

// --- Controller I/O lock ---

TEST_F(ThreadWorld, TheControllerIoLockHoldsOffAnotherThread) {
    const std::uint32_t gate = runner_.create_queue(1);
    // Priority 8 against the holder's 5: once started, the waiter runs until the lock stops it. It
    // is left out of run() because the holder must have the lock first.
    const std::uint32_t waiter = runner_.create_thread(30, 8, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runner_.record("waiter wants the lock");
        GuestCall(rdram, ctx).call(game::controller_io_lock);
        runner_.record("waiter has the lock");
        GuestCall(rdram, ctx).call(game::controller_io_unlock);
        runner_.park(rdram);
    });
    const std::uint32_t holder = runner_.create_thread(20, 5, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        GuestCall(rdram, ctx).call(game::controller_io_lock);
        runner_.record("holder has the lock");
        // Returns to the holder only when the waiter blocks, so "waiter wants the lock" is
        // recorded before the next line.
        start(rdram, ctx, waiter);
        runner_.record("holder gives it back");
        // Giving the lock back wakes the waiter, which outranks the holder and runs before this
        // call returns. That puts "waiter has the lock" ahead of "holder done".
        GuestCall(rdram, ctx).call(game::controller_io_unlock);
        runner_.record("holder done");
        (void)gate;
        runner_.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner_.run({holder}));
    EXPECT_EQ(runner_.trace(),
              (std::vector<std::string>{"holder has the lock", "waiter wants the lock", "holder gives it back",
                                        "waiter has the lock", "holder done"}));
    EXPECT_EQ(runtime::mem_u8(runner_.rdram(), game::g_controller_io_lock_created.address), 1);
}

}  // namespace
}  // namespace core_services_test
