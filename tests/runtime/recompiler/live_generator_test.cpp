// The live generator on what real MIPS cannot be the oracle for: the results the recompiler
// defines unlike the hardware (round.w halves away from zero, comparisons with NaN always false,
// the console's results of zero divisors and of the most negative value divided by -1), and the
// generator's own mechanics (labels resolved across functions, import sites patched in place,
// event numbers, hooks, switch errors, what it refuses to generate, guest registers kept in host
// registers).
#include "runtime/recompiler/live_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_memory.h"
#include "runtime/recompiler/function_recompiler.h"
#include "tests/runtime/recompiler/mips_words.h"
#include "tests/runtime/recompiler/recompiled_module.h"
#include "tests/support/guest_harness/guest_machine.h"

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

// In a word-only function the context keeps whole registers whichever way a value gets there:
// a move or a bitwise operation copies a sign extension only from registers that hold one, a
// mask by a constant and a logical shift right give one from a loose register too. The same
// instructions run once with their results written once (so kept in the context) and once with
// them used often enough to be kept in host registers; a callee and the caller's return read
// every register whole.
std::array<std::uint64_t, 32> g_seen_registers{};
void record_registers(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    std::copy(std::begin(ctx->r), std::end(ctx->r), g_seen_registers.begin());
}

TEST(LiveCode, WordOnlyFunctionsKeepEveryRegisterWholeInTheContext) {
    const std::vector<std::uint32_t> core = {addu(t0, a0, a1),         // 0x80000010: past bit 31, loose where kept
                                             addu(t1, t0, a1),         // 0x80000030
                                             or_(t2, t0, zero),        // a move
                                             andi(t3, t1, 0xFFF0),     // 0x0030
                                             srl(t4, t0, 4),           // 0x08000001
                                             special(38, t2, t3, t5),  // xor: 0x80000020
                                             special(39, t3, t4, t6),  // nor: 0xF7FFFFCE
                                             or_(t7, t5, t6),          // 0xF7FFFFEE
                                             addu(s0, t0, t1),         // 0x00000040 (the word wraps)
                                             or_(v1, t6, zero),        // a move of a negative word
                                             jal(0),
                                             nop};
    const std::uint32_t written[] = {t2, t3, t4, t5, t6, t7, s0, v1};
    std::vector<std::uint32_t> busy = core;
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t reg : written) busy.push_back(or_(reg, reg, zero));
    }
    std::vector<std::uint32_t> once = core;
    for (std::vector<std::uint32_t>* words : {&once, &busy}) words->insert(words->end(), {jr(ra), nop});
    recompiler::RecompilerContext context = module_of(kCodeVram, {once, busy});
    const std::uint32_t second = kCodeVram + 4 * static_cast<std::uint32_t>(once.size());
    context.sections[0].relocations = {{kCodeVram + 40, 0, 0, recompiler::IMPORT_SECTION, 4, true},
                                       {second + 40, 0, 0, recompiler::IMPORT_SECTION, 4, true}};
    LiveModule module(std::move(context));
    ASSERT_TRUE(module.generated);
    module.code->patch_import_calls(0, record_registers);

    std::uint32_t expected[32] = {};
    expected[a0] = 0x7FFFFFF0u, expected[a1] = 0x20u;
    expected[t0] = 0x80000010u, expected[t1] = 0x80000030u, expected[t2] = 0x80000010u;
    expected[t3] = 0x0030u, expected[t4] = 0x08000001u, expected[t5] = 0x80000020u;
    expected[t6] = 0xF7FFFFCEu, expected[t7] = 0xF7FFFFEEu, expected[s0] = 0x40u, expected[v1] = 0xF7FFFFCEu;
    for (std::size_t function : {0u, 1u}) {
        SCOPED_TRACE(function == 0 ? "written once" : "used often");
        test_support::GuestMachine machine;
        runtime::GuestCpuContext& ctx = machine.ctx();
        ctx.r[a0] = expected[a0];
        ctx.r[a1] = expected[a1];
        g_seen_registers.fill(0);
        module.run(machine, function);
        for (std::uint32_t reg : {a0, a1, t0, t1, t2, t3, t4, t5, t6, t7, s0, v1}) {
            EXPECT_EQ(g_seen_registers[reg], runtime::sign_extend(expected[reg])) << "the callee's register " << reg;
            EXPECT_EQ(ctx.r[reg], runtime::sign_extend(expected[reg])) << "register " << reg << " after the return";
        }
    }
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

// A multiply in a loop whose hi is read after the loop computes hi on every turn (the last turn's
// is the one read), and one whose hi the loop's next multiply writes again first may compute
// lo alone: the results are the products' either way.
TEST(LiveCode, AMultiplyInALoopComputesTheHiThatIsReadAfterTheLoop) {
    constexpr std::uint32_t mult = 24;
    LiveModule module(module_of(
        kCodeVram, {{special(mult, a0, a1, 0), mflo(v0), special(mult, v0, a2, 0), mflo(v0), special(mult, a1, a2, 0),
                     mflo(t0), addiu(a3, a3, -1), bne(a3, zero, -6), addu(t1, t1, t0), mfhi(v1), jr(ra), nop}}));
    ASSERT_TRUE(module.generated);
    for (std::uint32_t turns : {1u, 3u}) {
        SCOPED_TRACE(turns);
        test_support::GuestMachine machine;
        runtime::GuestCpuContext& ctx = machine.ctx();
        const std::int32_t a = 0x12345, b = -0x6789A, c = 0x7654321;
        ctx.r[a0] = runtime::sign_extend(static_cast<std::uint32_t>(a));
        ctx.r[a1] = runtime::sign_extend(static_cast<std::uint32_t>(b));
        ctx.r[a2] = runtime::sign_extend(static_cast<std::uint32_t>(c));
        ctx.r[a3] = turns;
        ctx.r[t1] = 0;
        module.run(machine);
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) * b), t = 0, sum = 0;
        std::int64_t last = 0;
        for (std::uint32_t turn = 0; turn < turns; ++turn) {
            v = static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)) * c);
            last = static_cast<std::int64_t>(b) * c;
            t = static_cast<std::uint32_t>(last);
            sum += t;
        }
        EXPECT_EQ(ctx.r[v0], runtime::sign_extend(v));
        EXPECT_EQ(ctx.r[t0], runtime::sign_extend(t));
        EXPECT_EQ(ctx.r[t1], runtime::sign_extend(sum));
        EXPECT_EQ(ctx.r[v1], runtime::sign_extend(static_cast<std::uint32_t>(last >> 32))) << "the last turn's hi";
    }
}

// A function whose multiplies and divides all sit outside its loop keeps hi and lo in the
// context, so that the loop's registers may take their host registers: the results of
// multiplies, divisions (a zero divisor's too) and moves to hi and lo are the same.
TEST(LiveCode, HiAndLoOutsideTheLoopsGiveTheSameResultsFromTheContext) {
    constexpr std::uint32_t mthi = 17, mtlo = 19, multu = 25, div = 26;
    LiveModule module(module_of(
        kCodeVram, {{special(multu, a0, a1, 0), mfhi(t0), mflo(t1), special(div, a2, a3, 0), mfhi(t2), mflo(t3),
                     addu(v0, v0, a0), addu(t5, t5, v0), addiu(a0, a0, -1), bne(a0, zero, -4), addu(v1, v1, v0),
                     special(mthi, v1, 0, 0), special(mtlo, t5, 0, 0), mfhi(t4), mflo(t6), jr(ra), nop}}));
    ASSERT_TRUE(module.generated);
    struct Case {
        std::int32_t dividend, divisor;
    };
    for (const Case& c : {Case{-100, 7}, Case{-100, 0}, Case{100, 0}}) {
        SCOPED_TRACE(c.divisor);
        test_support::GuestMachine machine;
        runtime::GuestCpuContext& ctx = machine.ctx();
        const std::uint32_t y = 0x10000003u;
        ctx.r[a0] = 4;
        ctx.r[a1] = runtime::sign_extend(y);
        ctx.r[a2] = runtime::sign_extend(static_cast<std::uint32_t>(c.dividend));
        ctx.r[a3] = runtime::sign_extend(static_cast<std::uint32_t>(c.divisor));
        ctx.r[v0] = 0;
        ctx.r[v1] = 0;
        ctx.r[t5] = 0;
        module.run(machine);
        const std::uint64_t product = std::uint64_t{4} * y;
        EXPECT_EQ(ctx.r[t0], runtime::sign_extend(static_cast<std::uint32_t>(product >> 32)));
        EXPECT_EQ(ctx.r[t1], runtime::sign_extend(static_cast<std::uint32_t>(product)));
        if (c.divisor != 0) {
            EXPECT_EQ(ctx.r[t2], runtime::sign_extend(static_cast<std::uint32_t>(c.dividend % c.divisor)));
            EXPECT_EQ(ctx.r[t3], runtime::sign_extend(static_cast<std::uint32_t>(c.dividend / c.divisor)));
        } else {
            EXPECT_EQ(ctx.r[t2], runtime::sign_extend(static_cast<std::uint32_t>(c.dividend))) << "hi: the dividend";
            EXPECT_EQ(ctx.r[t3], c.dividend < 0 ? 1u : ~std::uint64_t{0}) << "lo: 1 or -1";
        }
        // v0 = 4 + 3 + 2 + 1; t5 and v1 add v0 up on each turn.
        EXPECT_EQ(ctx.r[v0], 10u);
        EXPECT_EQ(ctx.r[t5], 4u + 7u + 9u + 10u);
        EXPECT_EQ(ctx.r[v1], 4u + 7u + 9u + 10u);
        EXPECT_EQ(ctx.r[t4], ctx.r[v1]) << "mthi, then mfhi";
        EXPECT_EQ(ctx.r[t6], ctx.r[t5]) << "mtlo, then mflo";
    }
}

// A loop whose registers are not the function's busiest keeps its own: the function's are
// written back where the loop is entered and read again where it is left, by running on out of
// it and by a branch out of its middle. A call inside the loop reads the loop's registers from
// the context and changes two of them there, which the loop must then go on with.
struct LoopCall {
    std::uint32_t a0, a1, v0;
    bool operator==(const LoopCall&) const = default;
};
std::vector<LoopCall>* g_loop_calls = nullptr;
void loop_callee(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    g_loop_calls->push_back({static_cast<std::uint32_t>(ctx->r[a0]), static_cast<std::uint32_t>(ctx->r[a1]),
                             static_cast<std::uint32_t>(ctx->r[v0])});
    ctx->r[a1] = runtime::sign_extend(static_cast<std::uint32_t>(ctx->r[a1]) + 1);
    ctx->r[v0] = runtime::sign_extend(static_cast<std::uint32_t>(ctx->r[v0]) + 1000);
}

TEST(LiveCode, ALoopKeepsRegistersOfItsOwnAcrossItsCallsAndHandsThemBackOnEveryWayOut) {
    // Nine registers (t0 to t7, s0, with a2) busy before and after the loop; the loop (9 to
    // 16) counts a0 down and adds into v0 and a1, around a call; it leaves early (to 18) when
    // a1 reaches a3.
    const std::uint32_t chain[] = {addu(t0, t0, t1), addu(t1, t1, t2), addu(t2, t2, t3),
                                   addu(t3, t3, t4), addu(t4, t4, t5), addu(t5, t5, t6),
                                   addu(t6, t6, t7), addu(t7, t7, s0), addu(s0, s0, v0)};
    std::vector<std::uint32_t> words = {addu(t0, a2, a3),
                                        addu(t1, t0, a2),
                                        addu(t2, t1, a2),
                                        addu(t3, t2, a2),
                                        addu(t4, t3, a2),
                                        addu(t5, t4, a2),
                                        addu(t6, t5, a2),
                                        addu(t7, t6, a2),
                                        addu(s0, t7, a2),
                                        addu(v0, v0, a0),
                                        jal(0),
                                        addu(a1, a1, a0),
                                        beq(a1, a3, 5),
                                        addu(v0, v0, a1),
                                        addiu(a0, a0, -1),
                                        bne(a0, zero, -7),
                                        nop};
    words.insert(words.end(), std::begin(chain), std::end(chain));
    words.insert(words.end(), std::begin(chain), std::end(chain));
    words.insert(words.end(), {addu(v1, t0, s0), jr(ra), addu(v1, v1, a2)});
    recompiler::RecompilerContext context = module_of(kCodeVram, {words});
    context.sections[0].relocations = {{kCodeVram + 40, 0, 0, recompiler::IMPORT_SECTION, 4, true}};
    LiveModule module(std::move(context));
    ASSERT_TRUE(module.generated);
    module.code->patch_import_calls(0, loop_callee);

    struct Case {
        const char* name;
        std::uint32_t a3;
    };
    // a1 goes 0, 5 + 1, 6 + 4 + 1, 11 + 3 + 1, ...: it is 15 after the third call.
    for (const Case& c : {Case{"the loop runs out", 0x7000}, Case{"the branch leaves the loop", 15}}) {
        SCOPED_TRACE(c.name);
        test_support::GuestMachine machine;
        runtime::GuestCpuContext& ctx = machine.ctx();
        std::vector<LoopCall> calls;
        g_loop_calls = &calls;
        ctx.r[a0] = 5;
        ctx.r[a1] = 0;
        ctx.r[a2] = 3;
        ctx.r[a3] = c.a3;
        ctx.r[v0] = 7;
        module.run(machine);
        g_loop_calls = nullptr;

        // The same program, step by step.
        std::uint32_t r[32] = {};
        r[a0] = 5, r[a1] = 0, r[a2] = 3, r[a3] = c.a3, r[v0] = 7;
        r[t0] = r[a2] + r[a3];
        for (std::uint32_t t = t1; t <= s0; ++t) r[t] = r[t - 1] + r[a2];
        std::vector<LoopCall> expected_calls;
        bool left = false;
        do {
            r[v0] += r[a0];
            r[a1] += r[a0];
            expected_calls.push_back({r[a0], r[a1], r[v0]});
            r[a1] += 1;
            r[v0] += 1000;
            left = r[a1] == r[a3];
            r[v0] += r[a1];
            if (left) break;
            r[a0] -= 1;
        } while (r[a0] != 0);
        const auto run_chain = [&r](bool from_second) {
            if (!from_second) r[t0] += r[t1];
            for (std::uint32_t t = t1; t <= t7; ++t) r[t] += r[t == t7 ? s0 : t + 1];
            r[s0] += r[v0];
        };
        run_chain(left);
        run_chain(false);
        r[v1] = r[t0] + r[s0] + r[a2];

        EXPECT_EQ(calls, expected_calls);
        for (std::uint32_t reg : {v0, v1, a0, a1, t0, t1, t2, t3, t4, t5, t6, t7, s0}) {
            EXPECT_EQ(ctx.r[reg], runtime::sign_extend(r[reg])) << "register " << reg;
        }
    }
}

// A register the function only reads is kept in a host register but never written back: its
// context slot is current all along, also when a callee changes it there (the function goes on
// with the callee's value, and returns it as the callee left it).
void change_a0(std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[a0] = 1000; }

TEST(LiveCode, ARegisterTheFunctionOnlyReadsIsTheCalleesAfterACall) {
    recompiler::RecompilerContext context =
        module_of(kCodeVram, {{addu(v0, a0, a0), addu(v1, a0, v0), addu(v0, v0, a0), addu(v1, v1, a0), jal(0), nop,
                               addu(v0, v0, a0), addu(v1, v1, a0), jr(ra), addu(v0, v0, a0)}});
    context.sections[0].relocations = {{kCodeVram + 16, 0, 0, recompiler::IMPORT_SECTION, 4, true}};
    LiveModule module(std::move(context));
    ASSERT_TRUE(module.generated);
    module.code->patch_import_calls(0, change_a0);
    test_support::GuestMachine machine;
    runtime::GuestCpuContext& ctx = machine.ctx();
    ctx.r[a0] = 3;
    module.run(machine);
    EXPECT_EQ(ctx.r[a0], 1000u) << "as the callee left it";
    EXPECT_EQ(ctx.r[v0], 3u + 3u + 3u + 1000u + 1000u);
    EXPECT_EQ(ctx.r[v1], 3u + 6u + 3u + 1000u);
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
