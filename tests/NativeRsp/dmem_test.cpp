// DMEM keeps guest byte order and wraps at 4 KiB; DMA moves bytes between it and guest memory
// at the guest address aligned down to 8 bytes, in both directions alike, and never more than
// 4 KiB at once.
#include "NativeRsp/dmem.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

constexpr std::uint32_t kGuest = 0x80100000u;

class Dma : public ::testing::Test {
protected:
    Dma() {
        for (std::uint32_t i = 0; i < 0x3000; ++i) runtime::write_u8(rdram(), kGuest + i, pattern(i));
        dmem_.clear();
    }
    static std::uint8_t pattern(std::uint32_t i) { return static_cast<std::uint8_t>(i * 13 + (i >> 8) + 5); }
    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::GuestMachine machine_;
    rsp::Dmem dmem_{};
};

TEST_F(Dma, ValuesAreBigEndianInAddressOrderAndStoredAsGuestMemoryIs) {
    dmem_.write_u32(0x10, 0x11223344u);
    EXPECT_EQ(dmem_.u8(0x10), 0x11);
    EXPECT_EQ(dmem_.u8(0x13), 0x44);
    EXPECT_EQ(dmem_.u16(0x12), 0x3344);
    EXPECT_EQ(dmem_.u16(0x11), 0x2233) << "an odd address reads across the halves";
    EXPECT_EQ(dmem_.u32(0x11), 0x22334400u);
    EXPECT_EQ(dmem_.bytes[0x10 ^ 3], 0x11) << "byte a lives at host byte a ^ 3";
    dmem_.write_u16(0xFFF, 0xABCD);
    EXPECT_EQ(dmem_.u8(0xFFF), 0xAB);
    EXPECT_EQ(dmem_.u8(0x000), 0xCD) << "addresses wrap at 4 KiB";
    EXPECT_EQ(dmem_.u16(0x1FFF), 0xABCD);
}

TEST_F(Dma, ReadsAndWritesMoveBytesInGuestOrderWithTheGuestAddressAlignedDownTo8) {
    struct Case {
        const char* name;
        std::uint32_t dmem;
        std::uint32_t guest_offset;  // as given; the transfer uses it aligned down to 8
        std::uint32_t length;
    };
    const Case cases[] = {
        {"aligned words", 0x100, 0x40, 64},
        {"guest address 5 past a multiple of 8", 0x200, 0x45, 24},
        {"unaligned DMEM address, odd length", 0x301, 0x80, 13},
        {"a range that passes 0xFFF wraps to DMEM 0", 0xFF0, 0x100, 40},
        {"an unaligned range that wraps", 0xFFD, 0x108, 11},
    };
    std::uint32_t place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place += 0x100;
        std::uint32_t source = (c.guest_offset & ~7u);
        dmem_.clear();
        rsp::rsp_dma_read(dmem_, rdram(), c.dmem, kGuest + c.guest_offset, c.length - 1);
        for (std::uint32_t i = 0; i < rsp::kDmemSize; ++i) {
            std::uint32_t from = (i - c.dmem) & 0xFFF;
            ASSERT_EQ(dmem_.u8(i), from < c.length ? pattern(source + from) : 0) << "DMEM " << std::hex << i;
        }
        // And back, to a second place, masked the same way.
        std::uint32_t target = 0x2000 + place + c.guest_offset;
        rsp::rsp_dma_write(dmem_, rdram(), c.dmem, kGuest + target, c.length - 1);
        std::uint32_t written = target & ~7u;
        for (std::uint32_t i = 0; i < c.length; ++i) {
            ASSERT_EQ(runtime::mem_u8(rdram(), kGuest + written + i), pattern(source + i)) << i;
        }
        EXPECT_EQ(runtime::mem_u8(rdram(), kGuest + written + c.length), pattern(written + c.length));
    }
}

TEST_F(Dma, ATransferMovesAtMost4KiB) {
    // 8 KiB asked: a full-length transfer would wrap DMEM and leave the second 4 KiB in it.
    rsp::rsp_dma_read(dmem_, rdram(), 0, kGuest, 0x1FFF);
    for (std::uint32_t i = 0; i < rsp::kDmemSize; ++i) ASSERT_EQ(dmem_.u8(i), pattern(i)) << i;
    rsp::rsp_dma_read(dmem_, rdram(), 0, kGuest, 0xFFFFFFFFu);
    EXPECT_EQ(dmem_.u8(0xFFF), pattern(0xFFF)) << "a length that overflows is still 4 KiB";

    rsp::rsp_dma_write(dmem_, rdram(), 0, kGuest + 0x1000, 0x1FFF);
    for (std::uint32_t i = 0; i < rsp::kDmemSize; ++i)
        ASSERT_EQ(runtime::mem_u8(rdram(), kGuest + 0x1000 + i), pattern(i));
    EXPECT_EQ(runtime::mem_u8(rdram(), kGuest + 0x2000), pattern(0x2000)) << "nothing past 4 KiB is written";
}

}  // namespace
