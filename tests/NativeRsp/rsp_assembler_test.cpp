// The tests' assembler for the signal processor. Its scalar encodings are checked against the
// cross toolchain's MIPS assembler on one text with every scalar instruction and coprocessor-0
// move; the coprocessor-2 encodings, which that assembler does not know, against words worked
// by hand from the console's published formats. Errors name their line.
#include "tests/support/guest_harness/rsp_assembler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_support::assemble_rsp;

std::string read_text(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RspAssembler, ScalarEncodingsMatchTheMipsAssembler) {
#ifndef VELKOR_RSP_SCALAR_ORACLE
    GTEST_SKIP() << "mips-linux-gnu-as was not found when the build was configured";
#else
    std::ifstream oracle(VELKOR_RSP_SCALAR_ORACLE, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(oracle)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size() % 4, 0u);
    test_support::RspAssembly ours = assemble_rsp(read_text(VELKOR_RSP_SCALAR_SOURCE));
    // The MIPS assembler pads its section to 16 bytes with zero words.
    ours.words.resize((ours.words.size() + 3) / 4 * 4, 0);
    ASSERT_EQ(ours.words.size(), bytes.size() / 4);
    ASSERT_GT(ours.words.size(), 50u);
    for (std::size_t i = 0; i < ours.words.size(); ++i) {
        std::uint32_t theirs = (std::uint32_t{bytes[4 * i]} << 24) | (std::uint32_t{bytes[4 * i + 1]} << 16) |
                               (std::uint32_t{bytes[4 * i + 2]} << 8) | bytes[4 * i + 3];
        EXPECT_EQ(ours.words[i], theirs) << "word " << i << " at 0x" << std::hex << 4 * i;
    }
#endif
}

// COP2 moves: 0x12 | kind | rt | rd | e (bits 7-10). Vector operations: 0x12 | 1 | e | vt | vs | vd
// | funct. LWC2/SWC2: 0x32/0x3A | base | vt | form | e (bits 7-10) | offset / size (7 bits).
TEST(RspAssembler, CoprocessorTwoEncodingsFollowThePublishedFormats) {
    struct Case {
        const char* instruction;
        std::uint32_t word;
    };
    const Case cases[] = {
        {"vmulf $v1, $v2, $v3[8]", 0x4B031040u}, {"vmadh $v18, $v4, $v19[14]", 0x4BD3248Fu},
        {"vadd $v22, $v22, $v21", 0x4A15B590u},  {"vxor $v0, $v0, $v0", 0x4A00002Cu},
        {"vmov $v8[1], $v5[8]", 0x4B050A33u},    {"vnop", 0x4A000037u},
        {"lqv $v31[0], 0($zero)", 0xC81F2000u},  {"sqv $v22[0], 0x180($t0)", 0xE9162018u},
        {"lrv $v20[0], 16($t3)", 0xC9742801u},   {"ssv $v26[14], 30($t1)", 0xE93A0F0Fu},
        {"ldv $v1[8], -8($a0)", 0xC8811C7Fu},    {"lpv $v7[0], 0($t5)", 0xC9A73000u},
        {"mfc2 $t0, $v1[4]", 0x48080A00u},       {"mtc2 $t0, $v3[0]", 0x48881800u},
        {"cfc2 $t0, $vcc", 0x48480800u},         {"ctc2 $t0, $vco", 0x48C80000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        test_support::RspAssembly assembled = assemble_rsp(c.instruction);
        ASSERT_EQ(assembled.words.size(), 1u);
        EXPECT_EQ(assembled.words[0], c.word);
    }
}

TEST(RspAssembler, PseudoInstructionsDirectivesAndSymbols) {
    test_support::RspAssembly a = assemble_rsp(R"(
        .equ  BASE, 0x100
        li    $t0, BASE + 2 * 8      # one word: addiu
        li    $t1, 0x8000            # one word: ori
        li    $t2, 0x12345678        # two words
        li    $t3, later             # not known in the first pass: two words
        move  $t4, $t5
        b     later
        beqz  $t0, later
    later:
        .org  0x30
        .word 0xDEADBEEF, BASE
    )");
    const std::vector<std::uint32_t> expected = {0x24080110u, 0x34098000u, 0x3C0A1234u, 0x354A5678u, 0x3C0B0000u,
                                                 0x356B0024u, 0x01A06025u, 0x10000001u, 0x11000000u, 0,
                                                 0,           0,           0xDEADBEEFu, 0x00000100u};
    EXPECT_EQ(a.words, expected);
    EXPECT_EQ(a.symbol("later"), 0x24u);
    EXPECT_EQ(a.symbol("BASE"), 0x100u);
    EXPECT_EQ(assemble_rsp("j here\n here: nop\n", 0x04001000u).words[0], 0x08000000u | (0x04001004u >> 2));
}

TEST(RspAssembler, ErrorsNameTheirLine) {
    const char* programs[] = {
        "nop\n frobnicate $t0\n",     "nop\n addiu $t0, $t0, 40000\n",
        "nop\n lqv $v1[0], 8($t0)\n", "nop\n lqv $v1[0], 1024($t0)\n",
        "nop\n j nowhere\n",          "nop\n vmov $v1[8], $v2[0]\n",
        "nop\n addu $t0, $t1\n",      "nop\n lw $t0, 0($v40)\n",
        "x: nop\n x: nop\n",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        try {
            assemble_rsp(program);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("line 2: ", 0), 0u) << error.what();
        }
    }
}

}  // namespace
