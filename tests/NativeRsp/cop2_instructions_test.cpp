// Coprocessor 2 as instructions: every load and store form at element offsets and DMEM
// addresses where it is easy to get wrong, against register and DMEM images worked by hand;
// the moves to and from vector and flag registers; and every vector operation under every
// selector through the decoder, against the vector unit's per-lane implementation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "NativeRsp/vector_unit.h"
#include "tests/NativeRsp/rsp_machine.h"

namespace {

using rsp::RspStopKind;

// The 16 bytes of a register as hex text, byte 0 first.
std::string register_image(const rsp::VectorState& state, unsigned vr) {
    std::string text;
    // Two hex digits and the terminating zero, so snprintf never cuts a byte's text short.
    char byte[3];
    for (unsigned j = 0; j < 16; ++j) {
        std::snprintf(byte, sizeof(byte), "%02X", rsp::vector_register_byte(state, vr, j));
        text += byte;
    }
    return text;
}

// Gives the same text form as register_image, so an expected image can be compared as a string. A
// range may run past 0xFFF: the store case at 0xFFC reads eight bytes from there and expects the
// last four from DMEM 0 to 3.
std::string dmem_image(const rsp::Dmem& dmem, std::uint32_t from, std::uint32_t count) {
    std::string text;
    char byte[3];
    for (std::uint32_t i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof(byte), "%02X", dmem.u8(from + i));
        text += byte;
    }
    return text;
}

// One row of either table. The instruction goes to the assembler as it stands, and base is what
// the test puts in $t0, so the address used is base plus the offset written in the instruction.
struct Access {
    const char* instruction;  // with $v1 and base $t0
    std::uint32_t base;
    const char* image;  // the register's bytes after a load; DMEM from `check` after a store
    // The load rows leave this at 0, since their test looks at the register alone.
    std::uint32_t check = 0;
};

// DMEM byte a holds a & 0xFF; $v1 starts as 0xEE in every byte.
const Access kLoads[] = {
    {"lbv $v1[0], 0($t0)", 0x105, "05EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    {"lbv $v1[15], 0($t0)", 0x105, "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE05"},
    {"lsv $v1[0], 2($t0)", 0x102, "0405EEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    {"lsv $v1[3], 0($t0)", 0x101, "EEEEEE0102EEEEEEEEEEEEEEEEEEEEEE"},
    {"lsv $v1[15], 0($t0)", 0x104, "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE04"},
    {"llv $v1[4], 0($t0)", 0x102, "EEEEEEEE02030405EEEEEEEEEEEEEEEE"},
    {"llv $v1[14], -4($t0)", 0x104, "EEEEEEEEEEEEEEEEEEEEEEEEEEEE0001"},
    {"ldv $v1[0], 0($t0)", 0x100, "0001020304050607EEEEEEEEEEEEEEEE"},
    {"ldv $v1[8], 8($t0)", 0x100, "EEEEEEEEEEEEEEEE08090A0B0C0D0E0F"},
    {"ldv $v1[3], 0($t0)", 0x105, "EEEEEE05060708090A0B0CEEEEEEEEEE"},
    {"ldv $v1[12], 0($t0)", 0x100, "EEEEEEEEEEEEEEEEEEEEEEEE00010203"},
    {"ldv $v1[0], 0($t0)", 0xFFC, "FCFDFEFF00010203EEEEEEEEEEEEEEEE"},
    {"lqv $v1[0], 0($t0)", 0x100, "000102030405060708090A0B0C0D0E0F"},
    {"lqv $v1[0], 16($t0)", 0x0F5, "05060708090A0B0C0D0E0FEEEEEEEEEE"},
    {"lqv $v1[4], 0($t0)", 0x10C, "EEEEEEEE0C0D0E0FEEEEEEEEEEEEEEEE"},
    {"lqv $v1[9], 0($t0)", 0x100, "EEEEEEEEEEEEEEEEEE00010203040506"},
    {"lrv $v1[0], 0($t0)", 0x105, "EEEEEEEEEEEEEEEEEEEEEE0001020304"},
    {"lrv $v1[0], 0($t0)", 0x100, "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    {"lrv $v1[2], -16($t0)", 0x115, "EEEEEEEEEEEEEEEEEEEEEEEEEE000102"},
    {"lpv $v1[0], 0($t0)", 0x108, "080009000A000B000C000D000E000F00"},
    {"lpv $v1[0], 0($t0)", 0x10B, "0B000C000D000E000F00100011001200"},
    {"lpv $v1[1], 0($t0)", 0x108, "170008000900 0A000B000C000D000E00"},
    {"luv $v1[0], 8($t0)", 0x100, "0400048005000580060006800700 0780"},
    {"lhv $v1[0], 0($t0)", 0x100, "00000100020003000400050006000700"},
    {"lhv $v1[0], 0($t0)", 0x104, "02000300040005000600070000000100"},
};

// Some images are split by a space for reading. It has to go before the comparison, and also
// before the store test halves the text's length to get a byte count.
std::string without_spaces(const char* text) {
    std::string out;
    for (const char* c = text; *c != 0; ++c)
        if (*c != ' ') out += *c;
    return out;
}

// Compares the whole register, so a byte written outside the form's range fails as surely as a
// wrong one inside it. For example, lqv with offset 16 and base 0x0F5 starts at 0x105 and stops at
// the end of that 16-byte line: eleven bytes, 05 to 0F, and the last five stay EE.
TEST(VectorMemory, EachLoadFormAtElementOffsetsAndUnalignedAddresses) {
    for (const Access& load : kLoads) {
        SCOPED_TRACE(std::string(load.instruction) + " at base " + std::to_string(load.base));
        rsp_test::RspMachine machine;
        for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) machine.dmem().write_u8(a, static_cast<std::uint8_t>(a));
        for (std::uint16_t& element : machine.unit().vector.vr[1]) element = 0xEEEE;
        ASSERT_EQ(machine.run("li $t0, " + std::to_string(load.base) + "\n " + load.instruction + "\n break\n").kind,
                  RspStopKind::broke);
        EXPECT_EQ(register_image(machine.unit().vector, 1), without_spaces(load.image));
    }
}

// $v1's byte j holds 0x11 * j; DMEM starts as 0xC3 in every byte. The image is DMEM from `check`.
const Access kStores[] = {
    {"sbv $v1[5], 0($t0)", 0x105, "C355C3", 0x104},
    {"ssv $v1[15], 0($t0)", 0x104, "C3FF00C3", 0x103},
    {"slv $v1[14], 0($t0)", 0x102, "C3EEFF0011C3", 0x101},
    {"sdv $v1[0], 8($t0)", 0x0F8, "0011223344556677C3", 0x100},
    {"sdv $v1[9], 0($t0)", 0x103, "C399AABBCCDDEEFF00C3", 0x102},
    {"sdv $v1[0], 0($t0)", 0xFFC, "0011223344556677", 0xFFC},
    {"sqv $v1[0], 0($t0)", 0x105, "C30011223344556677 8899AAC3", 0x104},
    {"sqv $v1[4], 0($t0)", 0x100, "445566778899AABBCCDDEEFF00112233C3", 0x100},
    {"srv $v1[0], 0($t0)", 0x105, "BBCCDDEEFFC3", 0x100},
    {"srv $v1[0], 0($t0)", 0x100, "C3C3", 0x0FF},
    {"spv $v1[0], 0($t0)", 0x100, "0022446688AACCEEC3", 0x100},
    {"spv $v1[8], 0($t0)", 0x100, "004488CC115599DDC3", 0x100},
    {"suv $v1[0], 0($t0)", 0x100, "004488CC115599DDC3", 0x100},
    {"suv $v1[8], 0($t0)", 0x100, "0022446688AACCEEC3", 0x100},
    {"shv $v1[0], 0($t0)", 0x100, "00C344C388C3CCC311C355C399C3DDC3", 0x100},
};

// Expected images include untouched C3 bytes beside the stored ones where the row has room for
// them, so a store that runs too far is seen. An image of C3 alone, as for srv at 0x100, means
// that nothing is stored.
TEST(VectorMemory, EachStoreFormAtElementOffsetsAndUnalignedAddresses) {
    for (const Access& store : kStores) {
        SCOPED_TRACE(std::string(store.instruction) + " at base " + std::to_string(store.base));
        rsp_test::RspMachine machine;
        // 0xC3 is not a multiple of 0x11, so no byte of $v1 can be mistaken for the background.
        for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) machine.dmem().write_u8(a, 0xC3);
        for (unsigned j = 0; j < 16; ++j)
            rsp::set_vector_register_byte(machine.unit().vector, 1, j, static_cast<std::uint8_t>(0x11 * j));
        ASSERT_EQ(machine.run("li $t0, " + std::to_string(store.base) + "\n " + store.instruction + "\n break\n").kind,
                  RspStopKind::broke);
        std::string expected = without_spaces(store.image);
        // Two digits make a byte, so the image's own length sets how much DMEM is compared. Bytes
        // outside that window are not looked at here; the byte-rule test below compares all of
        // DMEM.
        EXPECT_EQ(dmem_image(machine.dmem(), store.check, static_cast<std::uint32_t>(expected.size() / 2)), expected);
    }
}

// Every form at every element offset and at aligned, unaligned and wrapping addresses, against
// the forms' byte rules written out here one byte at a time (the unit has faster paths for
// aligned words and whole lines, which must agree with them).
struct Form {
    const char* mnemonic;
    unsigned size;  // the offset's scale
    bool store;
};
// Each mnemonic must have its own branch in apply_byte_rules: the last branch there takes whatever
// is left as shv, so a new form without a branch would be checked against the wrong rule.
const Form kForms[] = {{"lbv", 1, false},  {"lsv", 2, false}, {"llv", 4, false}, {"ldv", 8, false},  {"lqv", 16, false},
                       {"lrv", 16, false}, {"lpv", 8, false}, {"luv", 8, false}, {"lhv", 16, false}, {"sbv", 1, true},
                       {"ssv", 2, true},   {"slv", 4, true},  {"sdv", 8, true},  {"sqv", 16, true},  {"srv", 16, true},
                       {"spv", 8, true},   {"suv", 8, true},  {"shv", 16, true}};

// What the form does to `reg` (16 bytes) and `dmem` (4096 bytes) at address a and element e.
void apply_byte_rules(const std::string& m, unsigned size, std::uint8_t* reg, std::uint8_t* dmem, std::uint32_t a,
                      unsigned e) {
    // Masking each address wraps 0xFFF to 0, and it returns a reference so that loads and stores
    // share the one rule.
    auto mem = [&](std::uint32_t address) -> std::uint8_t& { return dmem[address & 0xFFF]; };
    // The packed loads and shv work in the 16 bytes that start at this multiple of 8, not at a
    // multiple of 16: for 0x10C they are 0x108 to 0x117. Offsets past the end come round to the
    // window's start.
    std::uint32_t window = a & ~7u;
    // The number of bytes in the 16-byte line ahead of a. The quad forms take the 16 - before
    // bytes from a onward, and the rest forms take these.
    unsigned before = a & 15;
    if (m == "lbv" || m == "lsv" || m == "llv" || m == "ldv" || m == "lqv") {
        unsigned count = m == "lqv" ? 16 - before : size;
        // A load stops at register byte 15 and drops the rest: ldv at element 12 fills bytes 12 to
        // 15 from four bytes of memory. The stores below wrap to byte 0 instead.
        for (unsigned i = 0; i < count && e + i < 16; ++i) reg[e + i] = mem(a + i);
    } else if (m == "lrv") {
        // The bytes ahead of a go to the register's right end. At 0x105 with e = 0, bytes 0x100 to
        // 0x104 land in 11 to 15; with e = 2 they start at 13, so just three fit. On a line
        // boundary before is 0 and the register is left alone.
        for (unsigned i = 0; i < before && e + 16 - before + i < 16; ++i)
            reg[e + 16 - before + i] = mem(a - before + i);
    } else if (m == "lpv" || m == "luv" || m == "lhv") {
        // lhv takes every second byte. lpv puts a byte in bits 15 to 8 of its lane, while luv and
        // lhv put it in bits 14 to 7, leaving the sign bit clear.
        unsigned step = m == "lhv" ? 2 : 1, shift = m == "lpv" ? 8 : 7;
        for (unsigned i = 0; i < 8; ++i) {
            // The element moves the starting point backwards. The subtraction may go below zero,
            // but it is unsigned and the mask keeps its low four bits, so it lands in the window:
            // lpv at 0x108 with e = 1 begins at offset 15, address 0x117, and lane 0 becomes
            // 0x1700.
            unsigned value = mem(window + (((a & 7) - e + step * i) & 15)) << shift;
            reg[2 * i] = static_cast<std::uint8_t>(value >> 8);
            reg[2 * i + 1] = static_cast<std::uint8_t>(value);
        }
    } else if (m == "sbv" || m == "ssv" || m == "slv" || m == "sdv" || m == "sqv") {
        unsigned count = m == "sqv" ? 16 - before : size;
        // The register index wraps, so the full count is stored at any element: sdv from element 9
        // writes bytes 9 to 15 and then byte 0.
        for (unsigned i = 0; i < count; ++i) mem(a + i) = reg[(e + i) & 15];
    } else if (m == "srv") {
        // The mirror of lrv, with the register index wrapping: at 0x105 with e = 0, register bytes
        // 11 to 15 go to 0x100 to 0x104.
        for (unsigned i = 0; i < before; ++i) mem(a - before + i) = reg[(e + 16 - before + i) & 15];
    } else if (m == "spv" || m == "suv") {
        for (unsigned i = 0; i < 8; ++i) {
            // j runs over sixteen positions for eight lanes. The lane is j & 7, and the half that
            // j falls in chooses the shift.
            unsigned j = (e + i) & 15;
            unsigned value = (reg[2 * (j & 7)] << 8) | reg[2 * (j & 7) + 1];
            // spv takes the upper eight bits for positions 0 to 7 and bits 14 to 7 for 8 to 15;
            // suv does the opposite. That is why spv from element 8 and suv from element 0 store
            // the same bytes.
            bool high = (j < 8) == (m == "spv");
            // The shift by 7 can leave nine bits, and the cast drops the top one: 0xEEFF >> 7 is
            // 0x1DD, stored as DD.
            mem(a + i) = static_cast<std::uint8_t>(high ? value >> 8 : value >> 7);
        }
    } else {  // shv
        for (unsigned i = 0; i < 8; ++i) {
            // The lane is built from two register bytes starting at e, which may be odd; at 15 the
            // pair is bytes 15 and 0.
            unsigned value = (reg[(e + 2 * i) & 15] << 8) | reg[(e + 2 * i + 1) & 15];
            // Writes every second byte of the window and leaves those between as they were. With a
            // & 7 = 4, the store for i = 6 comes round to the window's first byte.
            mem(window + (((a & 7) + 2 * i) & 15)) = static_cast<std::uint8_t>(value >> 7);
        }
    }
}

// Keeps a model of the register and of DMEM, gives the machine the same bytes, and applies one
// form to both. That makes 18 forms by 16 elements by 9 addresses, each on a new machine so that
// no case sees another's writes.
TEST(VectorMemory, EveryFormAtEveryElementAndAlignmentFollowsTheByteRules) {
    // The 0x10x addresses cover aligned starts, odd starts and, at 0x10F, a line with one byte
    // left. The last two make the 8-byte forms and the 16-byte windows run past 0xFFF to DMEM 0.
    const std::uint32_t addresses[] = {0x100, 0x101, 0x104, 0x107, 0x108, 0x10B, 0x10F, 0xFF9, 0xFFC};
    for (const Form& form : kForms) {
        for (unsigned e = 0; e < 16; ++e) {
            for (std::uint32_t address : addresses) {
                SCOPED_TRACE(std::string(form.mnemonic) + " e=" + std::to_string(e) + " at " + std::to_string(address));
                rsp_test::RspMachine machine;
                std::uint8_t dmem[rsp::kDmemSize];
                std::uint8_t reg[16];
                for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) {
                    // Multiplying by an odd number gives 256 neighbouring addresses 256 different
                    // values, so a byte taken from the wrong place nearby shows.
                    dmem[a] = static_cast<std::uint8_t>(a * 7 + 1);
                    machine.dmem().write_u8(a, dmem[a]);
                }
                for (unsigned j = 0; j < 16; ++j) {
                    // Values 0x90 to 0xBD are all different and have their top bit set, so the two
                    // shifts of the packed stores give different bytes: lane 0 is 0x9093, which
                    // gives 0x90 by 8 and 0x21 by 7.
                    reg[j] = static_cast<std::uint8_t>(0x90 + j * 3);
                    rsp::set_vector_register_byte(machine.unit().vector, 1, j, reg[j]);
                }
                apply_byte_rules(form.mnemonic, form.size, reg, dmem, address, e);
                // The base names the address; the offset is 0.
                std::string instruction = std::string(form.mnemonic) + " $v1[" + std::to_string(e) + "], 0($t0)";
                ASSERT_EQ(machine.run("li $t0, " + std::to_string(address) + "\n " + instruction + "\n break\n").kind,
                          RspStopKind::broke);
                // Both sides are compared for loads and stores alike, which also shows that a load
                // leaves DMEM alone and a store leaves the register alone.
                for (unsigned j = 0; j < 16; ++j) {
                    ASSERT_EQ(rsp::vector_register_byte(machine.unit().vector, 1, j), reg[j]) << "register byte " << j;
                }
                for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) ASSERT_EQ(machine.dmem().u8(a), dmem[a]) << a;
            }
        }
    }
}

TEST(VectorMoves, MovesToAndFromVectorRegistersWorkOnByteElements) {
    rsp_test::RspMachine machine;
    for (unsigned j = 0; j < 16; ++j)
        rsp::set_vector_register_byte(machine.unit().vector, 1, j, static_cast<std::uint8_t>(0x11 * j));
    rsp::RspStop stop = machine.run(R"(
        mfc2  $s0, $v1[0]
        mfc2  $s1, $v1[1]
        mfc2  $s2, $v1[8]             # 0x8899, sign-extended
        mfc2  $s3, $v1[15]            # bytes 15 and 0
        li    $t0, 0xABCD
        mtc2  $t0, $v2[0]
        mtc2  $t0, $v3[3]
        mtc2  $t0, $v4[15]            # byte 15 only
        break
    )");
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    // $s0 to $s3 are general registers 16 to 19.
    EXPECT_EQ(machine.unit().r[16], 0x0011u);
    EXPECT_EQ(machine.unit().r[17], 0x1122u);
    EXPECT_EQ(machine.unit().r[18], 0xFFFF8899u);
    // Bytes 15 and 0 make 0xFF00, whose bit 15 is then extended: a read from element 15 wraps.
    EXPECT_EQ(machine.unit().r[19], 0xFFFFFF00u);
    EXPECT_EQ(register_image(machine.unit().vector, 2), "ABCD0000000000000000000000000000");
    EXPECT_EQ(register_image(machine.unit().vector, 3), "000000ABCD0000000000000000000000");
    // A write to element 15 does not wrap as the read does: the upper byte AB goes to byte 15 and
    // CD is dropped, leaving byte 0 at 00.
    EXPECT_EQ(register_image(machine.unit().vector, 4), "000000000000000000000000000000AB");
}

TEST(VectorMoves, FlagRegistersMoveAsSixteenBitValues) {
    rsp_test::RspMachine machine;
    // Lanes 1 to 6 add 1 and 0, so they give no carry and their bits in the result must be clear.
    for (std::uint16_t& element : machine.unit().vector.vr[1]) element = 0x0001;
    machine.unit().vector.vr[1][0] = 0xFFFF;
    machine.unit().vector.vr[1][7] = 0x8000;
    machine.unit().vector.vr[2][0] = 0x0001;
    machine.unit().vector.vr[2][7] = 0x8000;
    rsp::RspStop stop = machine.run(R"(
        vaddc $v3, $v1, $v2           # carries out of lanes 0 (0xFFFF + 1) and 7 (0x8000 + 0x8000)
        cfc2  $s0, $vco
        li    $t0, 0x1234
        ctc2  $t0, $vco
        cfc2  $s1, $vco
        li    $t0, 0x8001
        ctc2  $t0, $vcc
        cfc2  $s2, $vcc               # sign-extended
        li    $t0, 0x1FF
        ctc2  $t0, $vce
        cfc2  $s3, $vce               # eight bits
        break
    )");
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    // Lane n's carry is bit n, so lanes 0 and 7 give 0x01 + 0x80.
    EXPECT_EQ(machine.unit().r[16], 0x0081u);
    EXPECT_EQ(machine.unit().r[17], 0x1234u);
    EXPECT_EQ(machine.unit().r[18], 0xFFFF8001u);
    EXPECT_EQ(machine.unit().r[19], 0xFFu);
    // 0x8001 written to $vcc splits into two sets of lanes: bit 0 is lane 0 of the compare half,
    // and bit 15 is lane 7 of the clip half.
    EXPECT_NE(machine.unit().vector.vcc_compare[0], 0);
    EXPECT_EQ(machine.unit().vector.vcc_compare[1], 0);
    EXPECT_NE(machine.unit().vector.vcc_clip[7], 0);
}

// Every operation of the microcode's set under every selector, decoded from its instruction
// word and run by the unit, leaves exactly what the per-lane implementation leaves.
TEST(VectorOperations, EveryOperationAndSelectorThroughTheDecoderMatchesThePerLaneUnit) {
    struct Operation {
        const char* mnemonic;
        // Picks the operation's entry in the per-lane table, while the mnemonic goes to the
        // assembler. The two must name the same operation, or the test compares unlike results.
        rsp::VectorOperation rsp::VectorOps::*member;
    };
    const Operation operations[] = {
        {"vmulf", &rsp::VectorOps::vmulf}, {"vmudl", &rsp::VectorOps::vmudl}, {"vmudm", &rsp::VectorOps::vmudm},
        {"vmudn", &rsp::VectorOps::vmudn}, {"vmudh", &rsp::VectorOps::vmudh}, {"vmadm", &rsp::VectorOps::vmadm},
        {"vmadn", &rsp::VectorOps::vmadn}, {"vmadh", &rsp::VectorOps::vmadh}, {"vadd", &rsp::VectorOps::vadd},
        {"vsub", &rsp::VectorOps::vsub},   {"vaddc", &rsp::VectorOps::vaddc}, {"vlt", &rsp::VectorOps::vlt},
        {"vmrg", &rsp::VectorOps::vmrg},   {"vand", &rsp::VectorOps::vand},   {"vxor", &rsp::VectorOps::vxor},
    };
    // The fixed seed repeats the same states on each run of a build. All cases draw from this one
    // generator, so adding or reordering operations changes the states that later cases get.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(0, 0xFFFF);
    // Serves both as an index into the eight edge values and as a chance in eighths, so its range
    // must follow the size of edges.
    std::uniform_int_distribution<int> special(0, 7);
    const std::uint16_t edges[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x4000, 0xC000};
    auto random_state = [&] {
        rsp::VectorState state{};
        auto fill = [&](std::uint16_t* lanes, unsigned count) {
            for (unsigned i = 0; i < count; ++i) {
                // Three lanes in eight get an edge value, because saturation, carries and sign
                // changes would seldom come up with evenly drawn numbers.
                lanes[i] = special(random) < 3 ? edges[special(random)] : static_cast<std::uint16_t>(value(random));
            }
        };
        for (auto& vr : state.vr) fill(vr, 8);
        fill(state.acc_h, 8);
        fill(state.acc_m, 8);
        fill(state.acc_l, 8);
        for (unsigned i = 0; i < 8; ++i) {
            // A set flag is the full mask 0xFFFF, not 1. The states are compared byte by byte at
            // the end, so the form of a flag counts as well as its truth.
            state.vco_carry[i] = special(random) < 4 ? 0xFFFF : 0;
            state.vco_ne[i] = special(random) < 4 ? 0xFFFF : 0;
            state.vcc_compare[i] = special(random) < 4 ? 0xFFFF : 0;
        }
        return state;
    };
    struct Registers {
        unsigned vd, vs, vt;
    };
    for (const Operation& operation : operations) {
        for (unsigned e = 0; e < 16; ++e) {
            // The second set uses one register for destination and both sources. An operation that
            // wrote a lane before it had read all the lanes its selector needs would fail there.
            for (Registers r : {Registers{3, 1, 2}, Registers{5, 5, 5}}) {
                SCOPED_TRACE(std::string(operation.mnemonic) + " e=" + std::to_string(e) +
                             " vd=" + std::to_string(r.vd));
                rsp_test::RspMachine machine;
                rsp::VectorState before = random_state();
                rsp::VectorState expected = before;
                (rsp::scalar_vector_ops().*operation.member)(expected, r.vd, r.vs, r.vt, e);
                // Set before run, which loads IMEM but does not reset the unit, so the program
                // starts from this state.
                machine.unit().vector = before;
                std::string instruction = std::string(operation.mnemonic) + " $v" + std::to_string(r.vd) + ", $v" +
                                          std::to_string(r.vs) + ", $v" + std::to_string(r.vt) + "[" +
                                          std::to_string(e) + "]";
                ASSERT_EQ(machine.run(instruction + "\n break\n").kind, RspStopKind::broke);
                // Covers the whole vector state, so a stray write to another register, the
                // accumulator or a flag fails too, not just a wrong vd.
                ASSERT_EQ(std::memcmp(&machine.unit().vector, &expected, sizeof(expected)), 0);
            }
        }
    }
    // VMOV: vd[de] from vt(e), for every destination element and selector.
    for (unsigned de = 0; de < 8; ++de) {
        for (unsigned e = 0; e < 16; ++e) {
            SCOPED_TRACE("vmov de=" + std::to_string(de) + " e=" + std::to_string(e));
            rsp_test::RspMachine machine;
            rsp::VectorState before = random_state();
            rsp::VectorState expected = before;
            rsp::scalar_vector_ops().vmov(expected, 4, de, 6, e);
            machine.unit().vector = before;
            std::string instruction = "vmov $v4[" + std::to_string(de) + "], $v6[" + std::to_string(e) + "]";
            ASSERT_EQ(machine.run(instruction + "\n break\n").kind, RspStopKind::broke);
            ASSERT_EQ(std::memcmp(&machine.unit().vector, &expected, sizeof(expected)), 0);
        }
    }
}

// What the unit does not perform stops it where control reaches it: the transposing and
// fourth-strided loads and stores, and operations outside the microcode's set.
TEST(VectorOperations, FormsAndOperationsOutsideTheSetAreNotPerformed) {
    const char* words[] = {
        "lfv $v1[0], 0($zero)",      "ltv $v0[0], 0($zero)",     "sfv $v1[0], 0($zero)",
        "swv $v1[0], 0($zero)",      "stv $v0[0], 0($zero)",     ".word 0x4A00001D  # vsar",
        ".word 0x4A000008  # vmacf", ".word 0x4A000030  # vrcp", ".word 0x4A000001  # vmulu",
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        rsp_test::RspMachine machine;
        // The nop puts the word at address 4, so the stop address shows that the program ran up to
        // it. Had the word been passed over, the break after it would give a different stop kind.
        rsp::RspStop stop = machine.run(std::string("nop\n ") + word + "\n break\n");
        EXPECT_EQ(stop.kind, RspStopKind::unknown_instruction);
        EXPECT_EQ(stop.address, 4u);
    }
}

}  // namespace
