// The sound layer's per-retrace update with 80 sounds waiting for voices, 64 of them
// positional with moving emitters heard by 5 listeners: every emitter is mixed and posts its
// parameters, every sound is ranked, and the best get start-voice commands. After each update
// the posted commands are taken off the queue and their records freed, the least a server
// does with them. The reference is the retrace itself: a loop that burns one core for one
// retrace (1/60 s), so reference time / update time is how many times faster than real time
// one core runs the update (goal: at least 100).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

#include "bench/support/ratio_report.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_positional.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/sound_sequences.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/game_start.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace si = game::sound_instance;
namespace se = game::sound_emitter;
namespace sl = game::sound_listener;

// Sounds 0 to 63 get an emitter of the same number in lay_out and the remaining 16 have none, so
// kEmitters must not exceed kInstances.
constexpr std::uint32_t kInstances = 80;
constexpr std::uint32_t kEmitters = 64;
constexpr std::uint32_t kListeners = 5;
// The handle mask built from this is (1 << 7) - 1 = 127, enough for table indices 0 to 79. A shift
// of 6 would stop at 63, so raising kInstances past 128 means raising this too.
constexpr std::uint32_t kShift = 7;
constexpr double kRetraceSeconds = 1.0 / 60.0;

// The tables sit at fixed offsets in guest scratch memory, and a count may grow only while its
// table still fits before the next one. The instance table has 0x2000 bytes, which is 102 for each
// of 80 records; the emitter table has 0x1000, which is 64 for each of 64.
constexpr std::uint32_t kBase = core_services_test::kScratch;
constexpr std::uint32_t kInstanceTable = kBase;
constexpr std::uint32_t kTreeNodes = kBase + 0x2000;
constexpr std::uint32_t kEmitterTable = kBase + 0x3000;
constexpr std::uint32_t kListenerTable = kBase + 0x4000;
constexpr std::uint32_t kQueueBuffer = kBase + 0x5000;
constexpr std::uint32_t kReceived = kBase + 0x5800;

// A guest machine whose memory holds a hand-built sound layer. The constructor fills the tables
// and runs one update, after which each call of update() is one retrace: move the emitters, run
// the game's routine, empty its queue.
class Scene {
public:
    Scene() {
        // Registration and the constants come before the first update, because that update already
        // calls into the game through the machine.
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        write_u32(rdram(), runtime::kBootMemorySizeWord, core_services_test::kReportedRam);
        core_services_test::write_game_constants(rdram());
        lay_out();
        update();  // the first update posts every value; from here on only moves do
    }

    void update() {
        // Every emitter moves a little each retrace, so each posts new values.
        const float step = (retraces_++ % 2 == 0) ? 0.25f : -0.25f;
        // The step alternates between +0.25 and -0.25, so an emitter swings about its starting
        // place instead of drifting away, however many iterations are run. Offset 8 is the third
        // float of the position, its z.
        for (std::uint32_t e = 0; e < kEmitters; ++e) {
            const std::uint32_t z = emitter(e) + se::kPosition + 8;
            write_f32(rdram(), z, mem_f32(rdram(), z) + step);
        }
        machine_.call().call(game::sound_retrace_update);
        // Serving is part of the measured time. It has to follow each update, since the queue and
        // the record pool are of fixed size and would fill up over the retraces.
        serve();
    }
    // Covers the latest update only, because serve() starts its count from zero each time.
    std::uint32_t posted() const { return posted_; }
    std::uint8_t* rdram() { return machine_.rdram(); }

private:
    // These are guest addresses, to be used through rdram() and not as host pointers.
    static std::uint32_t emitter(std::uint32_t e) { return kEmitterTable + se::kSize * e; }
    static std::uint32_t listener(std::uint32_t l) { return kListenerTable + sl::kSize * l; }

    void reset_list(std::uint32_t list) {
        // The fill comes first, as it would otherwise wipe the flag set on the next line.
        runtime::fill_guest(rdram(), list, 0, game::guest_list::kSize);
        write_u8(rdram(), list + game::guest_list::kDoubly, 1);
    }

    // Builds the state in dependency order: empty lists, the globals that point at the tables, the
    // queues, and then the records that go on those lists. The sequence lists stay empty, so no
    // sequence takes part in the measurement.
    void lay_out() {
        // A fixed seed gives the same scene on each run. The draws come from one stream, so adding
        // or moving one changes the values drawn after it.
        std::mt19937 random(146);
        std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (std::uint32_t list :
             {game::g_sound_free_list.address, game::g_sound_active_list.address, game::g_sound_voiced_list.address,
              game::g_sound_emitter_free_list.address, game::g_sound_emitter_list.address,
              game::g_sound_listener_free_list.address, game::g_sound_listener_list.address,
              game::g_sound_sequence_free_list.address, game::g_sound_sequence_list.address}) {
            reset_list(list);
        }
        write_u32(rdram(), game::g_sound_instances.address, kInstanceTable);
        write_u32(rdram(), game::g_sound_instance_count.address, kInstances);
        write_u32(rdram(), game::g_sound_handle_shift.address, kShift);
        write_u32(rdram(), game::g_sound_handle_mask.address, (1u << kShift) - 1);
        write_u32(rdram(), game::g_sound_handle_serial.address, 1);
        write_u32(rdram(), game::g_sound_emitters.address, kEmitterTable);
        write_u32(rdram(), game::g_sound_emitter_count.address, kEmitters);
        write_u32(rdram(), game::g_sound_listeners.address, kListenerTable);
        write_u32(rdram(), game::g_sound_listener_count.address, kListeners);
        write_u32(rdram(), game::g_sound_tree.address + game::sound_tree::kComparator, 0x8009539Cu);
        write_u32(rdram(), game::g_sound_tree_nodes.address, kTreeNodes);
        write_u32(rdram(), game::g_sound_voice_limit.address, 16);
        write_f32(rdram(), game::kSoundStartThreshold, 0.1f);
        write_f32(rdram(), game::kSoundSilentTimeout, 3.0f);
        write_f32(rdram(), game::g_game_clock.address, 100.0f);
        write_u8(rdram(), game::g_sound_channels_ready.address, 0);
        // The lock is a queue with a single slot, and the message sent into it right away leaves
        // it open: whoever takes the lock receives that message. Left empty, a blocking receive
        // would wait.
        guestos::create_message_queue(rdram(), game::g_sound_lock.address, game::g_sound_lock_message.address, 1);
        guestos::send_message(rdram(), game::g_sound_lock.address, 0, guestos::kMessageNoBlock);
        // Messages are four-byte record addresses, so the 0x800 bytes between kQueueBuffer and
        // kReceived have room for 512 of them; the command count must stay within that.
        guestos::create_message_queue(rdram(), game::g_sound_cmd_queue.address, kQueueBuffer,
                                      static_cast<std::int32_t>(game::kSoundCommandCount));
        // Zeroing the pool also clears the in-use byte of its records, the same value serve()
        // writes to free one.
        runtime::fill_guest(rdram(), game::g_sound_cmd_pool.address, 0, game::g_sound_cmd_pool.width);

        for (std::uint32_t l = 0; l < kListeners; ++l) {
            const std::uint32_t at = listener(l);
            runtime::fill_guest(rdram(), at, 0, sl::kSize);
            // 1.2566 is a fifth of a full turn in radians, so the five listeners face evenly
            // spread directions: 0, 72, 144, 216 and 288 degrees. Sine and cosine give a facing of
            // length one, at right angles to the up vector. Another listener count needs another
            // angle.
            const float angle = 1.2566f * static_cast<float>(l);
            // Braced initialisers are evaluated from left to right, so x is drawn before z on any
            // compiler.
            const float position[3] = {spread(random), 0.0f, spread(random)};
            const float facing[3] = {std::sin(angle), 0.0f, std::cos(angle)};
            const float up[3] = {0.0f, 1.0f, 0.0f};
            for (std::uint32_t k = 0; k < 3; ++k) {
                write_f32(rdram(), at + sl::kPosition + 4 * k, position[k]);
                write_f32(rdram(), at + sl::kAxisA + 4 * k, facing[k]);
                write_f32(rdram(), at + sl::kAxisB + 4 * k, up[k]);
            }
            write_u8(rdram(), at + sl::kInUse, 1);
            game::guest_list_insert(rdram(), game::g_sound_listener_list.address, at, 0);
        }
        for (std::uint32_t i = 0; i < kInstances; ++i) {
            const std::uint32_t record = kInstanceTable + si::kSize * i;
            runtime::fill_guest(rdram(), record, 0, si::kSize);
            // The handle starts out as the record's own table index. The list field on the next
            // line has to name the list the record is then inserted into.
            write_u32(rdram(), record + si::kHandle, i);
            write_u32(rdram(), record + si::kList, game::g_sound_free_list.address);
            game::guest_list_insert(rdram(), game::g_sound_free_list.address, record, 0);
        }
        // Runs after the whole free list is built and takes as many records as were put there. The
        // i-th record taken need not be the i-th in the table, so the code below works from the
        // returned address.
        for (std::uint32_t i = 0; i < kInstances; ++i) {
            const std::uint32_t record = game::take_sound_instance(rdram());
            write_u32(rdram(), record + si::kState, game::kSoundWaiting);
            write_u8(rdram(), record + si::kPersistent, 1);
            // Priorities run from 0 to 6, so each is shared by 11 or 12 sounds and the ranking
            // meets many ties. The volumes drawn next lie between 0.2 and 1.0.
            write_u8(rdram(), record + si::kPriorityBase, static_cast<std::uint8_t>(i % 7));
            write_f32(rdram(), record + si::kVolume, 0.2f + 0.8f * unit(random));
            write_u32(rdram(), record + si::kSound, 100 + i);
            // Sounds 64 to 79 stop here: they wait for voices like the others but are tied to no
            // emitter.
            if (i >= kEmitters) continue;
            const std::uint32_t e = emitter(i);
            runtime::fill_guest(rdram(), e, 0, se::kSize);
            for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), e + se::kPosition + 4 * k, spread(random));
            // Listeners lie at height 0 and emitters anywhere in a cube of side 600, so a pair can
            // be almost 900 apart (600, 300 and 600 along the axes). With a range of 400, near and
            // far pairs both occur.
            write_f32(rdram(), e + se::kRange, 400.0f);
            write_f32(rdram(), e + se::kNearGain, 1.0f);
            write_f32(rdram(), e + se::kFarGain, 0.1f);
            write_f32(rdram(), e + se::kPitch, 1.0f);
            // Sound and emitter refer to each other: the emitter keeps the sound's handle, and the
            // sound's source field keeps the emitter's address. The handle is read back from the
            // record after it was taken, not worked out from i.
            write_u32(rdram(), e + se::kHandle, mem_u32(rdram(), record + si::kHandle));
            write_u8(rdram(), e + se::kOnList, 1);
            game::guest_list_insert(rdram(), game::g_sound_emitter_list.address, e, 0);
            write_u32(rdram(), record + si::kKind, 1);
            write_u32(rdram(), record + si::kSource, e);
        }
        // Set last, when the tables, lists and queues are complete.
        write_u8(rdram(), game::g_sound_layer_ready.address, 1);
    }

    // Takes every posted command off the queue and frees it, as the server would after
    // handling it.
    void serve() {
        posted_ = 0;
        while (guestos::receive_message(rdram(), game::g_sound_cmd_queue.address, kReceived,
                                        guestos::kMessageNoBlock) == 0) {
            // The message is the guest address of a command record, not the command itself.
            const std::uint32_t command = mem_u32(rdram(), kReceived);
            const std::uint8_t number = runtime::mem_u8(rdram(), command + game::kSoundCommandNumber);
            // A set-parameters command names its sound in a field of its own; any other command is
            // taken to carry it as its argument. If the update starts posting a command whose
            // argument is something else, it needs a case here, or the pending byte is written to
            // a wrong address.
            const std::uint32_t instance =
                mem_u32(rdram(), command + (number == game::kSoundCmdSetParams ? game::kSoundCommandInstance
                                                                               : game::kSoundCommandArgument));
            write_u8(rdram(), instance + si::kPending, 0);
            write_u8(rdram(), command + game::kSoundCommandInUse, 0);
            ++posted_;
        }
    }

    test_support::GuestMachine machine_;
    std::uint64_t retraces_ = 0;
    std::uint32_t posted_ = 0;
};

// Built on first use and shared by later calls, since the library may call the benchmark function
// several times while it looks for an iteration count. The set-up falls outside the timed loop.
Scene& scene() {
    static Scene s;
    return s;
}

// The check after the loop looks at the last update. The 64 emitters' parameter commands alone do
// not pass it: at least one more command, 65 in total, is needed.
void BM_SoundRetraceUpdate(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.update();
        benchmark::DoNotOptimize(s.rdram());
    }
    // Every emitter posts, and the best ranks ask for voices.
    if (s.posted() <= kEmitters) state.SkipWithError("the update posted too little");
    state.counters["posted"] = static_cast<double>(s.posted());
}
BENCHMARK(BM_SoundRetraceUpdate)->Unit(benchmark::kMicrosecond);

// As long on one core as one retrace lasts.
void BM_RetraceOnOneCore(benchmark::State& state) {
    // The cast rounds down: with a million clock ticks per second, 16666.67 becomes 16666.
    const auto ticks = static_cast<std::clock_t>(kRetraceSeconds * CLOCKS_PER_SEC);
    for (auto _ : state) {
        // std::clock counts the processor time of the process, so time spent waiting for a core
        // does not shorten the work. The loop has to spin, as sleeping would hardly advance this
        // clock.
        const std::clock_t end = std::clock() + ticks;
        while (std::clock() < end) {}
    }
}
// Twelve iterations of 16.7 ms fill the 0.2 s, which is enough for a loop of fixed length.
BENCHMARK(BM_RetraceOnOneCore)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// The update must run at least 100 times faster than the retrace it serves, on one core.
bench_support::RatioReport update_report() {
    // The two names must equal the registered benchmark names, or the collector finds no rows. The
    // goal applies to ours / reference, where smaller is better: 0.01 of a retrace is about 167
    // us.
    bench_support::RatioReport report;
    report.label = "sound retrace update, 80 sounds, 64 emitters, 5 listeners / one retrace on one core";
    report.ours = "BM_SoundRetraceUpdate";
    report.reference = "BM_RetraceOnOneCore";
    report.goal = 1.0 / 100.0;
    return report;
}

// Also prints the ratio the other way round, as a multiple of real time.
class RetraceUpdateReporter : public bench_support::RatioReporter {
public:
    using RatioReporter::RatioReporter;
    void Finalize() override {
        RatioReporter::Finalize();
        const bench_support::Comparison c = collector().compare(update_report());
        // Either side is missing when a filter left its benchmark out or it ended in an error, and
        // then the line is not printed. The medians are in seconds: an update of 100 us against
        // 16667 us prints as 167x.
        if (!c.ours.median || !c.reference.median || *c.ours.median <= 0) return;
        std::printf("retrace update: %.1f us per retrace, %.0fx real time (goal 100x)\n", *c.ours.median * 1e6,
                    *c.reference.median / *c.ours.median);
    }
};

}  // namespace

// Takes the same steps as run_with_ratios, but with the reporter above. A missed goal shows in the
// printed verdict and not in the exit status, which is 1 for unknown arguments.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RetraceUpdateReporter reporter({update_report()});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
