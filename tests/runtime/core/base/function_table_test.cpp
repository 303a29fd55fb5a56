/*
 * Exercises the table that maps guest addresses to native functions, then guest thread entry, the
 * fatal exits and the status register's FR bit. A small section table is registered afresh for
 * each table test; loading a ROM range then makes the functions of the sections inside it findable
 * at their load address. A lookup that fails ends the process, so such calls run in a forked child
 * whose exit status and output are examined. The table and the started game are state shared by
 * the whole process, so tests reset what they depend on.
 */
#include "runtime/base/function_table.h"

#include <gtest/gtest.h>

#include "platform/forked_call.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/started_game.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::RecompiledFunctionEntry;
using runtime::RecompiledSection;

// Distinct native functions, so a lookup result says which entry it came from.
void boot_entry(std::uint8_t*, runtime::GuestCpuContext*) {}
void boot_helper(std::uint8_t*, runtime::GuestCpuContext*) {}
void main_code_a(std::uint8_t*, runtime::GuestCpuContext*) {}
void overlay_a_first(std::uint8_t*, runtime::GuestCpuContext*) {}
void overlay_a_last(std::uint8_t*, runtime::GuestCpuContext*) {}
void overlay_b_first(std::uint8_t*, runtime::GuestCpuContext*) {}

// A table shaped like the game's: the boot segment, the main code section, and two overlays
// sharing one vram; rows deliberately out of ROM order.
const RecompiledFunctionEntry kBootEntries[] = {{boot_entry, 0x0, 0x40}, {boot_helper, 0x40, 0x20}};
// Each entry is a function, its offset in the section and its size. This one is found at
// 0x80086A50 + 0x10 = 0x80086A60.
const RecompiledFunctionEntry kMainEntries[] = {{main_code_a, 0x10, 0x30}};
// The last function sits at offset 0x200, past the 0x100 bytes of the second overlay, so loading
// that overlay leaves it in place.
const RecompiledFunctionEntry kOverlayAEntries[] = {{overlay_a_first, 0x0, 0x10}, {overlay_a_last, 0x200, 0x10}};
const RecompiledFunctionEntry kOverlayBEntries[] = {{overlay_b_first, 0x0, 0x10}};

// A row starts with ROM address, vram address, size, entries and entry count. Its last number is
// the index that section_load_address takes, which is independent of the row's position here.
const RecompiledSection kSections[] = {
    {0xC9DFA0, 0x8038A400, 0x300, kOverlayAEntries, 2, nullptr, 0, 2},
    {0x1000, 0x80000400, 0x100, kBootEntries, 2, nullptr, 0, 0},
    {0xCCD5F0, 0x8038A400, 0x100, kOverlayBEntries, 1, nullptr, 0, 3},
    {0xC00000, 0x80086A50, 0x80, kMainEntries, 1, nullptr, 0, 1},
};

class FunctionTable : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::register_section_table(kSections, 4, 4, nullptr, 0);
        // Clears what earlier tests loaded, so each test starts with no function registered.
        runtime::init_section_lookup();
    }
    test_support::GuestMachine machine_;
};

// The lookup runs in a child process, so a fatal exit does not end the test run. Only a normal
// exit with status 1 counts; a crash gives false. The child works on a copy of the table as it
// stands at the fork.
bool lookup_is_fatal(std::uint32_t vram, std::string* message = nullptr) {
    auto result = platform::run_forked([vram] { runtime::get_function(vram); });
    if (message != nullptr) *message = result.standard_error;
    return result.exited && result.exit_status == 1;
}

TEST_F(FunctionTable, NothingIsRegisteredUntilCodeIsLoaded) {
    EXPECT_TRUE(lookup_is_fatal(0x80000400));
    // Each section's address starts as the one it was built for.
    const std::uint32_t built_for[] = {0x80000400, 0x80086A50, 0x8038A400, 0x8038A400};
    for (std::uint64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(runtime::section_load_address(i), built_for[i]);
    }
}

TEST_F(FunctionTable, BootSegmentIsFoundAfterGameStartAndMainCodeOnlyOnceRegistered) {
    // The range ends at ROM 0x101000, well before the main code at 0xC00000, so only the boot
    // segment is loaded.
    runtime::register_overlays_in_rom_range(0x1000, 0x80000400, 0x100000);
    EXPECT_EQ(runtime::get_function(0x80000400), &boot_entry);
    EXPECT_EQ(runtime::get_function(0x80000440), &boot_helper);
    std::string message;
    EXPECT_TRUE(lookup_is_fatal(0x80086A60, &message));
    EXPECT_EQ(message, "Failed to find function at 0x80086A60\n");

    runtime::register_overlays_in_rom_range(0xC00000, 0x80086A50, 0x80);
    EXPECT_EQ(runtime::get_function(0x80086A60), &main_code_a);
}

TEST_F(FunctionTable, SecondOverlayReplacesTheFirstOnlyWhereTheyOverlap) {
    runtime::register_overlays_in_rom_range(0xC9DFA0, 0x8038A400, 0x300);
    EXPECT_EQ(runtime::get_function(0x8038A400), &overlay_a_first);
    runtime::register_overlays_in_rom_range(0xCCD5F0, 0x8038A400, 0x100);
    EXPECT_EQ(runtime::get_function(0x8038A400), &overlay_b_first);
    // The second overlay ends at 0x8038A500, so this function of the first one is still
    // registered.
    EXPECT_EQ(runtime::get_function(0x8038A600), &overlay_a_last);
}

TEST_F(FunctionTable, RomRangesRegisterOnlyWholeSections) {
    struct Case {
        const char* name;
        std::uint32_t rom;
        std::uint32_t length;
        bool boot_registered;
    };
    const Case cases[] = {
        {"exact range", 0x1000, 0x100, true},
        {"one byte short", 0x1000, 0xFF, false},
        {"starts inside", 0x1004, 0x100, false},
        {"empty range", 0x1000, 0, false},
        {"range before the section", 0x0, 0x1000, false},
    };
    for (const Case& c : cases) {
        // Drops the range loaded by the previous case, which could otherwise make this one pass or
        // fail wrongly.
        runtime::init_section_lookup();
        runtime::register_overlays_in_rom_range(c.rom, 0x80000400 + (0x1000 - c.rom), c.length);
        // A lookup by section key works whether or not the section was loaded, so this holds for
        // the rejected ranges too.
        EXPECT_EQ(runtime::get_function_in_section(0x1000, 0x80000400), &boot_entry) << c.name;
        EXPECT_EQ(!lookup_is_fatal(0x80000400), c.boot_registered) << c.name;
    }
}

TEST_F(FunctionTable, RangeCoveringSeveralSectionsPlacesEachAtItsOffset) {
    // The main code section and the first overlay lie end to end in ROM space.
    runtime::register_overlays_in_rom_range(0xC00000, 0x80200000, 0xC9DFA0 - 0xC00000 + 0x300);
    EXPECT_EQ(runtime::get_function(0x80200010), &main_code_a);
    EXPECT_EQ(runtime::get_function(0x80200000 + (0xC9DFA0 - 0xC00000)), &overlay_a_first);
    EXPECT_EQ(runtime::section_load_address(1), 0x80200000u);
    EXPECT_EQ(runtime::section_load_address(2), 0x80200000u + (0xC9DFA0 - 0xC00000));
}

TEST_F(FunctionTable, LookupBySectionKeyHasNoSideEffectsAndReturnsNullWhenAbsent) {
    EXPECT_EQ(runtime::get_function_in_section(0xC9DFA0, 0x8038A600), &overlay_a_last);
    // Both overlays were built for this address; the ROM key decides which one is searched.
    EXPECT_EQ(runtime::get_function_in_section(0xCCD5F0, 0x8038A400), &overlay_b_first);
    EXPECT_EQ(runtime::get_function_in_section(0x123456, 0x80000400), nullptr);  // unknown key
    EXPECT_EQ(runtime::get_function_in_section(0x1000, 0x80000500), nullptr);    // beyond the section
    EXPECT_EQ(runtime::get_function_in_section(0x1000, 0x80000404), nullptr);    // not a function start
    EXPECT_TRUE(lookup_is_fatal(0x8038A600));                                    // nothing was registered
}

TEST_F(FunctionTable, GuestThreadEntryRunsOnAFreshContextWithStackAndArgument) {
    // Static because the callbacks are plain function pointers and cannot capture locals. The
    // counter is set to zero below so that a repeated run starts clean.
    static std::uint64_t seen_sp;
    static std::uint64_t seen_a0;
    static int callback_calls;
    callback_calls = 0;
    runtime::GameRegistration game;
    game.game_id = "test";
    game.thread_start_callback = [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        ++callback_calls;
        // The entry function checks for this value, which shows that the callback ran first and on
        // the same context.
        ctx->r[runtime::kS0] = 0x1234;
    };
    runtime::set_started_game(game);
    runtime::register_function(0x80001000, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        seen_sp = ctx->r[runtime::kSp];
        seen_a0 = ctx->r[runtime::kA0];
        EXPECT_EQ(ctx->r[runtime::kS0], 0x1234u);
        EXPECT_EQ(ctx->f_odd, runtime::fr_clear_odd_view(*ctx));
    });
    runtime::run_guest_thread_entry(machine_.rdram(), 0x80001000, 0x80400000, 0x80123456);
    // The 32-bit stack and argument addresses are sign-extended into the 64-bit registers, as
    // their top bit is set.
    EXPECT_EQ(seen_sp, 0xFFFFFFFF80400000ull);
    EXPECT_EQ(seen_a0, 0xFFFFFFFF80123456ull);
    EXPECT_EQ(callback_calls, 1);
    // The started game is global, so it is cleared for the tests that follow.
    runtime::set_started_game(std::nullopt);
}

TEST_F(FunctionTable, GuestThreadEntryWithoutAStartedGameFails) {
    runtime::set_started_game(std::nullopt);
    EXPECT_THROW(runtime::run_guest_thread_entry(machine_.rdram(), 0x80001000, 0x80400000, 0), std::runtime_error);
}

TEST(FatalExits, EachPrintsItsLineAndEndsWithStatusOne) {
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string standard_output;
    };
    const Case cases[] = {
        {"switch_error", [] { runtime::switch_error("func_80012345", 0x80012360, 0x80034560); },
         "Switch-case out of bounds in func_80012345 at 0x80012360 for jump table at 0x80034560\n"},
        {"do_break", [] { runtime::do_break(0x80000ABC); }, "Encountered break at original vram 0x80000ABC\n"},
        {"status bit 0",
         [] {
             runtime::GuestCpuContext ctx;
             runtime::reset_context(ctx);
             // Two bits change: 0x04000000 is the FR bit, which is handled, so the message names
             // only the remaining 0x00000001.
             runtime::cop0_status_write(&ctx, 0x04000001);
         },
         "Unhandled status register bits changed: 0x00000001\n"},
    };
    for (const Case& c : cases) {
        auto result = platform::run_forked(c.body);
        EXPECT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exit_status, 1) << c.name;
        // These messages go to standard output, unlike the failed function lookup, which writes to
        // standard error.
        EXPECT_EQ(result.standard_output, c.standard_output) << c.name;
    }
}

TEST(StatusRegister, FrSwitchMovesTheOddRegisterView) {
    runtime::GuestCpuContext ctx;
    runtime::reset_context(ctx);
    // 2.0f has the bits 0x40000000. With FR clear, odd register 1 shares slot 0 with register 0
    // and takes its upper 32 bits.
    runtime::set_fpr_float(ctx, 1, 2.0f);  // FR clear: upper half of slot 0
    EXPECT_EQ(ctx.f[0] >> 32, 0x40000000u);

    runtime::cop0_status_write(&ctx, 0x04000000);
    EXPECT_EQ(runtime::cop0_status_read(&ctx), 0x04000000u);
    EXPECT_EQ(ctx.fr_mode, 1);
    runtime::set_fpr_float(ctx, 1, 3.0f);  // FR set: its own slot
    EXPECT_EQ(static_cast<std::uint32_t>(ctx.f[1]), 0x40400000u);
    // The write of 3.0f went to slot 1, so the 2.0f stored earlier is still in slot 0.
    EXPECT_EQ(ctx.f[0] >> 32, 0x40000000u);

    runtime::cop0_status_write(&ctx, 0);
    EXPECT_EQ(ctx.fr_mode, 0);
    // Clearing FR only points the odd registers back at the upper halves; no value is moved, so
    // register 1 reads 2.0 again and not 3.0.
    EXPECT_FLOAT_EQ(runtime::fpr_float(ctx, 1), 2.0f);
}

}  // namespace
