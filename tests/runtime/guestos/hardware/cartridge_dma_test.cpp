/*
 * Checks cartridge transfers from a small patterned ROM into guest memory: the bytes that arrive,
 * the completion message that follows, and the requests that are refused. The fixture stores the
 * ROM, connects it as the cartridge and creates an empty queue of eight messages. A typical DMA
 * test starts a transfer, compares guest bytes with ROM bytes, then delivers the pending messages
 * and counts what reached the queue. Stored ROMs and pending messages outlive a test, so the
 * fixture clears both afterwards.
 */
#include "runtime/hardware/cartridge_dma.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/forked_call.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

constexpr std::uint32_t kQueue = 0x80200000u;
constexpr std::uint32_t kQueueMessages = 0x80200100u;
constexpr std::uint32_t kBuffer = 0x80100000u;

class CartridgeDma : public ::testing::Test {
protected:
    void SetUp() override {
        guestos::reset_external_messages();
        rom_.resize(0x4000);
        // 13 is odd, so 256 neighbouring bytes all differ and a read shifted by one byte cannot
        // match. Offset 0 holds 5, offset 1 holds 18 and offset 0x123 holds 0xCC.
        for (std::size_t i = 0; i < rom_.size(); ++i) rom_[i] = static_cast<std::uint8_t>(i * 13 + 5);
        runtime::set_rom(rom_);
        runtime::connect_stored_cartridge();
        guestos::create_message_queue(rdram(), kQueue, kQueueMessages, 8);
    }
    void TearDown() override {
        guestos::reset_external_messages();
        runtime::clear_stored_roms();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    std::vector<std::uint8_t> guest_bytes(std::uint32_t address, std::size_t length) {
        std::vector<std::uint8_t> bytes(length);
        runtime::copy_from_guest(rdram(), address, bytes.data(), length);
        return bytes;
    }
    std::vector<std::uint8_t> rom_bytes(std::size_t offset, std::size_t length) {
        return {rom_.begin() + static_cast<std::ptrdiff_t>(offset),
                rom_.begin() + static_cast<std::ptrdiff_t>(offset + length)};
    }

    // Delivers the runtime's pending messages and returns how many reached the queue.
    std::int32_t delivered_completions() {
        guestos::deliver_pending_messages(rdram());
        return runtime::mem_s32(rdram(), kQueue + guestos::kMesgQueueValidCount);
    }

    test_support::GuestMachine machine_;
    std::vector<std::uint8_t> rom_;
};

TEST_F(CartridgeDma, RomReadArrivesInGuestByteOrderBeforeItsCompletion) {
    // The odd addresses and the length 37 leave both ends off word boundaries, with source and
    // destination at different places within a word, so copying whole words would not do.
    runtime::do_dma(rdram(), kQueue, kBuffer + 1, runtime::kCartRomBase + 0x123, 37, runtime::kPiDirectionRead);
    EXPECT_EQ(guest_bytes(kBuffer + 1, 37), rom_bytes(0x123, 37));
    EXPECT_EQ(runtime::mem_u8(rdram(), kBuffer + 1), rom_[0x123]);
    EXPECT_EQ(delivered_completions(), 1);
    EXPECT_EQ(runtime::mem_u32(rdram(), kQueueMessages), 0u) << "the completion message is 0";
}

TEST_F(CartridgeDma, StartDmaTakesEveryCartAddressInTheRomDomain) {
    // Both addresses name ROM offset 0x1000. They fill neighbouring buffers, so one transfer
    // cannot stand in for the other.
    EXPECT_EQ(runtime::pi_start_dma(rdram(), runtime::kPiDirectionRead, 0x00001000u, kBuffer, 64, kQueue), 0);
    EXPECT_EQ(runtime::pi_start_dma(rdram(), runtime::kPiDirectionRead, 0x10001000u, kBuffer + 64, 64, kQueue), 0);
    EXPECT_EQ(guest_bytes(kBuffer, 64), rom_bytes(0x1000, 64));
    EXPECT_EQ(guest_bytes(kBuffer + 64, 64), rom_bytes(0x1000, 64));
    EXPECT_EQ(delivered_completions(), 2);
}

// A guest that blocks on the queue until its transfer is done would hang if a failed or empty
// transfer sent no message. The destination 0x9FFFFFF0 has 16 bytes before KSEG0 ends at
// 0xA0000000, so 0x100 bytes cannot fit.
TEST_F(CartridgeDma, EveryTransferIsCompletedEvenWhenNothingCanBeCopied) {
    struct Case {
        const char* what;
        std::uint32_t dram;
        std::uint32_t cart;
        std::uint32_t size;
    };
    const Case cases[] = {
        {"size 0", kBuffer, runtime::kCartRomBase, 0},
        {"no device below the save domain", kBuffer, 0x05000000u, 16},
        {"destination past guest memory", 0x9FFFFFF0u, runtime::kCartRomBase, 0x100},
        {"destination below guest memory", 0x00001000u, runtime::kCartRomBase, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting over with no pending messages and an empty queue makes the count of 1 belong to
        // this case alone.
        guestos::reset_external_messages();
        guestos::create_message_queue(rdram(), kQueue, kQueueMessages, 8);
        testing::internal::CaptureStderr();
        runtime::do_dma(rdram(), kQueue, c.dram, c.cart, c.size, runtime::kPiDirectionRead);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(delivered_completions(), 1);
    }
}

TEST_F(CartridgeDma, ReadPastTheEndOfTheRomGivesZeros) {
    // The 0xEE fill proves the zeros are written by the transfer. The read starts at ROM offset
    // 0x3FF8, so 8 bytes come from the ROM and the other 24 must be zero.
    runtime::fill_guest(rdram(), kBuffer, 0xEE, 32);
    runtime::do_dma(rdram(), 0, kBuffer, runtime::kCartRomBase + 0x4000 - 8, 32, runtime::kPiDirectionRead);
    std::vector<std::uint8_t> expected = rom_bytes(0x4000 - 8, 8);
    expected.resize(32, 0);
    EXPECT_EQ(guest_bytes(kBuffer, 32), expected);
    EXPECT_EQ(delivered_completions(), 0) << "queue 0 gets no message";
}

TEST_F(CartridgeDma, ReadIoCopiesOneRomWordOrRefuses) {
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t destination;
        std::int32_t result;
    };
    const Case cases[] = {
        {"first word", 0, kBuffer, 0},
        {"last word of the ROM", 0x4000 - 4, kBuffer, 0},
        {"KSEG1 destination", 0x40, 0xA0000000u | (kBuffer & 0x1FFFFFFFu), 0},
        {"last word of RAM", 0x40, 0x807FFFFCu, 0},
        {"only 3 bytes left", 0x4000 - 3, kBuffer, -1},
        {"past the ROM", 0x4000, kBuffer, -1},
        {"misaligned offset", 2, kBuffer, -1},
        {"misaligned destination", 0, kBuffer + 2, -1},
        {"destination past RAM", 0, 0x80800000u, -1},
        {"destination outside KSEG0 and KSEG1", 0, 0x00100000u, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime::fill_guest(rdram(), kBuffer, 0, 4);
        ASSERT_EQ(runtime::pi_read_io(rdram(), c.offset, c.destination), c.result);
        if (c.result == 0) {
            // Reads a KSEG1 destination back through its KSEG0 address: 0xA0100000 becomes
            // 0x80100000.
            std::uint32_t kseg0 = 0x80000000u | (c.destination & 0x1FFFFFFFu);
            EXPECT_EQ(guest_bytes(kseg0, 4), rom_bytes(c.offset, 4));
        }
    }
}

TEST_F(CartridgeDma, SaveMemoryTransferWithTheWrongSaveTypeIsFatal) {
    // The fatal error ends the process with status 1, so it runs in a child whose exit status and
    // standard error can be examined. The save type set there does not reach this process.
    platform::ForkedCallResult result = platform::run_forked([&] {
        runtime::set_save_type(runtime::SaveType::None);
        runtime::do_dma(rdram(), kQueue, kBuffer, runtime::kCartSaveBase, 4, runtime::kPiDirectionRead);
    });
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_error.find("Attempted to use SRAM saving with other save type\n"), std::string::npos);
    EXPECT_NE(result.standard_error.find("Function do_dma"), std::string::npos);
}

TEST_F(CartridgeDma, RomWritesAreRefused) {
    // A write to the ROM is reported by an exception, unlike the impossible reads above, which
    // return normally.
    EXPECT_THROW(runtime::do_dma(rdram(), kQueue, kBuffer, runtime::kCartRomBase, 4, 1), std::runtime_error);
}

}  // namespace
