// The run loop's compiled blocks against its interpreter: each program runs once through each
// over the same DMEM, and the two must end alike (how and where the run stopped, how many
// instructions it performed, every register, DMEM and the vector state). The programs are the
// places where a block could go its own way: delay slots, operands a delay slot overwrites,
// links, accesses at DMEM's end and off their alignment, the instruction bound inside a block,
// and words a block leaves to the interpreter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/base/guest_memory.h"
#include "tests/NativeRsp/rsp_machine.h"

namespace {

using rsp::RspEngine;
using rsp::RspStopKind;

// One row of the table: the label shown when a check fails, the program's text, and the
// instruction bound that both runs get. A row holds no expected values, because the interpreter's
// end is the reference for the blocks' end.
struct Program {
    const char* name;
    const char* source;
    // The instruction bound passed to both runs. The programs that end by themselves need far
    // fewer than 1000. The looping rows have no break, so there the bound decides the stop: 1001
    // is 250 passes of a four-instruction loop plus one, which stops inside a pass, while 999 is
    // exactly 333 passes of a three-instruction loop.
    std::uint64_t bound;
};

// Most rows add different amounts in different places, so an instruction skipped, repeated or run
// on the wrong path shows in a register. In the first row the loop runs three times from $t0 = 3,
// leaving $t1 = 15 and $t2 = 3, since the delay slot also runs on the last pass, where the branch
// is not taken. A new row needs either its own end or a bound that stops it.
const Program kPrograms[] = {
    {"a loop whose branch is taken, with work in its delay slot",
     "li $t0, 3\nloop:\n addiu $t1, $t1, 5\n addiu $t0, $t0, -1\n bnez $t0, loop\n addiu $t2, $t2, 1\n break\n", 1000},
    {"a branch not taken runs its delay slot and falls through",
     "li $t0, 1\n beq $t0, $zero, away\n addiu $t1, $t1, 7\n addiu $t2, $t2, 9\n break\naway:\n li $t3, 1\n break\n",
     1000},
    {"a delay slot that overwrites the branch's operand: the condition read before it",
     "li $t0, 2\n bne $t0, $zero, away\n li $t0, 0\n li $t1, 1\n break\naway:\n li $t2, 1\n break\n", 1000},
    {"each condition against zero, taken and not",
     "li $t0, -1\n bltz $t0, a\n nop\n break\na: bgez $t0, b\n addiu $t1, $t1, 1\n blez $t0, c\n nop\n break\n"
     "b: break\nc: bgtz $t0, d\n addiu $t1, $t1, 2\n li $t0, 5\n bgtz $t0, d\n nop\n break\nd: break\n",
     1000},
    {"branches that link, the link written even when not taken",
     "li $t0, 4\n bltzal $t0, away\n nop\n move $s0, $ra\n bgezal $t0, away\n addiu $t1, $t1, 1\n break\n"
     "away:\n move $s1, $ra\n break\n",
     1000},
    {"a branch that links tests its register before writing the link",
     "li $ra, -8\n bltzal $ra, away\n nop\n break\naway:\n li $t0, 1\n break\n", 1000},
    {"jal, jr and jalr with their delay slots, targets with bits above IMEM",
     "jal sub\n addiu $t0, $t0, 1\n li $t5, 0x0FFFF080\n jalr $t6, $t5\n addiu $t0, $t0, 2\n break\n"
     " .org 0x60\nsub:\n jr $ra\n addiu $t0, $t0, 4\n .org 0x80\n li $t1, 1\n jr $t6\n nop\n",
     1000},
    {"jalr whose link register is its target register",
     "li $t0, 0x10\n jalr $t0, $t0\n nop\n break\n nop\n move $t1, $t0\n break\n", 1000},
    {"a branch in a delay slot, left to the interpreter",
     "b first\n b second\n addiu $t0, $t0, 1\n break\nfirst:\n addiu $t1, $t1, 1\n break\nsecond:\n "
     "addiu $t2, $t2, 1\n break\n",
     1000},
    {"a jump that wraps past IMEM's end",
     "j 0x0FFFF00C\n nop\n break\n li $t0, 0x5A\n j 0xFF8\n nop\n .org 0xFF8\n addiu $t1, $t1, 1\n "
     "addiu $t1, $t1, 2\n addiu $t1, $t1, 4\n break\n",
     1000},
    {"every operation on awkward operands",
     "li $t0, 0x80000001\n li $t1, -3\n li $t2, 33\n addu $s0, $t0, $t1\n subu $s1, $t1, $t0\n and $s2, $t0, $t1\n"
     " or $s3, $t0, $t1\n xor $s4, $t0, $t1\n nor $s5, $t0, $t1\n slt $s6, $t0, $t1\n sltu $s7, $t0, $t1\n"
     " sllv $t3, $t0, $t2\n srlv $t4, $t0, $t2\n srav $t5, $t0, $t2\n sll $t6, $t0, 31\n srl $t7, $t0, 31\n"
     " sra $t8, $t0, 31\n slti $t9, $t1, -2\n sltiu $k0, $t1, -2\n andi $k1, $t1, 0x8001\n ori $gp, $t1, 0x8000\n"
     " xori $sp, $t1, 0x8000\n lui $fp, 0x8001\n addiu $v0, $t0, -2\n addi $v1, $t0, 0x7FFF\n add $a0, $t0, $t0\n"
     " sub $a1, $t1, $t0\n addu $zero, $t0, $t1\n break\n",
     1000},
    {"aligned loads and stores of each size, sign- and zero-extending",
     "lb $t0, 0x81($zero)\n lbu $t1, 0x81($zero)\n lh $t2, 0x82($zero)\n lhu $t3, 0x82($zero)\n lw $t4, 0x84($zero)\n"
     " li $t5, 0x89ABCDEF\n sb $t5, 0x201($zero)\n sh $t5, 0x206($zero)\n sw $t5, 0x208($zero)\n lw $zero, "
     "0x84($zero)\n"
     " li $t6, 0x300\n lw $t7, -0x200($t6)\n sw $t7, 4($t6)\n break\n",
     1000},
    {"accesses off their alignment",
     "lw $t0, 0x101($zero)\n lw $t1, 0x102($zero)\n lh $t2, 0x103($zero)\n lhu $t3, 0x105($zero)\n"
     " li $t4, 0x11223344\n sw $t4, 0x301($zero)\n sw $t4, 0x30A($zero)\n sh $t4, 0x311($zero)\n break\n",
     1000},
    {"accesses at DMEM's end wrap to its start",
     "lw $t0, 0xFFE($zero)\n lh $t1, 0xFFF($zero)\n lhu $t2, 0xFFF($zero)\n lw $t3, 0xFFC($zero)\n"
     " li $t4, 0x55667788\n sw $t4, 0xFFD($zero)\n sh $t4, 0x1FFF($zero)\n li $t5, -4\n lw $t6, 0($t5)\n"
     " sb $t4, -1($zero)\n break\n",
     1000},
    {"vector instructions inside a block",
     "li $t0, 0x7123\n mtc2 $t0, $v1[0]\n mtc2 $t0, $v1[6]\n lqv $v2[0], 0x40($zero)\n vadd $v3, $v1, $v2[0]\n"
     " vmudh $v4, $v2, $v1[8]\n vmov $v5[2], $v4[3]\n mfc2 $t1, $v3[0]\n cfc2 $t2, $vco\n li $t3, 0x400\n"
     " sqv $v3[0], 0($t3)\n"
     " li $t4, 0xFFF\n ssv $v4[2], 0($t4)\n break\n",
     1000},
    {"every vector operation, operands aliasing the destination, under several selectors",
     "lqv $v1[0], 0x00($zero)\n lqv $v2[0], 0x10($zero)\n lqv $v3[0], 0x20($zero)\n li $t0, 0xA5C3\n"
     " ctc2 $t0, $vco\n vadd $v4, $v1, $v2[0]\n vsub $v5, $v5, $v3[3]\n vaddc $v6, $v1, $v6[5]\n"
     " vlt $v7, $v2, $v1[8]\n vmrg $v8, $v7, $v3[15]\n vmulf $v9, $v1, $v2[2]\n vmadm $v9, $v9, $v3[4]\n"
     " vmadn $v10, $v2, $v10[9]\n vmadh $v11, $v11, $v11\n vmudl $v12, $v3, $v1[6]\n vmudm $v13, $v2, $v3[1]\n"
     " vmudn $v14, $v1, $v2[12]\n vmudh $v15, $v3, $v3[7]\n vand $v16, $v1, $v2[10]\n vxor $v31, $v31, $v3[14]\n"
     " vnop\n vmov $v17[7], $v1[11]\n vmov $v17[0], $v17[7]\n vmov $v2[3], $v2[4]\n break\n",
     1000},
    {"quad loads and stores off their line, from a later element, at DMEM's end",
     "li $t0, 0x123\n lqv $v1[0], 0($t0)\n lqv $v2[6], 0x10($t0)\n li $t1, 0xFF8\n lqv $v3[0], 0($t1)\n"
     " lqv $v4[0], -0x400($zero)\n li $t2, 0x1405\n sqv $v1[0], 0($t2)\n sqv $v2[4], 0x20($t2)\n"
     " sqv $v3[0], 0($t1)\n sqv $v4[2], 0x3F0($zero)\n break\n",
     1000},
    {"the bound reached inside a block", "loop:\n addiu $t0, $t0, 1\n addiu $t1, $t1, 2\n j loop\n addiu $t2, $t2, 3\n",
     1001},
    {"the bound reached at a block's end", "loop:\n addiu $t0, $t0, 1\n j loop\n nop\n", 999},
    {"a bound smaller than the first block", "addiu $t0, $t0, 1\n addiu $t0, $t0, 1\n addiu $t0, $t0, 1\n break\n", 2},
    {"a word no instruction inside straight-line code",
     "li $t0, 1\n addiu $t0, $t0, 1\n .word 0x0000001A\n addiu $t0, $t0, 1\n break\n", 1000},
    {"a word no instruction in a delay slot", "li $t0, 1\n j 0x20\n .word 0x0000001A\n", 1000},
    {"the program halting itself in the middle of straight-line code",
     "li $t0, 1\n addiu $t1, $t1, 1\n li $t2, 2\n mtc0 $t2, $4\n addiu $t1, $t1, 1\n", 1000},
};

// DMEM with a different byte at every address, the same for both runs.
void fill_dmem(rsp::Dmem& dmem) {
    // 37 is odd, so any 256 consecutive addresses get 256 different bytes, after which the pattern
    // repeats: address 0 holds 11, address 1 holds 48, address 7 holds 14 (270 cut to a byte), and
    // address 0x100 holds 11 again. Neighbours differ, so a load that is one byte off or in the
    // wrong byte order gives another value.
    for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) dmem.write_u8(a, static_cast<std::uint8_t>(a * 37 + 11));
}

// Call it after both runs, with each stop beside the machine that produced it. The checks are
// EXPECT, so one difference does not hide the others, and the caller's SCOPED_TRACE says which
// program or bound failed.
void expect_same_end(rsp_test::RspMachine& blocks, const rsp::RspStop& by_blocks, rsp_test::RspMachine& interpreter,
                     const rsp::RspStop& by_interpreter) {
    EXPECT_EQ(by_blocks.kind, by_interpreter.kind);
    EXPECT_EQ(by_blocks.address, by_interpreter.address);
    // The count is compared by itself because a run can reach the right registers and address and
    // still have counted wrongly, which would move the point where a bound takes effect.
    EXPECT_EQ(by_blocks.executed, by_interpreter.executed);
    // Register 0 is included on purpose: some rows use $zero as the destination of an addition or
    // a load, and a block that kept the result would differ here.
    for (unsigned reg = 0; reg < 32; ++reg) {
        EXPECT_EQ(blocks.unit().r[reg], interpreter.unit().r[reg]) << "r" << reg;
    }
    // All of DMEM is compared, not just the addresses a program stores to, so a store that lands
    // in the wrong place is caught too. The message does not say which byte differs.
    EXPECT_EQ(std::memcmp(blocks.dmem().bytes, interpreter.dmem().bytes, rsp::kDmemSize), 0) << "DMEM";
    // This compares raw bytes, so everything VectorState holds counts, padding included if it has
    // any. Both machines must therefore start with it set alike.
    EXPECT_EQ(std::memcmp(&blocks.unit().vector, &interpreter.unit().vector, sizeof(rsp::VectorState)), 0)
        << "the vector state";
}

TEST(BlockCompiler, EveryProgramEndsAsTheInterpreterEndsIt) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        // Each program gets a new pair of machines, so nothing an earlier row left in registers or
        // memory can reach the next one, and neither engine sees the other's stores.
        rsp_test::RspMachine blocks;
        rsp_test::RspMachine interpreter;
        fill_dmem(blocks.dmem());
        fill_dmem(interpreter.dmem());
        rsp::RspStop by_blocks = blocks.run(program.source, program.bound, RspEngine::blocks);
        rsp::RspStop by_interpreter = interpreter.run(program.source, program.bound, RspEngine::interpreter);
        expect_same_end(blocks, by_blocks, interpreter, by_interpreter);
    }
}

// The same loop, run to bounds that stop it at each of its instructions in turn.
TEST(BlockCompiler, TheBoundStopsARunAtTheSameInstructionWhereverItFalls) {
    // Five instructions a pass and no break, so only the bound can end it. The store puts the
    // counter in DMEM, which makes a run that stops one instruction early or late visible there as
    // well.
    const char* loop =
        "loop:\n addiu $t0, $t0, 1\n addiu $t1, $t1, 2\n sw $t0, 0x10($zero)\n j loop\n addiu $t2, $t2, 3\n";
    // Twelve bounds cover two whole passes and two instructions of a third. Bounds 4 and 9 fall
    // between the jump and its delay slot, 5 and 10 right after the delay slot.
    for (std::uint64_t bound = 1; bound <= 12; ++bound) {
        SCOPED_TRACE(bound);
        rsp_test::RspMachine blocks;
        rsp_test::RspMachine interpreter;
        rsp::RspStop by_blocks = blocks.run(loop, bound, RspEngine::blocks);
        rsp::RspStop by_interpreter = interpreter.run(loop, bound, RspEngine::interpreter);
        // Checked by itself because the comparison below would also accept two runs that ended
        // alike for some other reason.
        EXPECT_EQ(by_blocks.kind, RspStopKind::bound_reached);
        expect_same_end(blocks, by_blocks, interpreter, by_interpreter);
    }
}

// A new text at the same addresses is run as written, not as the blocks of the last one.
TEST(BlockCompiler, ATextChangedBetweenRunsRunsItsOwnWords) {
    const char* first = "li $t0, 1\n addiu $t0, $t0, 1\n sw $t0, 0x100($zero)\n break\n";
    const char* second = "li $t0, 5\n addiu $t0, $t0, 5\n sw $t0, 0x100($zero)\n break\n";
    // One machine serves all three runs; a new one for each would have nothing from the previous
    // text to reuse by mistake.
    rsp_test::RspMachine machine;
    // Both texts have the same instructions at the same addresses and differ only in their
    // constants: 1 + 1 stores 2, 5 + 5 stores 10. Going back to the first text checks the change
    // in both directions.
    const char* runs[] = {first, second, first};
    const std::uint32_t expected[] = {2, 10, 2};
    for (int i = 0; i < 3; ++i) {
        machine.reset_unit();
        rsp::RspStop stop = machine.run(runs[i]);
        // ASSERT, because the word read next means nothing if the program did not reach its end.
        // Neighbouring runs expect different values, so a word left over from the previous run
        // cannot pass.
        ASSERT_EQ(stop.kind, RspStopKind::broke);
        EXPECT_EQ(machine.dmem().u32(0x100), expected[i]) << "run " << i;
    }
}

// A program that loads new words into IMEM over code it has already run, and runs them.
TEST(BlockCompiler, ATextTheProgramLoadsIntoImemReplacesTheBlocksOfTheOld) {
    constexpr std::uint32_t kNewWords = 0x80200000u;
    // Assembled for 0x100, where the program will load it: two words, the return and its delay
    // slot, which is the 8 bytes that the length value 7 asks for.
    test_support::RspAssembly replacement = test_support::assemble_rsp("jr $ra\n addiu $t3, $t3, 100\n", 0x100);
    // The first call makes the old words at 0x100 run before they are replaced. 0x1100 is IMEM
    // (bit 12) at 0x100, and 0x200000 is kNewWords without its top bits. The length goes to $2
    // last because that write starts the transfer, using the two addresses already set. The second
    // call then has to run the new words.
    const char* program =
        "jal 0x100\n nop\n li $t0, 0x1100\n mtc0 $t0, $0\n li $t1, 0x200000\n mtc0 $t1, $1\n li $t2, 7\n"
        " mtc0 $t2, $2\n jal 0x100\n nop\n break\n .org 0x100\n jr $ra\n addiu $t3, $t3, 1\n";
    rsp_test::RspMachine blocks;
    rsp_test::RspMachine interpreter;
    for (rsp_test::RspMachine* machine : {&blocks, &interpreter}) {
        for (std::size_t i = 0; i < replacement.words.size(); ++i) {
            // Each machine has its own guest memory, so both need the new words, and before the
            // run, since the program copies them from there.
            runtime::write_u32(machine->rdram(), kNewWords + 4 * static_cast<std::uint32_t>(i), replacement.words[i]);
        }
    }
    rsp::RspStop by_blocks = blocks.run(program, 1000, RspEngine::blocks);
    rsp::RspStop by_interpreter = interpreter.run(program, 1000, RspEngine::interpreter);
    // $t3 gets 1 from the first call and 100 from the second. Running the old words twice would
    // give 2.
    EXPECT_EQ(blocks.unit().r[11], 101u) << "the old words once, then the new ones";
    expect_same_end(blocks, by_blocks, interpreter, by_interpreter);
}

}  // namespace
