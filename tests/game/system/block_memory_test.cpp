/*
 * Runs the guest's block copy and block compare on a small area of guest RAM and checks them
 * against the host's memmove or a listed result. Every case lays the same byte pattern again
 * first, because the case before it may have changed the area.
 */
#include "game/system/c_library/block_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/symbols/boot_segment_routines.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kBlockCopy = game::routine::block_copy;
constexpr std::uint32_t kBlockCompare = game::routine::block_compare;
// Copy cases must stay within this size, since the host's memmove runs on a vector of the same
// length. The furthest one ends at 27 + 17 = 44.
constexpr std::size_t kArea = 48;

class BlockMemory : public SystemLibraryTest {
protected:
    BlockMemory() : image_(kArea) {
        // The bytes run from 0x30 to 0x5F without repeats, so a misplaced byte shows. None is
        // zero, which lets the compare test make a difference by writing 0.
        for (std::size_t i = 0; i < kArea; ++i) image_[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    void lay_image() { runtime::copy_to_guest(rdram(), kScratch, image_.data(), kArea); }
    std::vector<std::uint8_t> guest_area() {
        std::vector<std::uint8_t> bytes(kArea);
        runtime::copy_from_guest(rdram(), kScratch, bytes.data(), kArea);
        return bytes;
    }
    std::vector<std::uint8_t> image_;
};

TEST_F(BlockMemory, BlockCopyMovesLikeTheHostMemmove) {
    struct Case {
        const char* name;
        std::uint32_t source, destination, count;
    };
    const Case cases[] = {
        {"8 bytes two up", 0, 2, 8},
        {"overlap, destination below", 9, 3, 20},
        {"overlap by one above", 4, 5, 30},
        {"disjoint unaligned", 1, 27, 17},
        {"same place", 6, 6, 10},
        {"zero count", 0, 8, 0},
        {"destination at source end", 0, 10, 10},
    };
    for (const Case& c : cases) {
        lay_image();
        std::vector<std::uint8_t> expected = image_;
        std::memmove(expected.data() + c.destination, expected.data() + c.source, c.count);
        // The source comes before the destination, the reverse of memmove's order, and the
        // destination is returned.
        const std::uint32_t returned =
            call().u32(kScratch + c.source).u32(kScratch + c.destination).u32(c.count).call(kBlockCopy);
        // Comparing the whole area also catches a write outside the destination range.
        EXPECT_EQ(guest_area(), expected) << c.name;
        EXPECT_EQ(returned, kScratch + c.destination) << c.name;
    }
}

TEST_F(BlockMemory, BlockCompareReportsAnyDifferenceWithinTheCount) {
    struct Case {
        const char* name;
        std::uint32_t differing_byte;  // kArea: none
        std::uint32_t count;
        std::uint32_t result;
    };
    // The count is signed: 0xFFFFFFF0 is -16, so nothing is compared although byte 0 differs.
    const Case cases[] = {
        {"equal", kArea, 16, 0},          {"only the last byte differs", 15, 16, 1},
        {"first byte differs", 0, 16, 1}, {"difference beyond the count", 16, 16, 0},
        {"zero count", 0, 0, 0},          {"negative count compares nothing", 0, 0xFFFFFFF0u, 0},
    };
    for (const Case& c : cases) {
        lay_image();
        runtime::copy_to_guest(rdram(), kScratch + 0x100, image_.data(), kArea);
        if (c.differing_byte < kArea) {
            runtime::write_u8(rdram(), kScratch + 0x100 + c.differing_byte, 0);
        }
        EXPECT_EQ(call().u32(kScratch).u32(kScratch + 0x100).u32(c.count).call(kBlockCompare), c.result) << c.name;
    }
}

}  // namespace
}  // namespace game_system_test
