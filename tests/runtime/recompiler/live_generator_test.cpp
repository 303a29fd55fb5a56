// The live generator on what real MIPS cannot be the oracle for: the results the recompiler
// defines unlike the hardware (round.w halves away from zero, comparisons with NaN always false,
// the console's results of zero divisors and of the most negative value divided by -1), and the
// generator's own mechanics (labels resolved across functions, import sites patched in place,
// event numbers, hooks, switch errors, what it refuses to generate).
#include "runtime/recompiler/live_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/float_conversion.h"
#include "runtime/recompiler/function_recompiler.h"
#include "tests/runtime/recompiler/mips_words.h"
#include "tests/runtime/recompiler/recompiled_module.h"
#include "tests/support/guest_machine.h"

namespace {

using namespace recompiler_test;
using recompiler::InstructionId;

constexpr std::uint32_t kCodeVram = 0x80400000u;
constexpr std::uint32_t kFrModeBit = 0x04000000u;

// Generated code of a hand-assembled module, every function recompiled in order.
struct LiveModule {
    recompiler::RecompilerContext context;
    std::unique_ptr<recompiler::LiveCode> code;
    bool generated = false;

    LiveModule(recompiler::RecompilerContext module, recompiler::LiveGeneratorSetup setup = runtime_setup())
        : context(std::move(module)) {
        setup.module = &context;
        recompiler::configure_mips_decoder();
        recompiler::LiveGenerator generator(context.functions.size(), std::move(setup));
        bool translated = true;
        for (std::size_t i = 0; i < context.functions.size(); ++i) {
            translated = recompiler::recompile_mod_function(generator, context, i, nullptr, true) && translated;
        }
        code = generator.finish();
        generated = translated && code->success();
    }
    void run(test_support::GuestMachine& machine, std::size_t function = 0) {
        code->function(function)(machine.rdram(), &machine.ctx());
    }
};

// Runs one float conversion (cvt/round.w) of a single or double loaded into $f2.
std::int32_t convert(test_support::GuestMachine& machine, std::uint32_t word, double value, bool is_double) {
    LiveModule module(module_of(kCodeVram, {{word, mfc1(v0, 4), jr(ra), nop}}));
    EXPECT_TRUE(module.generated);
    runtime::GuestCpuContext& ctx = machine.ctx();
    runtime::cop0_status_write(&ctx, kFrModeBit);
    if (is_double) {
        std::memcpy(&ctx.f[2], &value, sizeof(value));
    } else {
        runtime::set_fpr_float(ctx, 2, static_cast<float>(value));
    }
    module.run(machine);
    return static_cast<std::int32_t>(ctx.r[v0]);
}

TEST(LiveCode, RoundHalvesAwayFromZeroAndConvertsInTheThreadsMode) {
    test_support::GuestMachine machine;
    struct Case {
        double value;
        std::int32_t round;
        std::int32_t nearest;
        std::int32_t upward;
    };
    const Case cases[] = {{2.5, 3, 2, 3},
                          {-2.5, -3, -2, -2},
                          {3.5, 4, 4, 4},
                          {0.5, 1, 0, 1},
                          {3.0e9, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        for (bool is_double : {false, true}) {
            const std::uint32_t fmt = is_double ? 17 : 16;
            EXPECT_EQ(convert(machine, cop1(fmt, 0, 2, 4, 12), c.value, is_double), c.round) << "round.w";
            recompiler::set_cop1_cs(0);
            EXPECT_EQ(convert(machine, cop1(fmt, 0, 2, 4, 36), c.value, is_double), c.nearest) << "cvt.w, nearest";
            recompiler::set_cop1_cs(2);
            EXPECT_EQ(convert(machine, cop1(fmt, 0, 2, 4, 36), c.value, is_double), c.upward) << "cvt.w, upward";
            recompiler::set_cop1_cs(0);
        }
    }
}

TEST(LiveCode, EveryComparisonWithNaNIsFalseUnorderedFormsIncluded) {
    test_support::GuestMachine machine;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // c.cond.s $f2, $f4, then v0 = 1 when the flag is set.
    struct Case {
        const char* name;
        std::uint32_t cond;
        float a, b;
        bool expected;
    };
    const Case cases[] = {{"c.eq", 2, nan, nan, false},   {"c.ueq", 3, nan, 1.0f, false}, {"c.un", 1, nan, 1.0f, false},
                          {"c.lt", 12, nan, 1.0f, false}, {"c.ult", 5, 1.0f, nan, false}, {"c.le", 14, nan, nan, false},
                          {"c.ueq", 3, 2.0f, 2.0f, true}, {"c.ult", 5, 1.0f, 2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveModule module(module_of(kCodeVram, {{cop1(16, 4, 2, 0, 48 | c.cond), addiu(v0, zero, 0), bc1t(2), nop,
                                                 jr(ra), nop, jr(ra), addiu(v0, zero, 1)}}));
        ASSERT_TRUE(module.generated);
        runtime::set_fpr_float(machine.ctx(), 2, c.a);
        runtime::set_fpr_float(machine.ctx(), 4, c.b);
        module.run(machine);
        EXPECT_EQ(machine.ctx().r[v0], c.expected ? 1u : 0u);
    }
}

TEST(LiveCode, DivisionsNeverTrapAndGiveTheConsolesResults) {
    test_support::GuestMachine machine;
    const std::uint64_t int32_min = static_cast<std::uint64_t>(std::int64_t{std::numeric_limits<std::int32_t>::min()});
    const std::uint64_t int64_min = std::uint64_t{1} << 63;
    struct Case {
        const char* name;
        std::uint32_t funct;
        std::uint64_t a, b, lo, hi;
    };
    const Case cases[] = {
        {"div by 0", 26, 7, 0, ~0ull, 7},
        {"div of a negative by 0", 26, static_cast<std::uint64_t>(-7), 0, 1, static_cast<std::uint64_t>(-7)},
        {"divu by 0", 27, 0xFFFFFFFF80000000ull, 0, ~0ull, 0xFFFFFFFF80000000ull},
        {"INT_MIN / -1", 26, int32_min, ~0ull, int32_min, 0},
        {"ddiv by 0", 30, static_cast<std::uint64_t>(-5), 0, 1, static_cast<std::uint64_t>(-5)},
        {"ddivu by 0", 31, 12, 0, ~0ull, 12},
        {"64-bit INT_MIN / -1", 30, int64_min, ~0ull, int64_min, 0},
        {"div", 26, static_cast<std::uint64_t>(-7), 2, static_cast<std::uint64_t>(-3), static_cast<std::uint64_t>(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveModule module(module_of(kCodeVram, {{special(c.funct, t0, t1, 0), mflo(v0), mfhi(v1), jr(ra), nop}}));
        ASSERT_TRUE(module.generated);
        machine.ctx().r[t0] = c.a;
        machine.ctx().r[t1] = c.b;
        module.run(machine);
        EXPECT_EQ(machine.ctx().r[v0], c.lo);
        EXPECT_EQ(machine.ctx().r[v1], c.hi);
    }
}

// Records what the generated code hands its entries.
struct Calls {
    std::vector<std::uint32_t> events;
    std::vector<std::size_t> hooks;
    int imported = 0;
};
Calls* g_calls = nullptr;

void record_event(std::uint8_t*, runtime::GuestCpuContext*, std::uint32_t event) { g_calls->events.push_back(event); }
void record_hook(std::uint8_t*, runtime::GuestCpuContext*, std::size_t slot) { g_calls->hooks.push_back(slot); }
void imported_function(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    ++g_calls->imported;
    ctx->r[v0] += 10;
}

TEST(LiveCode, EventsAreNumberedAfterTheBaseHooksRunAtEntryAndAtEveryReturnAndImportSitesArePatched) {
    test_support::GuestMachine machine;
    Calls calls;
    g_calls = &calls;
    recompiler::LiveGeneratorSetup setup = runtime_setup();
    setup.base_event_index = 10;
    setup.trigger_event = record_event;
    setup.run_hook = record_hook;
    setup.entry_hooks = {{0, 4}};
    setup.return_hooks = {{0, 5}};
    // first: event 2, two calls of import 0, a call of the later function, two ways to return.
    recompiler::RecompilerContext context = module_of(
        kCodeVram,
        {{jal(0), nop, jal(0), nop, jal(0), nop, jal(kCodeVram + 0x30), nop, beq(a0, zero, 1), nop, jr(ra), nop},
         {jr(ra), addiu(v0, v0, 100)}});
    context.sections[0].relocations = {{kCodeVram, 0, 2, recompiler::EVENT_SECTION, 4, true},
                                       {kCodeVram + 8, 0, 0, recompiler::IMPORT_SECTION, 4, true},
                                       {kCodeVram + 16, 0, 0, recompiler::IMPORT_SECTION, 4, true}};
    LiveModule module(std::move(context), std::move(setup));
    ASSERT_TRUE(module.generated);
    module.code->patch_import_calls(0, imported_function);
    machine.ctx().r[v0] = 0;
    machine.ctx().r[a0] = 0;
    module.run(machine);
    EXPECT_EQ(calls.events, (std::vector<std::uint32_t>{12}));
    EXPECT_EQ(calls.imported, 2) << "both sites of the import reach it";
    EXPECT_EQ(machine.ctx().r[v0], 120u) << "the later function was reached";
    EXPECT_EQ(calls.hooks, (std::vector<std::size_t>{4, 5}));
    calls.hooks.clear();
    machine.ctx().r[a0] = 1;
    module.run(machine);
    EXPECT_EQ(calls.hooks, (std::vector<std::size_t>{4, 5})) << "the other return runs the return hook too";
    g_calls = nullptr;
}

TEST(LiveCode, WhatCannotRunHereIsRefusedAtGeneration) {
    // A system call (no handler), a call to a function known only by a generated name, a jump to
    // a label that never comes, and a call to a function that never started.
    EXPECT_FALSE(LiveModule(module_of(kCodeVram, {{syscall_word, jr(ra), nop}})).generated);
    EXPECT_FALSE(LiveModule(module_of(kCodeVram, {{jal(kCodeVram + 0x8), nop, jr(ra), nop}})).generated);
    EXPECT_FALSE(LiveModule(module_of(kCodeVram, {{beq(a0, zero, 0x40), nop, jr(ra), nop}})).generated);
    recompiler::configure_mips_decoder();
    recompiler::RecompilerContext context = module_of(kCodeVram, {{jal(kCodeVram + 8), nop}, {jr(ra), nop}});
    recompiler::LiveGenerator generator(2, runtime_setup());
    ASSERT_TRUE(recompiler::recompile_mod_function(generator, context, 0, nullptr, true));
    EXPECT_FALSE(generator.finish()->success()) << "function 1 never started";
}

TEST(LiveCodeDeathTest, AnIndexPastTheJumpTableEndsTheProgramThroughTheSwitchError) {
    const std::vector<std::uint32_t> words = {
        lui(t0, 0x8040), addu(t0, t0, t1), lw(t0, 0x20, t0), jr(t0), nop, jr(ra), addiu(v0, zero, 1), jr(ra)};
    EXPECT_EXIT(
        {
            test_support::GuestMachine machine;
            LiveModule module(module_of(kCodeVram, {words}, {kCodeVram + 20, kCodeVram + 28}));
            if (!module.generated) std::_Exit(3);
            machine.ctx().r[t1] = 0;  // the first entry
            module.run(machine);
            if (machine.ctx().r[v0] != 1) std::_Exit(4);
            machine.ctx().r[t1] = 8;  // one past the last
            module.run(machine);
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
