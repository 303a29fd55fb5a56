// The function recompiler against a generator that records what it is asked for: the control
// flow rules (delay slots, likely branches, calls and their return paths, tail calls, idle
// loops, jump tables) and every message that ends a translation.
#include "runtime/recompiler/function_recompiler.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/runtime/recompiler/mips_words.h"

namespace {

using namespace recompiler_test;
using recompiler::InstructionFields;

constexpr std::uint32_t kModuleVram = 0x80400000u;

// Every operation but comments, one line each.
class RecordingGenerator final : public recompiler::Generator {
public:
    std::vector<std::string> lines;
    bool delay_slots_first = false;
    bool low_bit_masks = false;

    void binary_operation(const recompiler::BinaryOpEntry&, const InstructionFields& f) override {
        add("binary rd=" + std::to_string(f.rd) + " rt=" + std::to_string(f.rt));
    }
    void unary_operation(const recompiler::UnaryOpEntry&, const InstructionFields&) override { add("unary"); }
    void store_operation(const recompiler::StoreOpEntry&, const InstructionFields&) override { add("store"); }
    void function_start(const std::string& name, std::size_t index) override {
        add("start " + name + " " + std::to_string(index));
    }
    void function_end() override { add("end"); }
    void call_by_vram(std::uint32_t vram) override { add("call_by_vram " + hex(vram)); }
    void call_by_register(std::uint32_t reg) override { add("call_by_register " + std::to_string(reg)); }
    void call_reference_symbol(const recompiler::RecompilerContext&, std::uint16_t section, std::size_t symbol,
                               std::uint32_t offset) override {
        add("call_reference " + std::to_string(section) + " " + std::to_string(symbol) + " " + std::to_string(offset));
    }
    void call_local_function(const recompiler::RecompilerContext&, std::size_t index) override {
        add("call_local " + std::to_string(index));
    }
    void call_by_name(const std::string& name) override { add("call_by_name " + name); }
    void jump_to_label(const std::string& label) override { add("goto " + label); }
    void define_label(const std::string& label) override { add(label + ":"); }
    void jump_table_addend(const recompiler::JumpTableInfo&, std::uint32_t reg) override {
        add("addend " + std::to_string(reg));
    }
    void branch_condition(const recompiler::BranchOpEntry&, const InstructionFields&) override { add("if"); }
    void branch_close() override { add("endif"); }
    void jump_table_switch(const recompiler::RecompilerContext&, const recompiler::JumpTableInfo& table,
                           std::uint32_t reg) override {
        add("switch " + hex(table.vram) + " " + std::to_string(reg));
    }
    void switch_case(std::size_t index, const std::string& label) override {
        add("case " + std::to_string(index) + " " + label);
    }
    void switch_error_case(std::uint32_t vram, std::uint32_t table) override {
        add("switch_error " + hex(vram) + " " + hex(table));
    }
    void switch_close() override { add("switch_end"); }
    void function_return(const recompiler::RecompilerContext&, std::size_t) override { add("return"); }
    void check_fr_mode(std::uint32_t) override {}
    void check_nan(std::uint32_t, bool) override {}
    void read_cop0_status(std::uint32_t reg) override { add("read_status " + std::to_string(reg)); }
    void write_cop0_status(std::uint32_t reg) override { add("write_status " + std::to_string(reg)); }
    void read_fpu_control(std::uint32_t reg) override { add("read_fcsr " + std::to_string(reg)); }
    void write_fpu_control(std::uint32_t reg) override { add("write_fcsr " + std::to_string(reg)); }
    void mul_div(recompiler::InstructionId, std::uint32_t, std::uint32_t) override { add("mul_div"); }
    void system_call(std::uint32_t vram) override { add("syscall " + hex(vram)); }
    void break_trap(std::uint32_t vram) override { add("break " + hex(vram)); }
    void idle_forever() override { add("idle"); }
    void trigger_event(std::size_t event) override { add("event " + std::to_string(event)); }
    void comment(const std::string&) override {}
    bool takes_delay_slots_first() const override { return delay_slots_first; }
    bool takes_low_bit_masks() const override { return low_bit_masks; }
    void low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k) override {
        add("mask t=" + std::to_string(t) + " x=" + std::to_string(x) + " k=" + std::to_string(k));
    }

private:
    void add(const std::string& line) { lines.push_back(line); }
    static std::string hex(std::uint32_t value) {
        std::ostringstream text;
        text << std::hex << value;
        return text.str();
    }
};

struct Translation {
    bool ok;
    std::vector<std::string> lines;
    std::string printed;
};

Translation translate(recompiler::RecompilerContext context, std::size_t index = 0, bool delay_slots_first = false,
                      bool low_bit_masks = false) {
    recompiler::configure_mips_decoder();
    RecordingGenerator generator;
    generator.delay_slots_first = delay_slots_first;
    generator.low_bit_masks = low_bit_masks;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = recompiler::recompile_mod_function(generator, context, index, nullptr, true);
    std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return {ok, generator.lines, printed};
}

using Lines = std::vector<std::string>;

TEST(FunctionRecompiler, DelaySlotsRunOnTheirPathsAndLikelyBranchesSkipThem) {
    // beq: the slot before the jump, and in sequence for the path not taken.
    EXPECT_EQ(translate(module_of(kModuleVram, {{beq(a0, a1, 2), addiu(v0, zero, 1), addiu(v0, zero, 2), jr(ra), nop}}))
                  .lines,
              (Lines{"start first 0", "if", "binary rd=0 rt=2", "goto L_8040000C", "endif", "binary rd=0 rt=2",
                     "binary rd=0 rt=2", "L_8040000C:", "return", "end"}));
    // beql: the slot in sequence is jumped over. A branch to that slot gets its label after the
    // skip jump, before the in-sequence copy; a likely branch that ends the function has no
    // skip label.
    EXPECT_EQ(
        translate(module_of(kModuleVram, {{beql(a0, a1, 2), addiu(v0, zero, 1), jr(ra), nop, beql(a0, a1, -4)}})).lines,
        (Lines{"start first 0", "if", "binary rd=0 rt=2", "goto L_8040000C", "endif", "goto skip_0", "L_80400004:",
               "binary rd=0 rt=2", "skip_0:", "return", "L_8040000C:", "if", "goto L_80400004", "endif", "end"}));
}

// Unlike the recompiler's given order, and only for a generator that asks for it: a conditional
// branch's delay slot that writes nothing the branch compares, and that no other path enters,
// is translated once, ahead of the branch, whose block is then its jump alone.
TEST(FunctionRecompiler, DeviationDelaySlotsGoAheadOfBranchesThatDoNotCompareWhatTheyWrite) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> words;
        Lines lines;
    } cases[] = {
        {"a slot that writes another register goes first and has no copy in sequence",
         {beq(a0, a1, 2), addiu(v0, zero, 1), addiu(v0, zero, 2), jr(ra), nop},
         {"start first 0", "binary rd=0 rt=2", "if", "goto L_8040000C", "endif", "binary rd=0 rt=2",
          "L_8040000C:", "return", "end"}},
        {"a slot that writes a compared register stays in the branch and in sequence",
         {beq(a0, a1, 2), addiu(a1, zero, 1), addiu(v0, zero, 2), jr(ra), nop},
         {"start first 0", "if", "binary rd=0 rt=5", "goto L_8040000C", "endif", "binary rd=0 rt=5", "binary rd=0 rt=2",
          "L_8040000C:", "return", "end"}},
        {"a slot another branch enters stays; an empty slot leaves the branch its jump alone",
         {beq(a0, a1, 3), addiu(v0, zero, 1), beq(t0, t1, -2), nop, jr(ra), nop},
         {"start first 0", "if", "binary rd=0 rt=2", "goto L_80400010", "endif", "L_80400004:", "binary rd=0 rt=2",
          "if", "goto L_80400004", "endif", "L_80400010:", "return", "end"}},
        {"a likely branch keeps its slot in the branch",
         {beql(a0, a1, 2), addiu(v0, zero, 1), jr(ra), nop},
         {"start first 0", "if", "binary rd=0 rt=2", "goto L_8040000C", "endif", "goto skip_0", "binary rd=0 rt=2",
          "skip_0:", "return", "L_8040000C:", "end"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(module_of(kModuleVram, {c.words}), 0, true).lines, c.lines) << c.what;
    }
}

// Unlike the recompiler's given order, and only for a generator that asks for it: andi t, x, 1;
// negu t, t; and t, t, k as one operation where the andi stands, the instructions among them
// after it, and only where one operation gives the same t on every path into them.
TEST(FunctionRecompiler, DeviationLowBitMasksBecomeOneOperationOnlyWhereNothingElseSeesTheirSteps) {
    const Lines plain_kernel_order{"start first 0",
                                   "binary rd=0 rt=2",
                                   "binary rd=2 rt=2",
                                   "binary rd=3 rt=3",
                                   "binary rd=2 rt=6",
                                   "return",
                                   "end"};
    const struct {
        const char* what;
        std::vector<std::uint32_t> words;
        bool asks;
        Lines lines;
    } cases[] = {
        {"the CRC loop's order: the shift of x between them goes after",
         {andi(v0, v1, 1), negu(v0, v0), srl(v1, v1, 1), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "mask t=2 x=3 k=6", "binary rd=3 rt=3", "return", "end"}},
        {"k as the and's first operand, t the same register as x",
         {andi(v1, v1, 1), addiu(t0, t0, 1), negu(v1, v1), and_(v1, a2, v1), jr(ra), nop},
         true,
         {"start first 0", "mask t=3 x=3 k=6", "binary rd=0 rt=8", "return", "end"}},
        {"a generator that does not ask gets the three operations",
         {andi(v0, v1, 1), negu(v0, v0), srl(v1, v1, 1), and_(v0, v0, a2), jr(ra), nop},
         false,
         plain_kernel_order},
        {"a branch that enters at the negation",
         {beq(a0, zero, 2), nop, andi(v0, v1, 1), negu(v0, v0), srl(v1, v1, 1), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "if", "goto L_8040000C", "endif", "binary rd=0 rt=2", "L_8040000C:", "binary rd=2 rt=2",
          "binary rd=3 rt=3", "binary rd=2 rt=6", "return", "end"}},
        {"t read between them",
         {andi(v0, v1, 1), addu(t0, v0, t1), negu(v0, v0), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "binary rd=0 rt=2", "binary rd=8 rt=9", "binary rd=2 rt=2", "binary rd=2 rt=6", "return",
          "end"}},
        {"k written between them",
         {andi(v0, v1, 1), negu(v0, v0), addiu(a2, a2, 1), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "binary rd=0 rt=2", "binary rd=2 rt=2", "binary rd=0 rt=6", "binary rd=2 rt=6", "return",
          "end"}},
        {"the andi in a delay slot",
         {bne(a0, zero, 4), andi(v0, v1, 1), negu(v0, v0), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "binary rd=0 rt=2", "if", "goto L_80400014", "endif", "binary rd=2 rt=2", "binary rd=2 rt=6",
          "return", "L_80400014:", "end"}},
        {"a branch between them",
         {andi(v0, v1, 1), negu(v0, v0), beq(a0, zero, 1), and_(v0, v0, a2), jr(ra), nop},
         true,
         {"start first 0", "binary rd=0 rt=2", "binary rd=2 rt=2", "binary rd=2 rt=6", "if", "goto L_80400010", "endif",
          "L_80400010:", "return", "end"}},
        {"t masked by itself",
         {andi(v0, v1, 1), negu(v0, v0), and_(v0, v0, v0), jr(ra), nop},
         true,
         {"start first 0", "binary rd=0 rt=2", "binary rd=2 rt=2", "binary rd=2 rt=2", "return", "end"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(module_of(kModuleVram, {c.words}), 0, true, c.asks).lines, c.lines) << c.what;
    }
}

TEST(FunctionRecompiler, CallsReturnPastTheInSequenceCopyOfTheirDelaySlot) {
    const Translation calls = translate(module_of(
        kModuleVram, {{jal(kModuleVram + 20), addiu(a0, zero, 3), jalr(ra, t0), nop, jr(ra)}, {jr(ra), nop}}));
    EXPECT_EQ(calls.lines,
              (Lines{"start first 0", "binary rd=0 rt=4", "call_local 1", "goto after_0", "binary rd=0 rt=4",
                     "after_0:", "call_by_register 8", "goto after_1", "after_1:", "return", "end"}));
}

TEST(FunctionRecompiler, JumpsToThemselvesIdleAndJumpsOutOfTheFunctionAreTailCalls) {
    const Translation idle = translate(module_of(kModuleVram, {{j(kModuleVram), nop, jr(ra), nop}}));
    EXPECT_EQ(idle.lines, (Lines{"start first 0", "L_80400000:", "idle", "return", "end"}));
    const Translation tail = translate(module_of(kModuleVram, {{j(kModuleVram + 8), nop}, {jr(ra), nop}}));
    EXPECT_EQ(tail.lines, (Lines{"start first 0", "call_local 1", "return", "end"}));
    EXPECT_EQ(tail.printed, "[Info] Tail call in first to 0x80400008\n");
    const Translation nowhere = translate(module_of(kModuleVram, {{j(kModuleVram + 0x100), nop}}));
    EXPECT_FALSE(nowhere.ok);
    EXPECT_EQ(
        nowhere.printed,
        "Unhandled branch in first at 0x80400000 to 0x80400100\nError in recompiling first, clearing output file\n");
    // A one-instruction function that returns.
    EXPECT_EQ(translate(module_of(kModuleVram, {{jr(ra)}})).lines, (Lines{"start first 0", "return", "end"}));
}

TEST(FunctionRecompiler, CallTargetsResolveToLocalStaticOrLookedUpFunctions) {
    recompiler::RecompilerContext context =
        module_of(kModuleVram, {{jal(kModuleVram + 0x10), nop, jal(kModuleVram + 0x0C), nop}, {jr(ra), nop}});
    EXPECT_EQ(translate(context).lines, (Lines{"start first 0", "call_local 1", "goto after_0", "after_0:",
                                               "call_by_name static_0_8040000C", "goto after_1", "after_1:", "end"}));
    context.lookup_all_calls = true;
    const Translation looked_up = translate(context);
    EXPECT_EQ(looked_up.lines[1], "call_by_vram 80400010");
    EXPECT_EQ(looked_up.printed, "");
    const Translation missing = translate(module_of(kModuleVram, {{jal(0x80500000u), nop}}));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.printed.substr(0, 45), "No function found for jal target: 0x80500000\n");
}

TEST(FunctionRecompiler, ImportAndEventRelocationsMakeReferenceCallsAndEvents) {
    recompiler::RecompilerContext context = module_of(kModuleVram, {{jal(0), nop, jal(0), nop, jr(ra), nop}});
    context.sections[0].relocations = {{kModuleVram, 0, 3, recompiler::IMPORT_SECTION, 4, true},
                                       {kModuleVram + 8, 0, 1, recompiler::EVENT_SECTION, 4, true}};
    EXPECT_EQ(translate(context).lines, (Lines{"start first 0", "call_reference 65533 3 0", "goto after_0",
                                               "after_0:", "event 1", "goto after_1", "after_1:", "return", "end"}));
}

// The relocation cursor moves forward only: a list out of address order, or with two relocations
// of one word, would leave one unused, so the translation ends with a message instead.
TEST(FunctionRecompiler, DeviationRelocationsOutOfAddressOrderEndTheTranslationWithTheirMessage) {
    const recompiler::Relocation import_call{kModuleVram, 0, 3, recompiler::IMPORT_SECTION, 4, true};
    const recompiler::Relocation event_call{kModuleVram + 8, 0, 1, recompiler::EVENT_SECTION, 4, true};
    struct Case {
        std::vector<recompiler::Relocation> relocations;
        std::string message;
    };
    const Case cases[] = {
        {{event_call, import_call},
         "Relocation at 0x80400000 in section 0 is not after the one at 0x80400008, in first\n"},
        {{import_call, import_call},
         "Relocation at 0x80400000 in section 0 is not after the one at 0x80400000, in first\n"},
    };
    for (const Case& c : cases) {
        recompiler::RecompilerContext context = module_of(kModuleVram, {{jal(0), nop, jal(0), nop, jr(ra), nop}});
        context.sections[0].relocations = c.relocations;
        const Translation translation = translate(context);
        EXPECT_FALSE(translation.ok) << c.message;
        EXPECT_EQ(translation.printed, c.message);
        EXPECT_EQ(translation.lines, (Lines{"start first 0"})) << c.message;
    }
}

TEST(FunctionRecompiler, ASwitchBecomesAnAddendATableOfCasesAndAnErrorCase) {
    const std::vector<std::uint32_t> words = {
        lui(t0, 0x8040), addu(t0, t0, t1), lw(t0, 0x20, t0), jr(t0), nop, jr(ra), addiu(v0, zero, 1), jr(ra)};
    const Translation translation = translate(module_of(kModuleVram, {words}, {kModuleVram + 20, kModuleVram + 28}));
    EXPECT_EQ(translation.lines,
              (Lines{"start first 0", "unary", "addend 9", "binary rd=8 rt=9", "binary rd=0 rt=8", "switch 80400020 8",
                     "case 0 L_80400014", "case 1 L_8040001C", "switch_error 8040000c 80400020", "switch_end",
                     "L_80400014:", "binary rd=0 rt=2", "return", "binary rd=0 rt=2", "L_8040001C:", "return", "end"}))
        << "the table's lw is translated as an addiu";
}

TEST(FunctionRecompiler, TrapsAndCoprocessorRegistersTranslateOrFailWithTheirMessage) {
    EXPECT_EQ(translate(module_of(kModuleVram, {{syscall_word, jr(ra), nop}})).lines,
              (Lines{"start first 0", "syscall 80400000", "return", "return", "end"}));
    EXPECT_EQ(translate(module_of(kModuleVram, {{mfc0(t0, 12), jr(ra), nop}})).lines,
              (Lines{"start first 0", "read_status 8", "return", "end"}));
    struct Case {
        std::uint32_t word;
        std::string message;
    };
    const Case cases[] = {
        {jalr(fp, t0), "Invalid return address reg for jalr: f30\n"},
        {mfc0(t0, 9), "Unhandled cop0 register in mfc0: 9\n"},
        {special(52, t0, t1, 0), "Unhandled instruction: teq $t0, $t1\n"},
        {jr(t0), "[Info] Indirect tail call in first\n"},
    };
    for (const Case& c : cases) {
        const Translation translation = translate(module_of(kModuleVram, {{c.word, nop}}));
        const bool informs = c.message.rfind("[Info]", 0) == 0;
        EXPECT_EQ(translation.ok, informs) << c.message;
        EXPECT_EQ(translation.printed,
                  informs ? c.message : c.message + "Error in recompiling first, clearing output file\n");
    }
}

}  // namespace
