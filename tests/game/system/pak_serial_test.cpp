// The serial-interface routines of the pak file system, through the real joybus exchange.
#include "game/system/pak_file_system/pak_serial.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/pif_exchange.h"
#include "tests/game/system/pak_machine.h"
#include "tests/support/formats/long_division_crc.h"

namespace pak_test {
namespace {

using runtime::mem_u8;

// Copies part of the block last handed to the PIF, to compare a request byte by byte.
std::vector<std::uint8_t> sent_bytes(std::size_t from, std::size_t count) {
    guestos::PifBlock block = guestos::last_pif_block();
    return std::vector<std::uint8_t>(block.begin() + static_cast<std::ptrdiff_t>(from),
                                     block.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Calls the block routines directly, with an empty formatted pak in channel 0 and no volume
// mounted. Members are public because the rows of the reuse test call them through a reference.
class PakSerial : public ::testing::Test {
public:
    PakSerial() { pak_ = &machine_.plug(0, pak_with({})); }

    std::int32_t read(std::uint32_t block, std::int32_t channel = 0) {
        return static_cast<std::int32_t>(
            machine_.call().u32(kSiQueue).s32(channel).u32(block).u32(destination_).call(game::pak_block_read));
    }
    std::int32_t write(std::uint32_t block, std::uint32_t force, std::int32_t channel = 0) {
        return static_cast<std::int32_t>(
            machine_.call().u32(kSiQueue).s32(channel).u32(block).u32(source_).u32(force).call(game::pak_block_write));
    }
    std::int32_t status(std::int32_t channel = 0) {
        return static_cast<std::int32_t>(machine_.call().u32(kSiQueue).s32(channel).call(game::pak_status_get));
    }

    PakMachine machine_;
    test_support::MemoryPak* pak_;
    // Both buffers take their addresses from `machine_`, which therefore has to be declared before
    // them.
    std::uint32_t destination_ = machine_.scratch(32);
    std::uint32_t source_ = machine_.place(std::vector<std::uint8_t>(32, 0x6B));
};

TEST_F(PakSerial, ABlockReadIsLaidAsThePeripheralChipReadsIt) {
    ASSERT_EQ(read(0x400), 0);
    // After the filler byte come 3 bytes to send and 0x21 to receive, 32 of data and one CRC, then
    // the read command 2. The address is the block number times 32 with its CRC in the low five
    // bits: 0x400 * 32 is 0x8000, the CRC is 1, so 80 01.
    std::vector<std::uint8_t> expected{0xFF, 0x03, 0x21, 0x02, 0x80, 0x01};
    EXPECT_EQ(sent_bytes(0, 6), expected);
    // The data takes bytes 6 to 37, so byte 38 is the place for the reply's CRC, laid as 0xFF, and
    // 0xFE ends the request.
    EXPECT_EQ(sent_bytes(38, 2), (std::vector<std::uint8_t>{0xFF, 0xFE}));
    EXPECT_EQ(sent_bytes(60, 4), (std::vector<std::uint8_t>{0, 0, 0, 1}));  // the status word

    // For channel 2 the same request follows two skipped channels.
    machine_.plug(2, pak_with({}));
    ASSERT_EQ(read(0x400, 2), 0);
    // A skipped channel takes one zero byte, so everything after moves by two and the CRC place
    // goes from 38 to 40.
    expected.insert(expected.begin(), {0x00, 0x00});
    EXPECT_EQ(sent_bytes(0, 8), expected);
    EXPECT_EQ(sent_bytes(40, 2), (std::vector<std::uint8_t>{0xFF, 0xFE}));
    machine_.expect_si_events_balanced();
}

TEST_F(PakSerial, ReadsAndWritesCarryTheBlockAndItsData) {
    std::fill_n(pak_->bytes().begin() + 32 * 9, 32, 0xA7);
    ASSERT_EQ(read(9), 0);
    EXPECT_EQ(machine_.guest_bytes(destination_, 32), std::vector<std::uint8_t>(32, 0xA7));
    ASSERT_EQ(write(12, 0), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(pak_->bytes().begin() + 32 * 12, pak_->bytes().begin() + 32 * 13),
              std::vector<std::uint8_t>(32, 0x6B));
    // Sends 0x23 bytes, the command, two of address and 32 of data, and receives one, the CRC;
    // command 3 is the write.
    EXPECT_EQ(sent_bytes(0, 4), (std::vector<std::uint8_t>{0xFF, 0x23, 0x01, 0x03}));
    machine_.expect_si_events_balanced();
    // The SI lock is free again: its queue holds the token.
    EXPECT_EQ(runtime::mem_s32(machine_.rdram(), game::g_si_lock_queue.address + 8), 1);
}

// The ID area (blocks 1 to 6) is only written with the force flag.
TEST_F(PakSerial, TheIdAreaIsWrittenOnlyWhenForced) {
    // The result is 0 although nothing is written, so a caller cannot tell from the code that the
    // block was held back.
    ASSERT_EQ(write(3, 0), 0);
    EXPECT_EQ(pak_->writes(), 0);
    EXPECT_EQ(guestos::last_pif_block()[0], 0x00);  // nothing was handed to the PIF
    ASSERT_EQ(write(3, 1), 0);
    EXPECT_EQ(pak_->writes_at[32 * 3], 1);
}

// What happens between two reads on channel 0, and whether the second read may then keep the
// request already laid.
struct Rebuild {
    const char* shows;
    std::function<void(PakSerial&)> between;
    bool reused;
};

// A read that follows a read on the same channel only rewrites the address bytes; anything
// else between them makes it lay the whole request again.
TEST_F(PakSerial, ARequestIsReusedOnlyAfterTheSameKindOnTheSameChannel) {
    // The last row reads from channel 1, which needs a pak of its own.
    machine_.plug(1, pak_with({}));
    const Rebuild cases[] = {
        {"a read on the same channel", [](PakSerial&) {}, true},
        {"a write", [](PakSerial& test) { test.write(20, 0); }, false},
        {"a status request", [](PakSerial& test) { test.status(); }, false},
        {"a read on another channel", [](PakSerial& test) { test.read(20, 1); }, false},
    };
    for (const Rebuild& row : cases) {
        SCOPED_TRACE(row.shows);
        ASSERT_EQ(read(10), 0);
        row.between(*this);
        // Marks the reply's CRC byte: a reused request sends it as it stands.
        runtime::write_u8(machine_.rdram(), game::g_pak_pif_block.address + 38, 0x77);
        ASSERT_EQ(read(11), 0);
        // Laying the whole request puts 0xFF back at byte 38, so the mark 0x77 reaches the PIF
        // only if the old request was kept.
        EXPECT_EQ(guestos::last_pif_block()[38], row.reused ? 0x77 : 0xFF);
    }
}

// How many transfers fail from the first on, the code the routine then returns, and how many
// attempts it made.
struct CrcFailures {
    int failures;
    std::int32_t result;
    int attempts;
};

// A wrong data CRC asks for the status and tries again, four attempts in all.
TEST_F(PakSerial, DataCrcFailuresAreRetriedFourTimesInAll) {
    // With 3 failures the fourth attempt succeeds and gives 0; with 4 no attempt is left and the
    // code is 4. Both take four attempts.
    for (CrcFailures row : {CrcFailures{3, 0, 4}, CrcFailures{4, 4, 4}}) {
        SCOPED_TRACE(row.failures);
        int reads = 0;
        // Counts the attempt, then fails it while the count is within `failures`. The lambda
        // refers to counters of this round, so it must be replaced before the next round's first
        // transfer.
        pak_->fail_read = [&](std::uint16_t) { return ++reads <= row.failures; };
        runtime::fill_guest(machine_.rdram(), destination_, 0x00, 32);
        EXPECT_EQ(read(9), row.result);
        EXPECT_EQ(reads, row.attempts);
        int writes = 0;
        pak_->fail_write = [&](std::uint16_t) { return ++writes <= row.failures; };
        EXPECT_EQ(write(9, 0), row.result);
        EXPECT_EQ(writes, row.attempts);
        machine_.expect_si_events_balanced();
    }
}

TEST_F(PakSerial, AChannelWithoutAControllerIsNoPak) {
    machine_.set_device(3, kNothing);
    EXPECT_EQ(read(9, 3), 1);
    EXPECT_EQ(status(3), 1);
    // Channel 0 still answers, so the missing controller on channel 3 does not affect it.
    EXPECT_EQ(status(0), 0);
    machine_.set_device(1, kController);
    EXPECT_EQ(status(1), 1);  // a controller without a pak
    // Every status request empties the page-table cache.
    runtime::write_u8(machine_.rdram(), game::g_pak_table_cache_bank.address, 0);
    status(0);
    // The 0 written above has to give way to 250, which shows that the request reset the cache.
    EXPECT_EQ(mem_u8(machine_.rdram(), game::g_pak_table_cache_bank.address), 250);
    machine_.expect_si_events_balanced();
}

TEST_F(PakSerial, ThePresenceScanServesNoControllerInThisProgram) {
    std::uint32_t result = machine_.scratch(4);
    // A mark other than 0, so the 0 below must have been stored by the scan.
    runtime::write_u8(machine_.rdram(), result, 0xEE);
    EXPECT_EQ(machine_.call().u32(kSiQueue).u32(result).call(game::pak_presence_scan), 0u);
    EXPECT_EQ(mem_u8(machine_.rdram(), result), 0);
    // The block begins with the end mark, so it asks no channel anything, yet the exchange still
    // posts its one event.
    EXPECT_EQ(sent_bytes(0, 1), std::vector<std::uint8_t>{0xFE});
    machine_.expect_si_events_balanced();
}

TEST(JoybusCrcs, MatchTheLongDivisionByTheirPolynomials) {
    // An address has 16 bits, the low five of which carry the CRC, so there are 2048 block numbers
    // and all are tried.
    for (std::uint32_t block = 0; block < 2048; ++block) {
        ASSERT_EQ(game::joybus_address_crc_of(block), test_support::long_division_address_crc(block)) << block;
    }
    // Fixed values hold the result in place even if the routine and the reference were to change
    // together.
    EXPECT_EQ(game::joybus_address_crc_of(0), 0x00);
    EXPECT_EQ(game::joybus_address_crc_of(1), 0x15);
    EXPECT_EQ(game::joybus_address_crc_of(7), 0x01);
    EXPECT_EQ(game::joybus_address_crc_of(0x400), 0x01);

    test_support::GuestMachine machine;
    // The same address as the SI queue of the other tests; this test has a machine of its own and
    // uses no queue.
    constexpr std::uint32_t kData = 0x80400000u;
    std::array<std::uint8_t, 32> bytes{};
    for (int pattern = 0; pattern < 64; ++pattern) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(pattern * 37 + i * i);
        runtime::copy_to_guest(machine.rdram(), kData, bytes.data(), bytes.size());
        // The direct function and the routine called through guest registers must both agree with
        // the reference.
        EXPECT_EQ(game::joybus_data_crc_of(machine.rdram(), kData), test_support::long_division_data_crc(bytes));
        EXPECT_EQ(machine.call().u32(kData).call(game::joybus_data_crc), test_support::long_division_data_crc(bytes));
    }
    for (std::size_t i = 0; i < 32; ++i) runtime::write_u8(machine.rdram(), kData + i, static_cast<std::uint8_t>(i));
    EXPECT_EQ(game::joybus_data_crc_of(machine.rdram(), kData), 0x33);
    runtime::fill_guest(machine.rdram(), kData, 0xFF, 32);
    EXPECT_EQ(game::joybus_data_crc_of(machine.rdram(), kData), 0x0A);
}

}  // namespace
}  // namespace pak_test
