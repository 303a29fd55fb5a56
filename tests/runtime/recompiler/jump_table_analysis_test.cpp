// The jump-table analysis over hand-assembled functions: the switch pattern in its forms, the
// stack and register moves it follows, and every fault with its message.
#include "runtime/recompiler/jump_table_analysis.h"

#include <gtest/gtest.h>

#include "tests/runtime/recompiler/mips_words.h"

namespace {

using namespace recompiler_test;

// Hand-assembled MIPS words go through the jump-table analysis, and its verdict, its printed
// messages and the tables it finds are compared with exact expectations. Each test passes words
// and table data to analyse, which builds a one-function module and decodes every word at its own
// address. The addresses are fixed: functions that reach a table are 8 words long, so the data
// behind them starts at 0x80401020, the address their lui and 0x1020 offset add up to. Changing
// the length of such a function moves its table away from the address its code computes.
constexpr std::uint32_t kFunctionVram = 0x80401000u;

struct Analysis {
    bool ok;
    std::string printed;  // standard output and error together
    std::vector<recompiler::JumpTableInfo> tables;
};

// Analyses the module's first function; the table data follows the function's words.
Analysis analyse(const std::vector<std::uint32_t>& words, const std::vector<std::uint32_t>& data) {
    // The decoder is configured before the first Instruction is built from a word.
    recompiler::configure_mips_decoder();
    const recompiler::RecompilerContext context = module_of(kFunctionVram, {words}, data);
    const recompiler::FunctionInfo& function = context.functions[0];
    std::vector<recompiler::Instruction> instructions;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Each instruction carries its own address, which the lw, addu and jr addresses of a table
        // and the fault messages are checked against.
        instructions.emplace_back(words[i], kFunctionVram + static_cast<std::uint32_t>(4 * i));
    }
    Analysis analysis;
    // Both streams are captured only around the analysis and released on every call, since the
    // test library allows one capture per stream at a time. Standard output comes first in the
    // joined text, whatever order the two were written in.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    analysis.ok = recompiler::analyze_function_code(context, function, instructions, analysis.tables);
    analysis.printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return analysis;
}

// A function of 8 words whose table follows it at kFunctionVram + 32: lui, [addiu], addu, lw, jr, nop,
// then two cases.
std::vector<std::uint32_t> switch_function(bool with_addiu, std::int32_t lw_offset) {
    std::vector<std::uint32_t> words = {lui(t0, 0x8040)};
    // A nop stands in for the missing addiu, so both forms stay 8 words long and the lw, jr and
    // table keep their addresses.
    words.push_back(with_addiu ? addiu(t0, t0, 0x1020) : nop);
    words.push_back(addu(t0, t0, t1));
    words.push_back(lw(t0, lw_offset, t0));
    words.push_back(jr(t0));
    words.push_back(nop);
    words.push_back(jr(ra));
    words.push_back(nop);
    return words;
}

constexpr std::uint32_t kTable = kFunctionVram + 32;
// The first three words point at the two cases, one of them twice; 0x12345678 lies outside the
// function and so ends the table at three entries.
const std::vector<std::uint32_t> kTableData = {kFunctionVram + 24, kFunctionVram + 28, kFunctionVram + 24, 0x12345678u};

TEST(JumpTableAnalysis, TheSwitchPatternGivesItsTableSizedByTheWordsThatPointIntoTheFunction) {
    for (bool with_addiu : {false, true}) {
        SCOPED_TRACE(with_addiu);
        // The 0x1020 sits in either the addiu or the lw, so both forms reach 0x80400000 + 0x1020 =
        // 0x80401020.
        const Analysis analysis = analyse(switch_function(with_addiu, with_addiu ? 0 : 0x1020), kTableData);
        ASSERT_TRUE(analysis.ok) << analysis.printed;
        ASSERT_EQ(analysis.tables.size(), 1u);
        const recompiler::JumpTableInfo& table = analysis.tables[0];
        EXPECT_EQ(table.vram, kTable);
        EXPECT_EQ(table.addend_register, t1);
        EXPECT_EQ(table.lw_address, kFunctionVram + 12);
        EXPECT_EQ(table.addu_address, kFunctionVram + 8);
        EXPECT_EQ(table.jr_address, kFunctionVram + 16);
        EXPECT_EQ(table.entries,
                  (std::vector<std::uint32_t>{kFunctionVram + 24, kFunctionVram + 28, kFunctionVram + 24}));
    }
    // Both an addiu and an offset on the lw is not the pattern: the jr is no switch.
    const Analysis neither = analyse(switch_function(true, 0x10), kTableData);
    // An unrecognised jr is not a fault: the analysis succeeds and just reports no table.
    EXPECT_TRUE(neither.ok);
    EXPECT_TRUE(neither.tables.empty());
}

TEST(JumpTableAnalysis, TheTableAddressMayPassThroughTheStackAndRegisterMoves) {
    const std::vector<std::uint32_t> words = {lui(t2, 0x8040),   addu(t2, t2, t1),   sw(t2, 16, sp), lw(t3, 16, sp),
                                              or_(t0, t3, zero), lw(t0, 0x1020, t0), jr(t0),         nop};
    const Analysis analysis = analyse(words, kTableData);
    ASSERT_TRUE(analysis.ok) << analysis.printed;
    ASSERT_EQ(analysis.tables.size(), 1u);
    EXPECT_EQ(analysis.tables[0].vram, kTable);
    // Two upper halves added together make nothing of either.
    const std::vector<std::uint32_t> both = {
        lui(t2, 0x8040), lui(t3, 0x8040), addu(t0, t2, t3), lw(t0, 0x1020, t0), jr(t0), nop, nop, nop};
    EXPECT_TRUE(analyse(both, kTableData).tables.empty());
}

TEST(JumpTableAnalysis, FaultsEndTheAnalysisWithTheirMessage) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> words;
        std::vector<std::uint32_t> data;
        std::string printed;
    };
    // The faults that name 0x80401010 point at the jr at +16; with two jumps through one table,
    // that is the first of them, not the one at +24.
    const Case cases[] = {
        {"a misaligned store to the stack",
         {sw(t0, 2, sp), jr(ra), nop},
         {},
         "Invalid alignment on offset for sw to stack: 2\n"},
        {"a store below the stack pointer", {sw(t0, -4, sp), jr(ra), nop}, {}, "Negative offset for sw to stack: -4\n"},
        {"a misaligned load from the stack",
         {lw(t0, 6, sp), jr(ra), nop},
         {},
         "Invalid alignment on offset for lw from stack: 6\n"},
        {"a table whose first word points outside the function",
         switch_function(false, 0x1020),
         {0x80000000u},
         "Failed to determine size of jump table at 0x80401020 for instruction at 0x80401010\n"},
        {"two jumps through one table",
         {lui(t0, 0x8040), addu(t0, t0, t1), lw(t2, 0x1020, t0), lw(t3, 0x1020, t0), jr(t2), nop, jr(t3), nop},
         kTableData,
         "Failed to determine size of jump table at 0x80401020 for instruction at 0x80401010\n"},
        {"a table that runs to the end of the module's image",
         switch_function(false, 0x1020),
         {},
         "Failed to determine size of jump table at 0x80401020 for instruction at 0x80401010\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Analysis analysis = analyse(c.words, c.data);
        EXPECT_FALSE(analysis.ok);
        // The whole output is compared, so a second message or any stray text fails the case too.
        EXPECT_EQ(analysis.printed, c.printed);
    }
}

}  // namespace
