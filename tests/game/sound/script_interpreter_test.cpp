// Instance scripts tick by tick on real instances and the real script registry: waits in
// musical ticks and milliseconds, catching up without drift, loops, call and return, the
// release section on a stop request, value arithmetic, the bound of 32 commands a tick, and
// the children a script starts for notes (op 8) and stops again by their key (op 9).
// The engine tick's length and the tempo are written by the test; expectations are worked out
// from the clock's definition (1/256 ms units) rather than from the interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/instance_start.h"
#include "game/sound/instance_tick.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_registries.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace sound_test {
namespace {

namespace script = test_support::script;
using game::SoundEngineInstance;
using runtime::mem_s16;
using runtime::mem_u32;
using test_support::ScriptCommandBytes;
using test_support::shared_variable;

// A tick of 384 samples at 22050 Hz, in 1/256 ms.
constexpr std::uint32_t kTickStep = 4456;
// 120 beats a minute: a beat is 384 musical ticks.
constexpr std::uint32_t kTempo120 = 120 * 0x3000 / 240;
constexpr std::uint32_t kMasterTempoSlot = 8;

class ScriptRun : public ::testing::Test {
protected:
    ScriptRun() {
        machine_.start_engine(8);
        runtime::write_u32(rdram(), game::g_sound_tick_step.address, kTickStep);
        runtime::write_u32(rdram(), game::g_sound_tempo_table.address + 4 * kMasterTempoSlot, kTempo120);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Registers `commands` as script `id`, followed by 8 zero bytes (an end); returns its address.
    std::uint32_t add_script(std::uint16_t id, const std::vector<ScriptCommandBytes>& commands) {
        test_support::GuestImage image(machine_.allocate(8 * static_cast<std::uint32_t>(commands.size()) + 8));
        const std::uint32_t at = test_support::write_script(image, commands);
        image.write_to(rdram());
        machine_.call().u32(id).u32(at).u32(0).call(game::sound_registry0_add);
        return at;
    }

    // Starts script `id` with a handle of its own; returns the handle.
    std::uint32_t start_with_handle(std::uint16_t id) {
        game::InstanceStart s;
        s.word = (static_cast<std::uint32_t>(id) << 16) | 0xFFu;
        s.note = 60;
        s.handle_mode = 1;
        return game::start_instance(rdram(), &machine_.ctx(), s);
    }
    std::uint32_t alive(std::uint32_t handle) {
        return machine_.call().u32(handle).call(game::sound_engine_handle_alive);
    }
    std::uint32_t stop(std::uint32_t handle) {
        return machine_.call().u32(handle).call(game::sound_engine_handle_stop);
    }

    // Starts script `id` on a master-block instance; returns the instance record.
    std::uint32_t start(std::uint16_t id, std::uint32_t first_command = 0) {
        game::InstanceStart s;
        s.word = (static_cast<std::uint32_t>(id) << 16) | 0xFFu;
        s.note = 60;
        s.level = 100;
        s.pan = 64;
        s.first_command = first_command;
        const std::uint32_t handle = game::start_instance(rdram(), &machine_.ctx(), s);
        EXPECT_NE(handle, game::kNoHandle);
        return game::instance_of_word(handle);
    }

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) game::tick_instances(rdram(), &machine_.ctx());
    }
    std::int16_t shared(std::uint32_t k) { return mem_s16(rdram(), game::g_sound_script_vars.address + 2 * k); }
    std::uint32_t field(std::uint32_t instance, std::uint32_t offset) { return mem_u32(rdram(), instance + offset); }
    bool running(std::uint32_t instance) { return field(instance, SoundEngineInstance::kScript) != 0; }
    void request_stop(std::uint32_t instance) {
        game::set_instance_flags(rdram(), instance,
                                 game::instance_flags(rdram(), instance) | game::SoundInstanceFlag::kStopRequested);
    }

    SoundMachine machine_;
};

// A wait's command runs at the clock value its tick starts with; the wait ends at the first
// tick whose advanced clock reaches the target, and the command behind it runs in the tick
// after that.
TEST_F(ScriptRun, WaitsInMusicalTicksAndMillisecondsEndAtTheirTargets) {
    struct Case {
        const char* name;
        ScriptCommandBytes wait;
        std::uint32_t units;  // 1/256 ms
    };
    const Case cases[] = {
        {"a beat at 120 bpm", script::wait_ticks(384), 128000},
        {"96 ticks", script::wait_ticks(96), 32000},
        {"500 ms", script::wait_ms(500), 128000},
        {"1 ms, shorter than a tick", script::wait_ms(1), 256},
    };
    std::uint16_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_script(id, {script::shared_set(0, 1), c.wait, script::shared_set(0, 2), script::end()});
        const std::uint32_t instance = start(id++);
        tick();
        EXPECT_EQ(shared(0), 1);
        EXPECT_EQ(field(instance, SoundEngineInstance::kWaitTarget), c.units);
        // The clock is k x step after call k; a wait set in call 1 is first checked in call 2,
        // which ends it when its advanced clock has reached the target.
        const std::uint32_t wake_call = std::max<std::uint32_t>(2, (c.units + kTickStep - 1) / kTickStep);
        int calls = 1;
        while (shared(0) != 2 && calls < 200) {
            tick();
            ++calls;
        }
        EXPECT_EQ(calls, static_cast<int>(wake_call) + 1);
        EXPECT_EQ(field(instance, SoundEngineInstance::kLastWake), c.units) << "the wake is the target itself";
        tick();
        EXPECT_FALSE(running(instance)) << "the end frees the instance";
    }
}

// Musical waits are measured from the last wake, not from the clock: with waits shorter than
// a tick, one tick runs every body whose grid point the clock has passed, and the wakes stay
// on the grid.
TEST_F(ScriptRun, ShortMusicalWaitsCatchUpWithoutDrift) {
    // 12 ticks at 120 bpm: (12 << 16) / 6144 x 1000 >> 5 = 4000 units, under one engine tick.
    constexpr std::uint32_t kGrid = 4000;
    add_script(1, {script::value_add(shared_variable(0), shared_variable(0), 1), script::wait_ticks(12),
                   script::loop(0xFFFF, 0)});
    const std::uint32_t instance = start(1);
    int bodies_in_one_call = 0;
    for (int call = 1; call <= 60; ++call) {
        const std::int16_t before = shared(0);
        tick();
        bodies_in_one_call = std::max(bodies_in_one_call, shared(0) - before);
        const std::uint32_t clock = field(instance, SoundEngineInstance::kClock);
        const std::uint32_t wake = field(instance, SoundEngineInstance::kLastWake);
        const std::uint32_t target = field(instance, SoundEngineInstance::kWaitTarget);
        ASSERT_EQ(wake % kGrid, 0u) << "call " << call;
        if (target != 0) {
            // Every grid point the clock has passed has had its body, and the next is pending.
            ASSERT_EQ(target, wake + kGrid) << "call " << call;
            ASSERT_EQ(static_cast<std::uint32_t>(shared(0)), wake / kGrid + 1) << "call " << call;
        } else {
            // A call that only ended the wait: its body runs in the next call.
            ASSERT_EQ(static_cast<std::uint32_t>(shared(0)), wake / kGrid) << "call " << call;
        }
        // The wake lags the clock by at most the tick that ends a wait and the tick that runs
        // the bodies behind it.
        ASSERT_LT(clock - wake, 2 * kTickStep) << "call " << call;
    }
    EXPECT_GE(bodies_in_one_call, 2) << "a call behind the grid runs several bodies";
}

TEST_F(ScriptRun, LoopsRunTheirBodyCountPlusOneTimes) {
    struct Case {
        std::uint16_t count;
        std::int16_t bodies;
    };
    std::uint16_t id = 10;
    for (const Case& c : {Case{2, 3}, Case{0, 1}, Case{1, 2}, Case{7, 8}}) {
        SCOPED_TRACE(c.count);
        runtime::write_u16(rdram(), game::g_sound_script_vars.address, 0);
        add_script(id, {script::value_add(shared_variable(0), shared_variable(0), 1), script::loop(c.count, 0),
                        script::end()});
        const std::uint32_t instance = start(id++);
        tick(2);
        EXPECT_EQ(shared(0), c.bodies);
        EXPECT_FALSE(running(instance));
        EXPECT_EQ(runtime::mem_u16(rdram(), instance + SoundEngineInstance::kLoopCounter), 0u)
            << "the counter is left at 0 for the next encounter";
    }
}

// An endless loop without a wait runs 32 commands a tick (16 bodies of two commands) and no
// more; with the stop option it ends at the first pass after a stop request.
TEST_F(ScriptRun, AnEndlessLoopRuns32CommandsATickUntilAStopRequest) {
    add_script(1, {script::value_add(shared_variable(0), shared_variable(0), 1), script::loop(0xFFFF, 0, true),
                   script::shared_set(1, 9), script::end()});
    const std::uint32_t instance = start(1);
    for (int call = 1; call <= 5; ++call) {
        tick();
        ASSERT_EQ(shared(0), 16 * call);
        ASSERT_TRUE(running(instance));
    }
    request_stop(instance);
    tick();
    EXPECT_EQ(shared(0), 16 * 5 + 1) << "one more body, then the loop gives up";
    EXPECT_EQ(shared(1), 9);
    EXPECT_FALSE(running(instance));
}

TEST_F(ScriptRun, TheThirtyThirdCommandOfATickRunsFirstInTheNext) {
    std::vector<ScriptCommandBytes> commands(40, script::value_add(shared_variable(0), shared_variable(0), 1));
    commands.push_back(script::end());
    add_script(1, commands);
    const std::uint32_t instance = start(1);
    tick();
    EXPECT_EQ(shared(0), 32);
    tick();
    EXPECT_EQ(shared(0), 40);
    EXPECT_FALSE(running(instance));
}

// A script that jumps to itself forever yields after 32 commands each tick.
TEST_F(ScriptRun, ASelfJumpingScriptDoesNotHang) {
    add_script(1, {script::value_branch(false, shared_variable(2), shared_variable(2), false, 0)});
    const std::uint32_t instance = start(1);
    tick(100);
    EXPECT_TRUE(running(instance));
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_sound_script_count.address), 33u);
}

// Op 1 after op 6 comes back behind the op 6; a second call before the return overwrites the
// one saved level; a return without a saved level, and a call of an unknown script, end the
// instance.
TEST_F(ScriptRun, CallAndReturnKeepOneLevel) {
    add_script(2, {script::value_add(shared_variable(0), shared_variable(0), 10), script::ret()});
    add_script(3, {script::value_add(shared_variable(0), shared_variable(0), 100), script::call(2, 0)});
    add_script(
        1, {script::call(2, 0), script::value_add(shared_variable(0), shared_variable(0), 1), script::call(3, 0),
            script::value_add(shared_variable(0), shared_variable(0), 1000), script::shared_set(1, 1), script::end()});
    const std::uint32_t instance = start(1);
    tick();
    // 10, +1, then 100 and the inner call's 10; its return goes behind the inner call, to the
    // zero bytes after script 3, which end the instance: the outer level was overwritten.
    EXPECT_EQ(shared(0), 10 + 1 + 100 + 10);
    EXPECT_EQ(shared(1), 0);
    EXPECT_FALSE(running(instance));

    runtime::write_u16(rdram(), game::g_sound_script_vars.address, 0);
    add_script(4, {script::ret(), script::shared_set(0, 5), script::end()});
    const std::uint32_t lone = start(4);
    tick();
    EXPECT_FALSE(running(lone)) << "a return without a call ends the instance";
    EXPECT_EQ(shared(0), 0);

    add_script(5, {script::call(999, 0), script::shared_set(0, 6), script::end()});
    const std::uint32_t unknown = start(5);
    tick();
    EXPECT_FALSE(running(unknown)) << "a call of an unknown script ends the instance";
    EXPECT_EQ(shared(0), 0);
}

// A stop request switches the script to its release section once, ending a wait at once; a
// script without a release section goes on, and a cleared section is not taken.
TEST_F(ScriptRun, AStopRequestSwitchesToTheReleaseSection) {
    add_script(1, {script::release_at(1, 4), script::wait_ticks(0xFFFF), script::shared_set(0, 1), script::end(),
                   script::shared_set(0, 7), script::wait_ms(100), script::shared_set(1, 8), script::end()});
    const std::uint32_t instance = start(1);
    tick(3);
    EXPECT_EQ(field(instance, SoundEngineInstance::kWaitTarget), 0xFFFFFFFFu);
    request_stop(instance);
    tick();
    EXPECT_EQ(shared(0), 7) << "the release section runs in the tick of the request";
    EXPECT_EQ(field(instance, SoundEngineInstance::kReleasePosition), 0u) << "the switch happens once";
    tick(30);
    EXPECT_EQ(shared(1), 8);
    EXPECT_FALSE(running(instance));

    runtime::write_u16(rdram(), game::g_sound_script_vars.address, 0);
    add_script(2, {script::release_at(2, 3), script::release_clear(), script::wait_ms(20, true),
                   script::shared_set(0, 3), script::end()});
    const std::uint32_t cleared = start(2);
    tick();
    request_stop(cleared);
    tick(2);
    EXPECT_EQ(shared(0), 3) << "no release section: the wait that ends on a stop ends, and the script goes on";
    EXPECT_FALSE(running(cleared));
}

// A handle lives while an instance carries it: a stop only marks the instance, the script's
// wait that ends on a stop ends, and the end of the script ends the handle; a later sound on
// the same voice gets another handle, and the old one stays dead. A double stop and a handle
// of -1 change nothing.
TEST_F(ScriptRun, AHandleLivesUntilItsLastInstanceEnds) {
    add_script(1, {script::wait_ticks(0xFFFF, true), script::end()});
    const std::uint32_t handle = start_with_handle(1);
    ASSERT_NE(handle, game::kNoHandle);
    const std::uint32_t instance = game::instance_of_word(game::lookup_engine_handle(rdram(), handle));
    ASSERT_NE(instance, 0u);
    tick();
    EXPECT_EQ(alive(handle), handle);
    EXPECT_EQ(stop(handle), 0u);
    EXPECT_EQ(alive(handle), handle) << "a stop only marks the instance";
    EXPECT_EQ(stop(handle), 0u) << "a second stop marks it again";
    tick();
    EXPECT_TRUE(running(instance)) << "the wait ends in this tick";
    tick();
    EXPECT_FALSE(running(instance));
    EXPECT_EQ(alive(handle), game::kNoHandle);
    EXPECT_EQ(stop(handle), game::kNoHandle);

    // Freed voices go to the end of the free list: start sounds until one lands on it again.
    std::vector<std::uint32_t> later;
    for (int k = 0; k < 8; ++k) {
        later.push_back(start_with_handle(1));
        if (game::instance_of_word(game::lookup_engine_handle(rdram(), later.back())) == instance) break;
    }
    ASSERT_EQ(game::instance_of_word(game::lookup_engine_handle(rdram(), later.back())), instance);
    for (std::uint32_t h : later) EXPECT_NE(h, handle);
    EXPECT_EQ(alive(handle), game::kNoHandle) << "the voice reused, the old handle stays dead";
    EXPECT_EQ(alive(game::kNoHandle), game::kNoHandle);
    EXPECT_EQ(stop(game::kNoHandle), game::kNoHandle);
}

TEST_F(ScriptRun, ValueArithmeticClampsAndReferencesUseFiveIndexBits) {
    using test_support::instance_variable;
    struct Case {
        const char* name;
        std::uint8_t operation;  // destination := source (+, -, x, /) destination
        std::int16_t destination, source, result;
    };
    const Case cases[] = {
        {"sum clamps high", 0, 30000, 10000, 32767},
        {"difference clamps low", 1, 10000, -30000, -32768},
        {"product clamps", 2, 300, -300, -32768},
        {"quotient truncates toward zero", 3, 2, -7, -3},
        {"division by a zero destination gives 0", 3, 0, 1234, 0},
    };
    std::uint16_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_script(
            id, {script::value_set(shared_variable(0), c.destination), script::value_set(shared_variable(1), c.source),
                 script::value_operation(c.operation, shared_variable(0), shared_variable(1)), script::end()});
        start(id++);
        tick();
        EXPECT_EQ(shared(0), c.result);
    }
    // Index 0x13 is shared variable 3 and 0x33 too; 0x23 is the instance's variable 3.
    add_script(id, {script::value_set({0, 0x33}, 77), script::value_set({0, 0x23}, 55),
                    script::value_add(shared_variable(4), instance_variable(3), 1), script::end()});
    start(id);
    tick();
    EXPECT_EQ(shared(3), 77);
    EXPECT_EQ(shared(4), 56);
}

// Malformed commands write nothing outside the fields they name: a shared variable past the
// sixteen (which would be the first instance's script word), a modulator past the two, a
// controller past 133, jumps to scripts that do not exist. The command behind each still runs,
// and the other instances' records and the bytes around the variables are unchanged.
TEST_F(ScriptRun, MalformedCommandsWriteNothingOutsideTheirFields) {
    struct Case {
        const char* name;
        ScriptCommandBytes command;
    };
    const Case cases[] = {
        {"shared variable 16", script::raw(50, 0, 0x77, 16)},
        {"shared variable 255", script::raw(50, 0, 0x77, 255)},
        {"modulator 2", script::raw(80, 0x12, 0x34, 2)},
        {"controller 134", script::value_set({1, 134}, 5)},
        {"controller 255 read", script::value_add(shared_variable(3), {1, 255}, 1)},
        {"branch on note to no script", script::raw(2, 0x7F, 0xFF, 0, 0, 0, 0, 1)},
        {"branch at random to no script", script::raw(19, 0x7F, 0xFE, 0, 0, 0, 0, 1)},
        {"release section in no script", script::raw(40, 0x7F, 0xFD, 0, 0, 0, 0, 1)},
    };
    // Instance records other than the running one, and the 64 bytes before the variables.
    auto snapshot = [&](std::uint32_t running) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t i = 0; i < 8; ++i) {
            const std::uint32_t record = game::engine_instance(i);
            for (std::uint32_t b = 0; b < SoundEngineInstance::kSize; ++b) {
                bytes.push_back(record == running ? 0 : runtime::mem_u8(rdram(), record + b));
            }
        }
        for (std::uint32_t b = 0; b < 64; ++b)
            bytes.push_back(runtime::mem_u8(rdram(), game::g_sound_script_vars.address - 64 + b));
        return bytes;
    };
    std::uint16_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::write_u16(rdram(), game::g_sound_script_vars.address, 0);
        add_script(id, {script::wait_ms(1), c.command, script::shared_set(0, 1), script::end()});
        const std::uint32_t instance = start(id++);
        tick();
        const std::vector<std::uint8_t> before = snapshot(instance);
        tick(2);
        EXPECT_EQ(shared(0), 1) << "the command behind it ran";
        EXPECT_FALSE(running(instance));
        EXPECT_EQ(snapshot(instance), before);
    }
}

// A script that runs past the end of guest memory ends its instance with one record.
TEST_F(ScriptRun, AScriptRunningOutOfMemoryEndsItsInstance) {
    const std::uint32_t last = runtime::kGuestMemoryBase + runtime::kGuestRamSize - 8;
    test_support::GuestImage image(last);
    test_support::write_script(image, {script::shared_set(0, 4)});
    image.write_to(rdram());
    machine_.call().u32(77).u32(last).u32(0).call(game::sound_registry0_add);
    const std::uint64_t faults = game::sound_data_fault_count();
    const std::uint32_t instance = start(77);
    tick(3);
    EXPECT_EQ(shared(0), 4);
    EXPECT_FALSE(running(instance));
    EXPECT_EQ(game::sound_data_fault_count(), faults + 1);
}

// The branches to another script: on the note (op 2), the level (op 3), the modulation route
// (op 10, only with a controller row) and a random byte (op 19) jump to (script, index) when
// the value reaches b2; a script id the registry lacks jumps nowhere. Where the script goes
// shows in shared variable 0: 2 behind the jump target, 1 when the script went on.
TEST_F(ScriptRun, BranchesJumpToAnotherScriptWhenTheirValueReachesTheThreshold) {
    constexpr std::uint16_t kTarget = 31;
    add_script(kTarget, {script::shared_set(0, 9), script::shared_set(0, 2), script::wait_ticks(0xFFFF)});
    struct Row {
        const char* name;
        std::uint8_t op, threshold;
        std::uint16_t target;
        std::int16_t landed;
    };
    const Row rows[] = {
        {"note 60 reaches 60", 2, 60, kTarget, 2},
        {"note 60 is below 61", 2, 61, kTarget, 1},
        {"level 100 reaches 100", 3, 100, kTarget, 2},
        {"level 100 is below 101", 3, 101, kTarget, 1},
        {"any random byte reaches 0", 19, 0, kTarget, 2},
        {"no modulation branch without a controller row", 10, 0, kTarget, 1},
        {"a script the registry lacks", 2, 0, 99, 1},
    };
    std::uint16_t id = 200;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        add_script(id, {script::raw(r.op, static_cast<std::uint8_t>(r.target >> 8), static_cast<std::uint8_t>(r.target),
                                    r.threshold, 0, 0, 0, 1),
                        script::shared_set(0, 1), script::wait_ticks(0xFFFF)});
        runtime::write_u16(rdram(), game::g_sound_script_vars.address, 0);
        start(id);
        tick();
        EXPECT_EQ(shared(0), r.landed);
        game::stop_all_instances(rdram(), false);
        ++id;
    }
}

// Op 8 starts a child for a note offset from the parent's start note (limited to 0..127);
// op 9 stops the children whose handle word carries the parent's start note plus its unsigned
// offset, unlimited, so an offset of 0xF4 (-12 for op 8) never finds one.
TEST_F(ScriptRun, NoteStartsOffsetTheStartNoteAndNoteStopsMatchTheUnlimitedKey) {
    constexpr std::uint16_t kChild = 20;
    add_script(kChild, {script::wait_ticks(0xFFFF)});
    struct Row {
        const char* name;
        std::uint8_t parent_note;
        std::int8_t offset;
        std::uint8_t child_note;
        std::uint8_t stop_offset;
        bool stopped;
    };
    const Row rows[] = {
        {"three up, stopped by the same offset", 60, 3, 63, 3, true},
        {"an octave down; op 9's 0xF4 means 244 up", 60, -12, 48, 0xF4, false},
        {"below note 0 starts note 0", 5, -12, 0, 0xF4, false},
        {"above 127 starts 127; op 9 looks for 129", 126, 3, 127, 3, false},
        {"another offset finds nothing", 60, 3, 63, 4, false},
    };
    std::uint16_t parent_id = 100;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        add_script(parent_id, {script::note_start(kChild, r.offset, 5, 8, 0), script::notes_stop(kChild, r.stop_offset),
                               script::wait_ticks(0xFFFF)});
        game::InstanceStart s;
        s.word = (static_cast<std::uint32_t>(parent_id) << 16) | 0xFFu;
        s.note = r.parent_note;
        const std::uint32_t parent = game::instance_of_word(game::start_instance(rdram(), &machine_.ctx(), s));
        tick();
        const std::uint32_t child_word = field(parent, SoundEngineInstance::kNextLink);
        ASSERT_NE(child_word, game::kNoHandle) << "a child started";
        const std::uint32_t child = game::instance_of_word(child_word);
        EXPECT_EQ(child_word, (static_cast<std::uint32_t>(kChild) << 16) | (r.child_note << 8) | (child_word & 0xFFu));
        EXPECT_EQ(runtime::mem_u16(rdram(), child + SoundEngineInstance::kStartNote), r.child_note);
        EXPECT_EQ((game::instance_flags(rdram(), child) & game::SoundInstanceFlag::kStopRequested) != 0, r.stopped);
        game::stop_all_instances(rdram(), false);
        ++parent_id;
    }
}

// Each new child goes in front of its parent's chain: the parent names the newest, each child
// the next older one, and the back links lead from the oldest to the parent's own word.
TEST_F(ScriptRun, ChildrenChainBehindTheirParentNewestFirst) {
    add_script(20, {script::wait_ticks(0xFFFF)});
    add_script(10,
               {script::note_start(20, 3, 5, 8, 0), script::note_start(20, -12, 5, 8, 0), script::wait_ticks(0xFFFF)});
    const std::uint32_t parent = start(10);
    tick();
    const std::uint32_t newest = field(parent, SoundEngineInstance::kNextLink);
    ASSERT_NE(newest, game::kNoHandle);
    const std::uint32_t older = field(game::instance_of_word(newest), SoundEngineInstance::kNextLink);
    ASSERT_NE(older, game::kNoHandle);
    EXPECT_EQ((newest >> 8) & 0xFFu, 48u) << "the second child is the newest";
    EXPECT_EQ((older >> 8) & 0xFFu, 63u);
    EXPECT_EQ(field(game::instance_of_word(older), SoundEngineInstance::kNextLink), game::kNoHandle);
    EXPECT_EQ(field(game::instance_of_word(older), SoundEngineInstance::kPreviousLink), newest);
    EXPECT_EQ(field(game::instance_of_word(newest), SoundEngineInstance::kPreviousLink),
              field(parent, SoundEngineInstance::kHandle));
    EXPECT_EQ(runtime::mem_u8(rdram(), parent + SoundEngineInstance::kBusy), 0u) << "the parent is free again";
}

}  // namespace
}  // namespace sound_test
