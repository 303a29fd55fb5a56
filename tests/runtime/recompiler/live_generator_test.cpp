// The live generator on what real MIPS cannot be the oracle for: the results the recompiler
// defines unlike the hardware (round.w halves away from zero, comparisons with NaN always false,
// the console's results of zero divisors and of the most negative value divided by -1), and the
// generator's own mechanics (labels resolved across functions, import sites patched in place,
// event numbers, hooks, switch errors, what it refuses to generate, guest registers kept in host
// registers).
#include "runtime/recompiler/live_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_memory.h"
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

std::uint64_t g_seen_v0 = 0;
void record_v0(std::uint8_t*, runtime::GuestCpuContext* ctx) { g_seen_v0 = ctx->r[v0]; }

// A function with no doubleword instruction keeps only the low words of its registers: a word
// sum that overflows into bit 31 must still reach a callee, the caller's return and an address
// as the sign-extended register it stands for. Its busiest registers fill every host register,
// so the function's odd float word (mfc1 of $f1) borrows the scratch ones that keep some of them.
TEST(LiveCode, WordOnlyFunctionsHandOnSignExtendedRegistersAndLentScratchRegistersComeBack) {
    test_support::GuestMachine machine;
    constexpr std::uint32_t kData = 0x80100000u;
    recompiler::RecompilerContext context =
        module_of(kCodeVram, {{addu(v0, a0, a1), addu(v1, a0, a1), addu(t0, a0, a1), addu(t1, a0, a1), addu(t2, a0, a1),
                               addu(t3, a0, a1), addu(a2, a0, a1), lw(t0, 0, t0), jal(0), addu(t1, t1, a1), mfc1(a1, 1),
                               addu(t2, t2, t3), jr(ra), addu(a2, a2, v1)}});
    context.sections[0].relocations = {{kCodeVram + 32, 0, 0, recompiler::IMPORT_SECTION, 4, true}};
    LiveModule module(std::move(context));
    ASSERT_TRUE(module.generated);
    module.code->patch_import_calls(0, record_v0);
    runtime::GuestCpuContext& ctx = machine.ctx();
    runtime::write_u32(machine.rdram(), kData, 0x12345678u);
    runtime::set_fpr_bits(ctx, 1, 0xCAFEF00Du);
    ctx.r[a0] = runtime::sign_extend(kData - 4);
    ctx.r[a1] = 4;
    module.run(machine);
    EXPECT_EQ(g_seen_v0, runtime::sign_extend(kData)) << "the callee reads the sum sign-extended";
    EXPECT_EQ(ctx.r[v0], runtime::sign_extend(kData));
    EXPECT_EQ(ctx.r[t0], 0x12345678u) << "the sum addressed guest memory";
    EXPECT_EQ(ctx.r[t1], runtime::sign_extend(kData + 4));
    EXPECT_EQ(ctx.r[t2], runtime::sign_extend(2 * kData));
    EXPECT_EQ(ctx.r[a2], runtime::sign_extend(2 * kData));
    EXPECT_EQ(ctx.r[a1], runtime::sign_extend(0xCAFEF00Du));
}

// A function that never reads hi computes only lo, and the register it would keep hi in keeps a
// guest register instead: mthi must not write over it.
TEST(LiveCode, AFunctionThatNeverReadsHiKeepsAGuestRegisterWhereHiWouldBe) {
    test_support::GuestMachine machine;
    LiveModule module(
        module_of(kCodeVram, {{addu(v1, a0, a1), addu(t0, a0, a1), addu(t1, a0, a1), addu(t2, a0, a1), addu(t3, a0, a1),
                               addu(a2, a0, a1), addu(v0, a0, a1), special(24, a0, a1, 0), special(17, a0, 0, 0),
                               mflo(t3), addu(v0, v0, t0), addu(t1, t1, t2), jr(ra), addu(a2, a2, v1)}}));
    ASSERT_TRUE(module.generated);
    runtime::GuestCpuContext& ctx = machine.ctx();
    ctx.r[a0] = runtime::sign_extend(0x40000001u);
    ctx.r[a1] = 3;
    module.run(machine);
    const std::uint32_t sum = 0x40000004u;
    EXPECT_EQ(ctx.r[t3], runtime::sign_extend(0xC0000003u)) << "lo of the product";
    EXPECT_EQ(ctx.r[v0], runtime::sign_extend(2 * sum));
    EXPECT_EQ(ctx.r[t1], runtime::sign_extend(2 * sum));
    EXPECT_EQ(ctx.r[a2], runtime::sign_extend(2 * sum));
}

// Where a function reads hi, a multiply whose hi nothing can read computes lo alone; one in a
// branch's delay slot, or one whose hi a later mfhi reads, still computes hi.
TEST(LiveCode, OnlyMultipliesWhoseHiCanBeReadComputeIt) {
    test_support::GuestMachine machine;
    constexpr std::uint32_t mult = 24;
    LiveModule module(module_of(
        kCodeVram, {{beq(zero, zero, 3), special(mult, a0, a1, 0), special(mult, a1, a2, 0), mflo(v0), mfhi(v1),
                     special(mult, a0, a2, 0), mflo(t0), special(mult, a1, a2, 0), mfhi(t1), jr(ra), nop}}));
    ASSERT_TRUE(module.generated);
    runtime::GuestCpuContext& ctx = machine.ctx();
    const std::int64_t a = 0x40000003, b = -0x12345, c = 0x7654321;
    ctx.r[a0] = static_cast<std::uint64_t>(a);
    ctx.r[a1] = static_cast<std::uint64_t>(b);
    ctx.r[a2] = static_cast<std::uint64_t>(c);
    ctx.r[v0] = 0x55;
    module.run(machine);
    const auto high = [](std::int64_t product) {
        return runtime::sign_extend(static_cast<std::uint32_t>(product >> 32));
    };
    EXPECT_EQ(ctx.r[v0], 0x55u) << "the branch passed over the second multiply and the mflo";
    EXPECT_EQ(ctx.r[v1], high(a * b)) << "the delay slot's multiply";
    EXPECT_EQ(ctx.r[t0], runtime::sign_extend(static_cast<std::uint32_t>(a * c)));
    EXPECT_EQ(ctx.r[t1], high(b * c));
}

// mov.s copies the whole register slot, also between two registers the function keeps as
// singles in host registers (whose upper halves stay in the context).
TEST(LiveCode, AMoveBetweenKeptSinglesCopiesTheWholeSlot) {
    test_support::GuestMachine machine;
    constexpr std::uint32_t add_s = 0, mov_s = 6;
    LiveModule module(
        module_of(kCodeVram, {{cop1(16, 6, 6, 6, add_s), cop1(16, 4, 4, 4, add_s), cop1(16, 0, 6, 4, mov_s),
                               cop1(16, 4, 4, 8, add_s), jr(ra), cop1(16, 6, 6, 10, add_s)}}));
    ASSERT_TRUE(module.generated);
    runtime::GuestCpuContext& ctx = machine.ctx();
    ctx.f[4] = 0x11111111'3F800000ull;  // 1.0
    ctx.f[6] = 0x22222222'40000000ull;  // 2.0
    module.run(machine);
    EXPECT_EQ(ctx.f[6], 0x22222222'40800000ull) << "$f6 doubled";
    EXPECT_EQ(ctx.f[4], ctx.f[6]) << "the move copied the slot's upper half as well";
    float eight = 0, doubled = 0;
    std::memcpy(&eight, &ctx.f[8], sizeof(eight));
    std::memcpy(&doubled, &ctx.f[10], sizeof(doubled));
    EXPECT_EQ(eight, 8.0f);
    EXPECT_EQ(doubled, 8.0f);
}

// ldc1 and sdc1 of a register kept as a double move the doubleword straight between memory
// (high word first) and the host register.
TEST(LiveCode, DoublewordFloatAccessesOfAKeptDoubleKeepTheHighWordFirst) {
    test_support::GuestMachine machine;
    constexpr std::uint32_t ldc1 = 0x35, sdc1 = 0x3D, add_d = 0;
    constexpr std::uint32_t kData = 0x80100000u;
    LiveModule module(module_of(kCodeVram, {{immediate(ldc1, a0, 2, 0), cop1(17, 2, 2, 2, add_d),
                                             cop1(17, 2, 2, 2, add_d), jr(ra), immediate(sdc1, a0, 2, 8)}}));
    ASSERT_TRUE(module.generated);
    const double value = 1.5;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    runtime::write_u32(machine.rdram(), kData, static_cast<std::uint32_t>(bits >> 32));
    runtime::write_u32(machine.rdram(), kData + 4, static_cast<std::uint32_t>(bits));
    machine.ctx().r[a0] = runtime::sign_extend(kData);
    module.run(machine);
    const double quadrupled = 6.0;
    std::memcpy(&bits, &quadrupled, sizeof(bits));
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kData + 8), static_cast<std::uint32_t>(bits >> 32));
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kData + 12), static_cast<std::uint32_t>(bits));
    EXPECT_EQ(machine.ctx().f[2], bits);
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
