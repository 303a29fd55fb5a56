/*
 * Runs the game's own memory routines on a block of guest memory and checks them against the host
 * C library or a hand-computed result. The fixture fills the block and a host copy with the same
 * pattern; a test then works out the expected bytes on a copy, calls the guest routine by address
 * and compares the whole block, so stray writes outside the range show up too. Tests that loop
 * over writing cases put the block back to a known state for each case, so one failure does not
 * spill into the next.
 */
#include "game/system/c_library/memory_routines.h"
#include "game/symbols/boot_segment_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kMemchr = game::routine::memchr;

// Upper bound for the case tables: offset plus count must stay within 64, or the host-side vectors
// would be overrun.
constexpr std::size_t kArea = 64;
// Nonzero, so a byte that was cleared can be told from one that was left alone.
constexpr std::uint8_t kUntouched = 0xEE;

// A guest area and its host twin, changed side by side and compared.
class MemoryRoutines : public SystemLibraryTest {
protected:
    // Since 13 is odd, i * 13 + 5 gives 64 different bytes modulo 256, and a byte copied from the
    // wrong place cannot match by chance. Byte 0 is 5, byte 1 is 18, and byte 20 is 265 - 256 = 9.
    MemoryRoutines() : host_(kArea) {
        for (std::size_t i = 0; i < kArea; ++i) host_[i] = static_cast<std::uint8_t>(i * 13 + 5);
        runtime::copy_to_guest(rdram(), kScratch, host_.data(), kArea);
    }
    std::vector<std::uint8_t> guest_area() {
        std::vector<std::uint8_t> bytes(kArea);
        runtime::copy_from_guest(rdram(), kScratch, bytes.data(), kArea);
        return bytes;
    }
    // The tests change copies of this and leave it as built, because it is also the source for
    // restoring the guest area.
    std::vector<std::uint8_t> host_;
};

TEST_F(MemoryRoutines, MemsetMatchesTheHostLibrary) {
    struct Case {
        std::uint32_t offset, count, value;
    };
    const Case cases[] = {
        {0, 16, 0},    {1, 13, 0},    {3, 1, 0},     {2, 2, 0},       {5, 40, 0},   {0, 0, 0},
        {1, 10, 0x41}, {0, 33, 0xFF}, {7, 3, 0x141}, {2, 20, 0x1234}, {4, 0, 0x55},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> expected = host_;
        // Only the low byte of the value counts: 0x141 must store 0x41, and 0x1234 must store
        // 0x34.
        std::memset(expected.data() + c.offset, static_cast<int>(c.value & 0xFF), c.count);
        const std::uint32_t returned =
            call().u32(kScratch + c.offset).u32(c.value).u32(c.count).call(game::routine::memset);
        EXPECT_EQ(guest_area(), expected) << "offset " << c.offset << " count " << c.count << " value " << c.value;
        EXPECT_EQ(returned, kScratch + c.offset);
        // EXPECT lets the loop go on after a failure, so the pattern is restored before the next
        // case.
        runtime::copy_to_guest(rdram(), kScratch, host_.data(), kArea);
    }
}

TEST_F(MemoryRoutines, MemcpyCopiesFrontToBackEvenWhenRangesOverlap) {
    struct Case {
        const char* name;
        std::uint32_t destination, source, count;
    };
    const Case cases[] = {
        {"disjoint aligned", 32, 0, 16},   {"disjoint unaligned", 33, 2, 21},
        {"zero count", 10, 0, 0},          {"overlap, destination below", 3, 9, 30},
        {"overlap by one above", 1, 0, 5}, {"overlap by three above", 7, 4, 20},
        {"same range", 8, 8, 12},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> expected = host_;
        // The host's memcpy leaves overlap undefined; the guest's is defined as this loop.
        for (std::uint32_t i = 0; i < c.count; ++i) expected[c.destination + i] = expected[c.source + i];
        // Checks the reference loop itself against the host where the host defines the result.
        // Disjoint ranges use memcpy. With the destination below the source, a forward loop reads
        // each byte before overwriting it, which equals memmove. An overlap from above repeats
        // bytes and matches neither, so it rests on the loop alone, as does the same-range case.
        if (c.destination + c.count <= c.source || c.source + c.count <= c.destination) {
            std::vector<std::uint8_t> host_copy = host_;
            std::memcpy(host_copy.data() + c.destination, host_copy.data() + c.source, c.count);
            ASSERT_EQ(host_copy, expected) << c.name;
        } else if (c.destination < c.source) {
            std::vector<std::uint8_t> host_move = host_;
            std::memmove(host_move.data() + c.destination, host_move.data() + c.source, c.count);
            ASSERT_EQ(host_move, expected) << c.name;
        }
        const std::uint32_t returned =
            call().u32(kScratch + c.destination).u32(kScratch + c.source).u32(c.count).call(game::routine::memcpy);
        EXPECT_EQ(guest_area(), expected) << c.name;
        EXPECT_EQ(returned, kScratch + c.destination) << c.name;
        runtime::copy_to_guest(rdram(), kScratch, host_.data(), kArea);
    }
}

// Each copied byte becomes the source of the next one: the 'a' at 0 goes to 1, is read back from 1
// and goes to 2, until five copies have made six. A memmove-like routine would give "aabcde".
TEST_F(MemoryRoutines, MemcpyOneAboveRepeatsTheFirstByte) {
    const std::uint8_t text[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    runtime::copy_to_guest(rdram(), kScratch, text, sizeof(text));
    call().u32(kScratch + 1).u32(kScratch).u32(5).call(game::routine::memcpy);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kScratch, 6), "aaaaaa");
}

TEST_F(MemoryRoutines, MemchrMatchesTheHostLibraryForEveryByteValue) {
    // The pattern's bytes are distinct, so a value is found once or not at all. Value 9 sits at
    // index 20: a count of 20 stops just short and expects 0, while 64 expects kScratch + 20.
    for (std::uint32_t value = 0; value < 256; value += 3) {
        for (std::uint32_t count : {0u, 1u, 20u, 64u}) {
            const void* found = std::memchr(host_.data(), static_cast<int>(value), count);
            const std::uint32_t expected =
                found == nullptr
                    ? 0
                    : kScratch + static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(found) - host_.data());
            EXPECT_EQ(call().u32(kScratch).u32(value).u32(count).call(kMemchr), expected)
                << "value " << value << " count " << count;
        }
    }
}

// Differs from the C library, which reduces the value to a byte first. That would turn 0x141 into
// 0x41 and find it at the first position.
TEST_F(MemoryRoutines, MemchrComparesTheWholeValueSoAboveAByteNeverMatches) {
    runtime::fill_guest(rdram(), kScratch, 0x41, 8);
    EXPECT_EQ(call().u32(kScratch).u32(0x141).u32(8).call(kMemchr), 0u);
    EXPECT_EQ(call().u32(kScratch).u32(0x41).u32(8).call(kMemchr), kScratch);
}

TEST_F(MemoryRoutines, MemClearClearsExactlyTheGivenBytes) {
    struct Case {
        std::uint32_t offset, count;
    };
    // Mixes aligned and unaligned starts with counts of 0, 1, 11, 12 and up to the whole area.
    const Case cases[] = {{3, 13}, {0, 0}, {1, 1}, {0, 11}, {2, 11}, {0, 12}, {1, 12}, {0, 64}, {5, 45}, {4, 32}};
    for (const Case& c : cases) {
        runtime::fill_guest(rdram(), kScratch, kUntouched, kArea);
        std::vector<std::uint8_t> expected(kArea, kUntouched);
        std::memset(expected.data() + c.offset, 0, c.count);
        call().u32(kScratch + c.offset).u32(c.count).call(game::mem_clear);
        EXPECT_EQ(guest_area(), expected) << "offset " << c.offset << " count " << c.count;
    }
}

}  // namespace
}  // namespace game_system_test
