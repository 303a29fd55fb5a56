// The scalar unit: each instruction on the operands where a 32-bit unit is easiest to get wrong
// (signed overflow, shifts by 0 and 31, sign and zero extension, DMEM accesses across the
// 4 KiB wrap), and control flow with its delay slots, every result worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "tests/NativeRsp/rsp_machine.h"

namespace {

using rsp::RspStopKind;

// The tests run short assembly programs on a new RspMachine and compare registers with values
// worked out beforehand. Most are rows of a table, and the loop over the table appends a break, so
// a program that stops for another reason fails before its registers are looked at. A new machine
// per program means registers start at zero, which the counting programs depend on. Programs are
// assembled from address 0 at four bytes an instruction, and the expected links and stop addresses
// follow from that.
struct Case {
    const char* name;
    const char* program;  // leaves its result in $t2 (r10); break is added
    std::uint32_t expected;
};

// The operands are chosen so that a wrong rule gives another result. A shift by 33 uses 33 & 31 =
// 1, so 1 becomes 2. The immediate -1 of sltiu becomes 0xFFFFFFFF before the unsigned compare, so
// 5 is below it but 0xFFFFFFFF is not. The signed add and sub rows expect a wrapped result and a
// normal stop at the break, because this processor has no overflow exception.
const Case kArithmetic[] = {
    {"add wraps on signed overflow", "li $t0, 0x7FFFFFFF\n li $t1, 1\n add $t2, $t0, $t1", 0x80000000u},
    {"addu wraps", "li $t0, 0xFFFFFFFF\n li $t1, 2\n addu $t2, $t0, $t1", 1},
    {"addi wraps on signed overflow", "li $t0, 0x7FFFFFFF\n addi $t2, $t0, 1", 0x80000000u},
    {"addiu sign-extends its immediate", "li $t0, 5\n addiu $t2, $t0, -6", 0xFFFFFFFFu},
    {"sub wraps on signed overflow", "li $t0, 0x80000000\n li $t1, 1\n sub $t2, $t0, $t1", 0x7FFFFFFFu},
    {"subu", "li $t0, 3\n li $t1, 5\n subu $t2, $t0, $t1", 0xFFFFFFFEu},
    {"and", "li $t0, 0xF0F0FF00\n li $t1, 0x3C3C0FF0\n and $t2, $t0, $t1", 0x30300F00u},
    {"or", "li $t0, 0xF0F0FF00\n li $t1, 0x3C3C0FF0\n or $t2, $t0, $t1", 0xFCFCFFF0u},
    {"xor", "li $t0, 0xF0F0FF00\n li $t1, 0x3C3C0FF0\n xor $t2, $t0, $t1", 0xCCCCF0F0u},
    {"nor", "li $t0, 0xF0F0FF00\n li $t1, 0x3C3C0FF0\n nor $t2, $t0, $t1", 0x0303000Fu},
    {"andi zero-extends", "li $t0, 0xFFFFFFFF\n andi $t2, $t0, 0x8001", 0x8001},
    {"ori zero-extends", "ori $t2, $zero, 0x8000", 0x8000},
    {"xori zero-extends", "li $t0, 0xFFFFFFFF\n xori $t2, $t0, 0x8000", 0xFFFF7FFFu},
    {"lui", "lui $t2, 0x8001", 0x80010000u},
    {"slt is signed", "li $t0, -1\n li $t1, 1\n slt $t2, $t0, $t1", 1},
    {"sltu is unsigned", "li $t0, -1\n li $t1, 1\n sltu $t2, $t0, $t1", 0},
    {"slti is signed", "li $t0, -2\n slti $t2, $t0, -1", 1},
    {"sltiu compares with the sign-extended immediate unsigned", "li $t0, 5\n sltiu $t2, $t0, -1", 1},
    {"sltiu of equal values", "li $t0, 0xFFFFFFFF\n sltiu $t2, $t0, -1", 0},
    {"sll by 0", "li $t0, 0x80000001\n sll $t2, $t0, 0", 0x80000001u},
    {"sll by 31", "li $t0, 3\n sll $t2, $t0, 31", 0x80000000u},
    {"srl by 31", "li $t0, 0x80000000\n srl $t2, $t0, 31", 1},
    {"sra by 31", "li $t0, 0x80000000\n sra $t2, $t0, 31", 0xFFFFFFFFu},
    {"sra by 0", "li $t0, 0x80000000\n sra $t2, $t0, 0", 0x80000000u},
    {"sllv takes the low five bits of rs", "li $t0, 1\n li $t1, 33\n sllv $t2, $t0, $t1", 2},
    {"srlv by 31", "li $t0, 0xFFFFFFFF\n li $t1, 31\n srlv $t2, $t0, $t1", 1},
    {"srav by 4", "li $t0, 0x80000000\n li $t1, 4\n srav $t2, $t0, $t1", 0xF8000000u},
    {"r0 stays 0", "addiu $zero, $zero, 5\n addu $t2, $zero, $zero", 0},
    {"writes to r0 are dropped", "li $t0, 7\n lui $zero, 1\n or $t2, $zero, $t0", 7},
};

// The loads and stores: DMEM holds words big-endian, and every address wraps at 4 KiB.
const Case kMemory[] = {
    {"sw then lbu reads the high byte first", "li $t0, 0x11223344\n sw $t0, 0x100($zero)\n lbu $t2, 0x101($zero)",
     0x22},
    {"lb sign-extends", "li $t0, 0x80\n sb $t0, 0x10($zero)\n lb $t2, 0x10($zero)", 0xFFFFFF80u},
    {"lbu zero-extends", "li $t0, 0x80\n sb $t0, 0x10($zero)\n lbu $t2, 0x10($zero)", 0x80},
    {"lh sign-extends", "li $t0, 0x8001\n sh $t0, 0x10($zero)\n lh $t2, 0x10($zero)", 0xFFFF8001u},
    {"lhu zero-extends", "li $t0, 0x8001\n sh $t0, 0x10($zero)\n lhu $t2, 0x10($zero)", 0x8001},
    {"a word at 0xFFE spans the wrap",
     "li $t0, 0xA1B2C3D4\n sw $t0, 0xFFE($zero)\n lbu $t3, 0xFFF($zero)\n lbu $t4, 0($zero)\n"
     " sll $t3, $t3, 8\n or $t2, $t3, $t4",
     0xB2C3},
    {"a word read at 0xFFF takes three bytes from 0x000 on",
     "li $t0, 0x11223344\n sw $t0, 0($zero)\n li $t0, 0x55\n sb $t0, 0xFFF($zero)\n lw $t2, 0xFFF($zero)", 0x55112233u},
    {"a halfword at 0xFFF wraps and sign-extends",
     "li $t0, 0x80\n sb $t0, 0xFFF($zero)\n li $t0, 0x01\n sb $t0, 0($zero)\n lh $t2, 0xFFF($zero)", 0xFFFF8001u},
    {"a halfword stored at 0xFFF wraps",
     "li $t0, 0xABCD\n sh $t0, 0xFFF($zero)\n lbu $t3, 0xFFF($zero)\n lbu $t4, 0($zero)\n sll $t3, $t3, 8\n"
     " or $t2, $t3, $t4",
     0xABCD},
    {"base plus a negative offset wraps below 0", "li $t0, 0x77\n sb $t0, 0xFFF($zero)\n lbu $t2, -1($zero)", 0x77},
    {"base past 4 KiB wraps", "li $t0, 0x66\n sb $t0, 0x20($zero)\n li $t1, 0x41018\n lbu $t2, 8($t1)", 0x66},
    {"an unaligned word", "li $t0, 0x01020304\n sw $t0, 0x101($zero)\n lw $t2, 0x101($zero)", 0x01020304u},
};

// A fatal assertion here returns from this function only, so the rows after a failing one are not
// run; a wrong register value is recorded and the loop goes on.
void run_cases(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Built inside the loop so that no register or DMEM byte left by one row can make the next
        // one pass.
        rsp_test::RspMachine machine;
        rsp::RspStop stop = machine.run(std::string(c.program) + "\n break\n");
        ASSERT_EQ(stop.kind, RspStopKind::broke);
        EXPECT_EQ(machine.unit().r[10], c.expected);
        // Checked after all rows, not just those that write to r0, since an instruction could
        // disturb it by mistake.
        EXPECT_EQ(machine.unit().r[0], 0u);
    }
}

TEST(ScalarUnit, ArithmeticLogicAndShiftsOnTheirEdgeCases) { run_cases(kArithmetic, std::size(kArithmetic)); }

// For the word at 0xFFE, 0xA1B2C3D4 is laid out as A1 at 0xFFE, B2 at 0xFFF, C3 at 0x000 and D4 at
// 0x001; the bytes read from 0xFFF and 0x000 combine to 0xB2C3. For the large base, 0x41018 + 8 is
// 0x41020, whose low 12 bits are 0x020, where the byte was stored.
TEST(ScalarUnit, LoadsAndStoresExtendAndWrapInDmem) { run_cases(kMemory, std::size(kMemory)); }

// Control flow. Each program counts what ran in registers of its own: $s0 the delay slot,
// $s1 what a taken branch skips, $s2 the target; $t2 holds anything else the case checks.
struct Flow {
    const char* name;
    const char* program;
    // Expected counts for $s0, $s1 and $s2, then the value of $t2. A branch that is not taken
    // falls through into the target as well, so target is 1 either way and skipped is what tells
    // the two apart.
    std::uint32_t delay_slot, skipped, target, t2;
};

// A link is the address of the branch plus 8: bltzal at 0 links 8, and one instruction before the
// branch makes it 12. In the row where bgezal tests $ra, -1 is negative and the branch falls
// through; writing the link 12 first would make it taken. In the row where jalr uses $t2 twice,
// the link is 16, the address of the skipped instruction, so writing it before reading the target
// would count one in $s1. The loop's increment sits in the delay slot and so also runs on the
// last, untaken pass, giving 5.
const Flow kFlows[] = {
    {"beq taken runs its delay slot, then the target",
     "li $t0, 4\n li $t1, 4\n beq $t0, $t1, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\n"
     "target: addiu $s2, $s2, 1",
     1, 0, 1, 0},
    {"beq not taken runs its delay slot and goes on",
     "li $t0, 4\n beq $t0, $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 1, 1,
     0},
    {"bne taken",
     "li $t0, 1\n bne $t0, $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1,
     0},
    {"blez takes 0", "blez $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1,
     0},
    {"blez does not take 1",
     "li $t0, 1\n blez $t0, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 1, 1, 0},
    {"bgtz does not take 0", "bgtz $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1,
     1, 1, 0},
    {"bgtz takes 0x7FFFFFFF",
     "li $t0, 0x7FFFFFFF\n bgtz $t0, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0,
     1, 0},
    {"bltz takes 0x80000000",
     "li $t0, 0x80000000\n bltz $t0, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0,
     1, 0},
    {"bgez takes 0", "bgez $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1,
     0},
    {"bltzal links even when not taken",
     "bltzal $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1\n move $t2, $ra", 1, 1, 1,
     8},
    {"bgezal links and branches",
     "nop\n bgezal $zero, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1\n move $t2, $ra", 1,
     0, 1, 12},
    {"bgezal tests rs before it writes the link",
     "li $ra, -1\n bgezal $ra, target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1\n"
     " move $t2, $ra",
     1, 1, 1, 12},
    {"j", "j target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 0},
    {"jal links past its delay slot",
     "nop\n jal target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1\n move $t2, $ra", 1, 0, 1,
     12},
    {"jr", "li $t0, target\n jr $t0\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 0},
    // li of a label defined later takes two words: the jalr is at 8, its link 16.
    {"jalr links into rd",
     "li $t0, target\n jalr $t2, $t0\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 16},
    {"jalr reads rs before writing rd when they are one register",
     "li $t2, target\n jalr $t2, $t2\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 16},
    {"a jump to IMEM as the console maps it (0x04001000 on)",
     "j 0x04001000 + target\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 0},
    {"jr to IMEM in the unit's own map (0x1000 on)",
     "li $t0, 0x1000 + target\n jr $t0\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\ntarget: addiu $s2, $s2, 1", 1, 0, 1, 0},
    {"a loop counts down", "li $t0, 5\nloop: addiu $t0, $t0, -1\n bnez $t0, loop\n addiu $t2, $t2, 1", 0, 0, 0, 5},
};

TEST(ScalarUnit, BranchesAndJumpsTakeEffectAfterTheirDelaySlot) {
    for (const Flow& flow : kFlows) {
        SCOPED_TRACE(flow.name);
        rsp_test::RspMachine machine;
        rsp::RspStop stop = machine.run(std::string(flow.program) + "\n break\n");
        ASSERT_EQ(stop.kind, RspStopKind::broke);
        // r16, r17 and r18 are $s0, $s1 and $s2.
        EXPECT_EQ(machine.unit().r[16], flow.delay_slot) << "delay slot";
        EXPECT_EQ(machine.unit().r[17], flow.skipped) << "fall-through";
        EXPECT_EQ(machine.unit().r[18], flow.target) << "target";
        EXPECT_EQ(machine.unit().r[10], flow.t2);
    }
}

// A branch in the delay slot of another: the instruction at the first target runs once, and
// control then goes to the second branch's target.
TEST(ScalarUnit, ABranchInADelaySlotRunsOneInstructionAtTheFirstTarget) {
    rsp_test::RspMachine machine;
    // The second branch sits at 0x004 and its offset counts from 0x008, its own address plus 4,
    // which gives 0x018, the label second. Counting from 0x00C, where control actually goes next,
    // would give 0x01C, the last break, and leave $s3 at 0.
    rsp::RspStop stop = machine.run(R"(
        b     first
        b     second                  # in the delay slot
        addiu $s0, $s0, 1             # never: control went to first
    first:
        addiu $s1, $s1, 1             # runs once, in the second branch's delay
        addiu $s2, $s2, 1             # never
        break
    second:
        addiu $s3, $s3, 1
        break
    )");
    // Both ways out end in a break, so the kind of stop cannot tell them apart; the counters below
    // do.
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    EXPECT_EQ(machine.unit().r[16], 0u);
    EXPECT_EQ(machine.unit().r[17], 1u);
    EXPECT_EQ(machine.unit().r[18], 0u);
    EXPECT_EQ(machine.unit().r[19], 1u);
}

// Past the end of IMEM control goes on at 0: the delay slot of a branch at 0xFFC is the word at
// 0x000, and a branch target past the end wraps the same way.
TEST(ScalarUnit, ControlAndBranchTargetsWrapAtTheEndOfImem) {
    rsp_test::RspMachine machine;
    // The order is 0x000, 0x004 (not taken, as $s1 is still 0), 0x008, 0x00C, its delay slot at
    // 0x010, then 0xFFC, its delay slot at 0x000, and the break at 0x014. The last word is written
    // as a number because its target, 0x1014 before wrapping, lies outside IMEM.
    rsp::RspStop stop = machine.run(R"(
        addiu $s0, $s0, 1             # first, and again as the delay slot of the branch at 0xFFC
        bnez  $s1, after
        nop
        j     0xFFC
        addiu $s1, $s1, 1
    after:
        break
        .org  0xFFC
        .word 0x10000005              # beq $zero, $zero to 0xFFC + 4 + 20, which wraps to 0x014
    )");
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    // The label after stands at 0x014, the sixth word.
    EXPECT_EQ(stop.address, 0x014u);
    // One count from the start and one from the delay slot of the branch at 0xFFC.
    EXPECT_EQ(machine.unit().r[16], 2u);
    EXPECT_EQ(machine.unit().r[17], 1u);
}

// The program counter holds only the IMEM address: a jump target with any bits above it set
// lands on the IMEM word those low 12 bits name. Every jump goes to 0x0FFFF008 or the like and
// must land at 0x008.
constexpr const char* kLandingAt008 = R"(
        j     start
        nop
        addiu $s2, $s2, 1             # 0x008: where every jump lands
        break
    start:                            # 0x010
)";

struct WrappedJump {
    const char* name;
    // Placed directly after the label start, so its first instruction is at 0x010. The text ends
    // with the jump itself, because the test adds the delay slot after it.
    const char* jump;
    // Stays 0 for jumps that do not link, since a new unit starts with $ra at zero.
    std::uint32_t link;  // $ra afterwards
};

// The links follow from where the jump lands in the text: jal is the first instruction, at 0x010,
// and links 0x018, while jalr comes after lui and ori, at 0x018, and links 0x020. The target with
// all upper bits set is reached through a register only, because the field in j and jal holds 26
// bits of word address, which is 28 bits of byte address.
const WrappedJump kWrappedJumps[] = {
    {"j to 0x0FFFF008", "j 0x0FFFF008", 0},
    {"jal to 0x0FFFF008 links past its delay slot", "jal 0x0FFFF008", 0x018},
    {"jr to 0x0FFFF008", "lui $t0, 0x0FFF\n ori $t0, $t0, 0xF008\n jr $t0", 0},
    {"jalr to 0x0FFFF008 links past its delay slot", "lui $t0, 0x0FFF\n ori $t0, $t0, 0xF008\n jalr $ra, $t0", 0x020},
    {"jr to 0xFFFFF008, every bit above IMEM set", "lui $t0, 0xFFFF\n ori $t0, $t0, 0xF008\n jr $t0", 0},
    {"jr to 0x2008, twice the size of IMEM above", "ori $t0, $zero, 0x2008\n jr $t0", 0},
};

TEST(ScalarUnit, AJumpTargetWithHighBitsSetLandsInImemOnItsLow12Bits) {
    for (const WrappedJump& jump : kWrappedJumps) {
        SCOPED_TRACE(jump.name);
        rsp_test::RspMachine machine;
        // The first addiu after the jump is its delay slot and the second runs only if the jump
        // falls through. The closing break then stops such a program, so it fails on its address
        // and counters instead of running on.
        rsp::RspStop stop =
            machine.run(std::string(kLandingAt008) + jump.jump + "\n addiu $s0, $s0, 1\n addiu $s1, $s1, 1\n break\n");
        ASSERT_EQ(stop.kind, RspStopKind::broke);
        // The program holds two breaks, and only the one at 0x00C follows the landing word; the
        // closing one lies at 0x01C or above.
        EXPECT_EQ(stop.address, 0x00Cu) << "the break after the landing word";
        EXPECT_EQ(machine.unit().r[16], 1u) << "delay slot";
        EXPECT_EQ(machine.unit().r[17], 0u) << "fall-through";
        EXPECT_EQ(machine.unit().r[18], 1u) << "landing word";
        EXPECT_EQ(machine.unit().r[31], jump.link);
    }
}

// With every jump landing in IMEM, a program that jumps to itself through high bits runs until
// the run's instruction bound, like any other loop.
TEST(ScalarUnit, AWrappedJumpThatNeverEndsRunsToTheBound) {
    rsp_test::RspMachine machine;
    // The low 12 bits of 0x0FFFF000 are 0, so the jump goes back to the first instruction. The nop
    // is its delay slot and counts towards the bound, which makes a round three instructions.
    rsp::RspStop stop = machine.run("addiu $t0, $t0, 1\n j 0x0FFFF000\n nop\n", 1000);
    EXPECT_EQ(stop.kind, RspStopKind::bound_reached);
    // The bound is met exactly even though it falls inside a round: 3 x 333 is 999, and the 1000th
    // instruction is the addiu alone.
    EXPECT_EQ(stop.executed, 1000u);
    EXPECT_EQ(machine.unit().r[8], 334u) << "three instructions a round: 333 full rounds and one more addiu";
}

TEST(ScalarUnit, BreakStopsAtOnceAndNamesItsAddress) {
    rsp_test::RspMachine machine;
    rsp::RspStop stop = machine.run("addiu $t0, $t0, 1\n break\n addiu $t0, $t0, 1\n");
    EXPECT_EQ(stop.kind, RspStopKind::broke);
    // The address is that of the break itself, not of the instruction after it.
    EXPECT_EQ(stop.address, 4u);
    // The break is counted too: one addiu and the break make 2.
    EXPECT_EQ(stop.executed, 2u);
    // A value of 2 would mean the instruction after the break had run; a break has no delay slot.
    EXPECT_EQ(machine.unit().r[8], 1u);
}

}  // namespace
