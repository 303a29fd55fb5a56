// The hook and event dispatchers: every function starts from the registers of the hook or
// trigger point, the return-value getters read what the hooked function returned (the innermost
// hook's, when hooks nest), and an index beyond a table ends the process.
#include "runtime/mods/mod_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_registry.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::GuestCpuContext;
using runtime::kA1;
using runtime::kV0;
using runtime::kV1;

// What the test's hook functions saw.
std::vector<std::string>& trace() {
    // A function-local static is built on first use and shared by all the hook functions, which
    // are plain functions and cannot carry state of their own. The fixture's constructor empties
    // it, so lines from one test do not reach the next.
    static std::vector<std::string> lines;
    return lines;
}

// The registers are unsigned, so the casts to signed make a register of all ones print as "-1"
// instead of a twenty-digit number. The tests compare these strings literally, for example "-1,3"
// for v0 = -1 and a1 = 3.
std::string registers_of(const GuestCpuContext& ctx) {
    return std::to_string(static_cast<std::int64_t>(ctx.r[kV0])) + "," +
           std::to_string(static_cast<std::int64_t>(ctx.r[kA1]));
}

// Records what it sees before it overwrites both registers. If a dispatcher handed the same
// registers on, the next function would log "111,222", so these values must differ from the ones
// the tests set up.
void scribbling_hook(std::uint8_t*, GuestCpuContext* ctx) {
    trace().push_back("scribbler saw " + registers_of(*ctx));
    ctx->r[kV0] = 111;
    ctx->r[kA1] = 222;
}

void watching_hook(std::uint8_t*, GuestCpuContext* ctx) { trace().push_back("watcher saw " + registers_of(*ctx)); }

// The hook and event tables outlive a single test, so they are emptied both before and after each
// one; otherwise slots and callbacks added by one test would still be called in another.
class ModHooks : public ::testing::Test {
protected:
    ModHooks() {
        trace().clear();
        runtime::mods::clear_hook_table();
        runtime::mods::clear_event_table();
        // The hooks below look the getters up by name through find_base_export, so they have to be
        // registered before a test body runs.
        runtime::mods::register_hook_exports();
        // This must come before the test body, which sets v0, a1 or f0 on top of the reset state.
        test_support::GuestMachine::reset_to_thread_start(ctx_);
    }
    ~ModHooks() override {
        runtime::mods::clear_hook_table();
        runtime::mods::clear_event_table();
    }

    GuestCpuContext ctx_;
};

TEST_F(ModHooks, AnEmptySlotLeavesTheRegistersAlone) {
    runtime::mods::resize_hook_table(1);
    ctx_.r[kV0] = 5;
    runtime::mods::run_hook(nullptr, &ctx_, 0);
    EXPECT_EQ(ctx_.r[kV0], 5u);
    EXPECT_TRUE(trace().empty());
}

TEST_F(ModHooks, EachHookFunctionAndTheHookedFunctionSeeTheRegistersOfTheHookPoint) {
    runtime::mods::resize_hook_table(1);
    // The order matters: the scribbler runs first, so the watcher seeing "7,8" shows that the
    // registers were put back between the two, and the last check shows they were put back for the
    // hooked function as well.
    runtime::mods::add_hook_function(0, 0, scribbling_hook);
    runtime::mods::add_hook_function(0, 0, watching_hook);
    ctx_.r[kV0] = 7;
    ctx_.r[kA1] = 8;
    runtime::mods::run_hook(nullptr, &ctx_, 0);
    EXPECT_EQ(trace(), (std::vector<std::string>{"scribbler saw 7,8", "watcher saw 7,8"}));
    EXPECT_EQ(registers_of(ctx_), "7,8");
}

TEST_F(ModHooks, ThreeCallbacksOfAnEventEachStartFromTheTriggerPoint) {
    runtime::mods::resize_event_table(2);
    // The same function is added three times and must be called three times, so duplicates are not
    // merged.
    for (int i = 0; i < 3; ++i) runtime::mods::add_event_callback(1, 4, scribbling_hook);
    ctx_.r[kV0] = -1;
    ctx_.r[kA1] = 3;
    runtime::mods::runtime_trigger_event(nullptr, &ctx_, 1);
    EXPECT_EQ(trace(), std::vector<std::string>(3, "scribbler saw -1,3"));
    EXPECT_EQ(registers_of(ctx_), "-1,3");
    runtime::mods::runtime_trigger_event(nullptr, &ctx_, 0);
    EXPECT_EQ(trace().size(), 3u) << "an event without callbacks calls nothing";
}

// A return hook that asks every getter for what the hooked function returned.
std::vector<std::uint64_t>& getter_results() {
    static std::vector<std::uint64_t> results;
    return results;
}

void asking_hook(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (const char* name : {"runtimehook_get_return_s16", "runtimehook_get_return_u16", "runtimehook_get_return_u32",
                             "runtimehook_get_return_u8", "runtimehook_get_return_s8", "runtimehook_get_return_ptr"}) {
        // Overwriting v0 before each call shows where the getter reads from: it must take the
        // value saved when the hook was entered, since the current register holds only 0x5555.
        ctx->r[kV0] = 0x5555;
        runtime::find_base_export(name)(rdram, ctx);
        getter_results().push_back(ctx->r[kV0]);
    }
    // A 64-bit result comes back in two registers, so both v0 and v1 are recorded.
    runtime::find_base_export("runtimehook_get_return_s64")(rdram, ctx);
    getter_results().push_back(ctx->r[kV0]);
    getter_results().push_back(ctx->r[kV1]);
    // The marker in the upper half shows that the float getter replaces just the low 32 bits:
    // 0xAAAAAAAA00000000 becomes 0xAAAAAAAA3F800000.
    ctx->f[0] = 0xAAAAAAAA00000000ull;
    runtime::find_base_export("runtimehook_get_return_float")(rdram, ctx);
    getter_results().push_back(ctx->f[0]);
}

TEST_F(ModHooks, TheGettersGiveTheReturnedValueAtEveryWidth) {
    getter_results().clear();
    runtime::mods::resize_hook_table(1);
    runtime::mods::set_hook_slot_at_return(0, true);
    runtime::mods::add_hook_function(0, 0, asking_hook);
    // The low bytes of -32768 are 0x8000, which separates the widths: s16 gives -32768, u16 gives
    // 32768, and both 8-bit getters see the low byte 0x00 and give 0. The u32 getter still gives a
    // sign-extended register, as 32-bit values are held that way.
    ctx_.r[kV0] = static_cast<std::uint64_t>(std::int64_t{-32768});
    // Only the low word counts: 0x80000000 is sign-extended to 0xFFFFFFFF80000000 and the 1 above
    // it is dropped.
    ctx_.r[kV1] = 0x0000000180000000ull;
    ctx_.f[0] = 0x3F800000ull;
    runtime::mods::run_hook(nullptr, &ctx_, 0);
    const std::uint64_t minus = static_cast<std::uint64_t>(std::int64_t{-32768});
    EXPECT_EQ(getter_results(), (std::vector<std::uint64_t>{minus, 32768, minus, 0, 0, minus, minus,
                                                            0xFFFFFFFF80000000ull, 0xAAAAAAAA3F800000ull}));
}

// An outer hook that runs a nested hooked function (slot 1) before asking for its own return.
void outer_hook(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The nested run gets its own context, so the outer hook's registers stay untouched and only
    // the saved return values could get mixed up.
    GuestCpuContext inner;
    test_support::GuestMachine::reset_to_thread_start(inner);
    inner.r[kV0] = 42;
    runtime::mods::run_hook(rdram, &inner, 1);
    runtime::find_base_export("runtimehook_get_return_s32")(rdram, ctx);
    getter_results().push_back(ctx->r[kV0]);
}

void inner_hook(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::find_base_export("runtimehook_get_return_s32")(rdram, ctx);
    getter_results().push_back(ctx->r[kV0]);
}

TEST_F(ModHooks, AfterANestedHookTheGettersReferToTheOuterHookAgain) {
    getter_results().clear();
    runtime::mods::resize_hook_table(2);
    runtime::mods::add_hook_function(0, 0, outer_hook);
    runtime::mods::add_hook_function(1, 0, inner_hook);
    // Slot 0 starts with 7, its hook runs slot 1 with 42, and the inner hook records 42 first.
    // Once that run ends the outer hook must read 7, so the saved return has to be restored when a
    // nested run finishes.
    ctx_.r[kV0] = 7;
    runtime::mods::run_hook(nullptr, &ctx_, 0);
    EXPECT_EQ(getter_results(), (std::vector<std::uint64_t>{42, 7}));
}

TEST_F(ModHooks, ReturnHooksOfModsOutsideTheOrderKeepTheirRegistrationOrder) {
    // No mod is loaded into this registry, so the sort finds no place in the order for either
    // function and has to leave them as they were added.
    runtime::mods::ModRegistry registry;
    runtime::mods::resize_hook_table(1);
    runtime::mods::set_hook_slot_at_return(0, true);
    runtime::mods::add_hook_function(0, 0, scribbling_hook);
    runtime::mods::add_hook_function(0, 1, watching_hook);
    runtime::mods::sort_hook_functions(registry);
    runtime::mods::run_hook(nullptr, &ctx_, 0);
    ASSERT_EQ(trace().size(), 2u);
    EXPECT_EQ(trace()[0].substr(0, 10), "scribbler ");
}

using ModHooksDeathTest = ModHooks;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(ModHooksDeathTest, ASlotBeyondTheTableEndsTheProcess) {
    // In this style the child process starts the test binary afresh and runs just this test up to
    // the checked statement, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Five slots have the indices 0 to 4, so 5 is the first one outside and would catch a bound
    // check that is off by one.
    runtime::mods::resize_hook_table(5);
    EXPECT_EXIT(runtime::mods::run_hook(nullptr, &ctx_, 5), ::testing::ExitedWithCode(1),
                "hook slot out of bounds.*Exiting with exit status '1'. Function run_hook");
}

TEST_F(ModHooksDeathTest, AnEventBeyondTheTableEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    runtime::mods::resize_event_table(2);
    EXPECT_EXIT(runtime::mods::runtime_trigger_event(nullptr, &ctx_, 2), ::testing::ExitedWithCode(1),
                "event index out of bounds.*Function runtime_trigger_event");
}

}  // namespace
