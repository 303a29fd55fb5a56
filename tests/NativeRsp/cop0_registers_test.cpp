// The signal processor's coprocessor-0 registers as a program uses them: DMA in both directions
// through the address and length registers (bytes per row, rows and skip as the length
// register encodes them, 8-byte alignment, DMEM and IMEM wrapping, the 4 KiB cap), the
// registers' values after a transfer, the busy and full registers, status bits, the semaphore
// and halting. Every expected byte is worked by hand from the guest bytes written here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/base/guest_memory.h"
#include "tests/NativeRsp/rsp_machine.h"

namespace {

using rsp::RspStopKind;
using runtime::mem_u8;
using runtime::write_u8;

constexpr std::uint32_t kSource = 0x80100000u;
constexpr std::uint8_t kUntouched = 0xEE;
constexpr int kNot = -1;  // an expected byte that the transfer must leave alone

// Guest bytes at kSource: byte i holds i & 0xFF in the first 4 KiB and (i & 0xFF) ^ 1 after.
void write_source(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < 0x2000; ++i) {
        write_u8(rdram, kSource + i, static_cast<std::uint8_t>((i & 0xFF) ^ (i >> 12)));
    }
}

std::string transfer_program(std::uint32_t memory_address, std::uint32_t dram_address, std::uint32_t length,
                             unsigned length_register) {
    return "li $t0, " + std::to_string(memory_address) + "\n li $t1, " + std::to_string(dram_address) + "\n li $t2, " +
           std::to_string(length) + "\n mtc0 $t0, $0\n mtc0 $t1, $1\n mtc0 $t2, $" + std::to_string(length_register) +
           "\n mfc0 $s0, $0\n mfc0 $s1, $1\n mfc0 $s2, $2\n mfc0 $s3, $3\n break\n";
}

struct Transfer {
    const char* name;
    std::uint32_t memory_address;  // SP address register (bit 12: IMEM)
    std::uint32_t dram_address;
    std::uint32_t length;       // the length register's value
    std::uint32_t check_from;   // DMEM address of expected[0]
    std::vector<int> expected;  // DMEM bytes from check_from: a source offset's byte, or kNot
    std::uint32_t memory_after, dram_after, length_after;
};

const Transfer kReads[] = {
    {"one row of 16 bytes",
     0x100,
     kSource,
     15,
     0x100,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, kNot},
     0x110,
     0x100010,
     0xFF8},
    {"a length of 5 moves 8 bytes", 0x100, kSource, 4, 0x100, {0, 1, 2, 3, 4, 5, 6, 7, kNot}, 0x108, 0x100008, 0xFF8},
    {"three rows of 8 with a skip of 8",
     0x100,
     kSource,
     7 | (2 << 12) | (8 << 20),
     0x100,
     {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35, 36, 37, 38, 39, kNot},
     0x118,
     0x100030,
     0x800FF8},
    {"both addresses taken down to 8 bytes",
     0x103,
     kSource + 5,
     7,
     0x100,
     {0, 1, 2, 3, 4, 5, 6, 7, kNot},
     0x108,
     0x100008,
     0xFF8},
    {"DMEM wraps at 4 KiB",
     0xFF8,
     kSource,
     15,
     0xFF8,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, kNot},
     0x008,
     0x100010,
     0xFF8},
    {"two rows of 4 KiB move only the first",
     0x000,
     kSource,
     0xFFF | (1 << 12),
     0xFFC,
     {0xFFC, 0xFFD, 0xFFE, 0xFFF, 0, 1},
     0x000,
     0x101000,
     0xFF8},
};

TEST(SpRegisters, AReadLengthMovesGuestMemoryIntoDmemRowByRow) {
    for (const Transfer& t : kReads) {
        SCOPED_TRACE(t.name);
        rsp_test::RspMachine machine;
        write_source(machine.rdram());
        for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) machine.dmem().write_u8(a, kUntouched);
        ASSERT_EQ(machine.run(transfer_program(t.memory_address, t.dram_address, t.length, 2)).kind,
                  RspStopKind::broke);
        for (std::size_t i = 0; i < t.expected.size(); ++i) {
            std::uint32_t address = (t.check_from + static_cast<std::uint32_t>(i)) & 0xFFF;
            std::uint8_t want = t.expected[i] == kNot ? kUntouched : mem_u8(machine.rdram(), kSource + t.expected[i]);
            EXPECT_EQ(machine.dmem().u8(address), want) << "DMEM 0x" << std::hex << address;
        }
        EXPECT_EQ(machine.unit().r[16], t.memory_after) << "SP address after";
        EXPECT_EQ(machine.unit().r[17], t.dram_after) << "guest address after";
        EXPECT_EQ(machine.unit().r[18], t.length_after) << "read length after";
        EXPECT_EQ(machine.unit().r[19], t.length_after) << "write length after";
    }
}

// DMEM out to guest memory: two rows of 8 with 8 skipped between them in guest memory, and a
// row across DMEM's end.
TEST(SpRegisters, AWriteLengthMovesDmemOutToGuestMemoryRowByRow) {
    rsp_test::RspMachine machine;
    for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) machine.dmem().write_u8(a, static_cast<std::uint8_t>(a));
    for (std::uint32_t i = 0; i < 64; ++i) write_u8(machine.rdram(), kSource + i, kUntouched);
    ASSERT_EQ(machine.run(transfer_program(0x208, kSource, 7 | (1 << 12) | (8 << 20), 3)).kind, RspStopKind::broke);
    const int expected[] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, kNot, kNot, kNot, kNot, kNot,
                            kNot, kNot, kNot, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, kNot};
    for (std::uint32_t i = 0; i < std::size(expected); ++i) {
        std::uint8_t want = expected[i] == kNot ? kUntouched : static_cast<std::uint8_t>(expected[i]);
        EXPECT_EQ(mem_u8(machine.rdram(), kSource + i), want) << i;
    }
    EXPECT_EQ(machine.unit().r[16], 0x218u);
    EXPECT_EQ(machine.unit().r[17], 0x100020u);

    ASSERT_EQ(machine.run(transfer_program(0xFFC, kSource + 0x20, 7, 3)).kind, RspStopKind::broke);
    const std::uint8_t wrapped[] = {0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem_u8(machine.rdram(), kSource + 0x20 + i), wrapped[i]) << i;
}

// A program that loads code into IMEM and jumps to it runs the new code: the decoded table
// follows what IMEM holds. The same registers move IMEM out again.
TEST(SpRegisters, CodeDmaedIntoImemRunsAndImemCanBeReadOut) {
    rsp_test::RspMachine machine;
    test_support::RspAssembly loaded = test_support::assemble_rsp("li $t2, 0x77\n break\n", 0x800);
    std::vector<std::uint8_t> bytes = loaded.big_endian_bytes();
    for (std::uint32_t i = 0; i < bytes.size(); ++i) write_u8(machine.rdram(), kSource + i, bytes[i]);
    rsp::RspStop stop = machine.run(R"(
        li    $t0, 0x1800               # IMEM 0x800
        li    $t1, 0x80100000
        mtc0  $t0, $0
        mtc0  $t1, $1
        li    $t2, 7
        mtc0  $t2, $2
        j     0x800
        nop
        .org  0x800
        break                           # replaced by the code loaded
    )");
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    EXPECT_EQ(stop.address, 0x804u);
    EXPECT_EQ(machine.unit().r[10], 0x77u);

    machine.reset_unit();
    stop = machine.run(transfer_program(0x1000, kSource + 0x100, 7, 3));
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kSource + 0x100), machine.imem().u32(0)) << "IMEM's first word";
    EXPECT_EQ(machine.unit().r[16], 0x1008u) << "the SP address keeps its IMEM bit";
}

TEST(SpRegisters, BusyAndFullReadZeroStatusKeepsItsBitsAndTheSemaphoreIsTakenByReading) {
    rsp_test::RspMachine machine;
    rsp::RspStop stop = machine.run(R"(
        li    $t0, 1
        mtc0  $t0, $5                   # full and busy cannot be written
        mtc0  $t0, $6
        mfc0  $s0, $5
        mfc0  $s1, $6
        li    $t0, 0x01000540           # set signal 7, signal 0, single step, interrupt on break
        mtc0  $t0, $4
        mfc0  $s2, $4
        li    $t0, 0x00000200           # clear signal 0
        mtc0  $t0, $4
        mfc0  $s3, $4
        mfc0  $s4, $7                   # free: 0, and now taken
        mfc0  $s5, $7                   # taken: 1
        mtc0  $zero, $7                 # freed
        mfc0  $s6, $7
        break
    )");
    ASSERT_EQ(stop.kind, RspStopKind::broke);
    EXPECT_EQ(machine.unit().r[16], 0u) << "full";
    EXPECT_EQ(machine.unit().r[17], 0u) << "busy";
    EXPECT_EQ(machine.unit().r[18], 0x40E0u) << "signal 7 (bit 14), signal 0 (bit 7), interrupt on break, single step";
    EXPECT_EQ(machine.unit().r[19], 0x4060u) << "signal 0 cleared";
    EXPECT_EQ(machine.unit().r[20], 0u);
    EXPECT_EQ(machine.unit().r[21], 1u);
    EXPECT_EQ(machine.unit().r[22], 0u);
}

// A status write that holds both the clear and the set bit of one flag leaves that flag as it
// was, set or clear. Written bits: single step 5/6, interrupt on break 7/8, signal n 9+2n/10+2n;
// read bits: single step 5, interrupt on break 6, signal n 7+n.
struct BothBits {
    const char* flag;
    std::uint32_t write;  // its clear and set bits
};

const BothBits kBothBits[] = {
    {"single step", 0x00000060}, {"interrupt on break", 0x00000180}, {"signal 0", 0x00000600}, {"signal 1", 0x00001800},
    {"signal 2", 0x00006000},    {"signal 3", 0x00018000},           {"signal 4", 0x00060000}, {"signal 5", 0x00180000},
    {"signal 6", 0x00600000},    {"signal 7", 0x01800000},
};

constexpr std::uint32_t kSetEveryFlag = 0x01555540;  // bits 6, 8, 10, 12, ..., 24
constexpr std::uint32_t kEveryFlagRead = 0x7FE0;     // bits 5 to 14

std::string status_program(std::uint32_t before, std::uint32_t write) {
    return "li $t0, " + std::to_string(before) + "\n mtc0 $t0, $4\n li $t0, " + std::to_string(write) +
           "\n mtc0 $t0, $4\n mfc0 $s0, $4\n break\n";
}

TEST(SpRegisters, AStatusWriteWithBothBitsOfAFlagLeavesItUnchanged) {
    for (const BothBits& row : kBothBits) {
        SCOPED_TRACE(row.flag);
        rsp_test::RspMachine machine;
        ASSERT_EQ(machine.run(status_program(0, row.write)).kind, RspStopKind::broke);
        EXPECT_EQ(machine.unit().r[16], 0u) << "a clear flag stays clear";
        machine.reset_unit();
        ASSERT_EQ(machine.run(status_program(kSetEveryFlag, row.write)).kind, RspStopKind::broke);
        EXPECT_EQ(machine.unit().r[16], kEveryFlagRead) << "a set flag stays set";
    }
    // The other flags of the same write still change: signal 0 asked both ways, signal 1 set,
    // single step cleared.
    rsp_test::RspMachine machine;
    ASSERT_EQ(machine.run(status_program(0x40, 0x600 | 0x1000 | 0x20)).kind, RspStopKind::broke);
    EXPECT_EQ(machine.unit().r[16], 0x100u) << "only signal 1 (bit 8)";
}

TEST(SpRegisters, AStatusWriteWithBothHaltBitsDoesNotHalt) {
    rsp_test::RspMachine machine;
    rsp::RspStop stop = machine.run("li $t0, 3\n mtc0 $t0, $4\n addiu $t1, $t1, 1\n break\n");
    EXPECT_EQ(stop.kind, RspStopKind::broke);
    EXPECT_EQ(machine.unit().r[9], 1u) << "the program went on";
}

TEST(SpRegisters, SettingTheHaltBitEndsTheProgram) {
    rsp_test::RspMachine machine;
    rsp::RspStop stop = machine.run("li $t0, 2\n mtc0 $t0, $4\n addiu $t1, $t1, 1\n break\n");
    EXPECT_EQ(stop.kind, RspStopKind::halted);
    EXPECT_EQ(stop.address, 4u);
    EXPECT_EQ(machine.unit().r[9], 0u) << "nothing runs after it";
}

TEST(SpRegisters, TheCommandRegistersAreNotThisUnits) {
    for (const char* program : {"mfc0 $t0, $8\n break\n", "mtc0 $t0, $15\n break\n"}) {
        SCOPED_TRACE(program);
        rsp_test::RspMachine machine;
        rsp::RspStop stop = machine.run(program);
        EXPECT_EQ(stop.kind, RspStopKind::unknown_instruction);
        EXPECT_EQ(stop.address, 0u);
    }
}

}  // namespace
