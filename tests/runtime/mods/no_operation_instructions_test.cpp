// Recognising the no-operation instructions a reserved function entry is padded with. The
// encodings are worked by hand from the instruction set's ModRM and SIB layout: the one-byte
// form, the long 0F 1F /0 forms with each kind of memory operand, and the prefixes compilers put
// before them to reach a length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/mods/no_operation_instructions.h"

namespace {

using runtime::mods::no_operation_length;
using runtime::mods::only_no_operations;

struct Encoding {
    std::string what;
    std::vector<std::uint8_t> bytes;
    std::size_t length;  // 0: not a no-operation instruction that fits
};

TEST(NoOperationInstructions, EachEncodingHasItsLengthAndOthersAreRefused) {
    const std::vector<Encoding> encodings = {
        {"nop", {0x90}, 1},
        {"operand-size nop", {0x66, 0x90}, 2},
        {"nop [rax]", {0x0F, 0x1F, 0x00}, 3},
        {"nop [rax+disp8]", {0x0F, 0x1F, 0x40, 0x00}, 4},
        {"nop [rax+rax*1+disp8]", {0x0F, 0x1F, 0x44, 0x00, 0x00}, 5},
        {"operand-size nop [rax+rax*1+disp8]", {0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00}, 6},
        {"nop [rax+disp32]", {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00}, 7},
        {"nop [rax+rax*1+disp32]", {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00}, 8},
        {"cs operand-size nop [rax+rax*1+disp32]", {0x66, 0x2E, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00}, 10},
        {"two operand-size prefixes, cs", {0x66, 0x66, 0x2E, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00}, 11},
        {"nop eax (register operand)", {0x0F, 0x1F, 0xC0}, 3},
        {"nop [rip+disp32]", {0x0F, 0x1F, 0x05, 0x00, 0x00, 0x00, 0x00}, 7},
        {"nop [disp32] through a SIB byte without a base", {0x0F, 0x1F, 0x04, 0x25, 0x00, 0x00, 0x00, 0x00}, 8},
        {"nop [rsp]: a SIB byte, no displacement", {0x0F, 0x1F, 0x04, 0x24}, 4},
        {"0F 1F /1 is a reserved hint, not a nop", {0x0F, 0x1F, 0x48, 0x00}, 0},
        {"a jump", {0xE9, 0x00, 0x00, 0x00, 0x00}, 0},
        {"push rbp", {0x55}, 0},
        {"prefixes alone", {0x66, 0x2E}, 0},
        {"0F alone", {0x0F}, 0},
        {"the displacement cut off", {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00}, 0},
        {"the SIB byte cut off", {0x0F, 0x1F, 0x44}, 0},
    };
    for (const Encoding& e : encodings) {
        EXPECT_EQ(no_operation_length(e.bytes.data(), e.bytes.size()), e.length) << e.what;
    }
}

TEST(NoOperationInstructions, AnEntryIsReservedOnlyWhenItsBytesAreWholeNoOperations) {
    struct Entry {
        std::string what;
        std::vector<std::uint8_t> bytes;
        bool reserved;
    };
    const std::vector<Entry> entries = {
        {"sixteen one-byte nops", std::vector<std::uint8_t>(16, 0x90), true},
        {"a ten-byte and a six-byte nop",
         {0x66, 0x2E, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00},
         true},
        {"an eight-byte nop, then seven one-byte nops and code",
         {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x55},
         false},
        {"the last nop runs past the entry",
         {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90, 0x90, 0x0F, 0x1F, 0x44, 0x00},
         false},
        {"code first",
         {0x55, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90},
         false},
    };
    for (const Entry& e : entries) {
        ASSERT_EQ(e.bytes.size(), 16u) << e.what;
        EXPECT_EQ(only_no_operations(e.bytes.data(), e.bytes.size()), e.reserved) << e.what;
    }
}

}  // namespace
