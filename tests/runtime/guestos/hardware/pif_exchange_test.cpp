/*
 * Drives the PIF command block, the 64 bytes a game exchanges with its controllers, at two levels.
 * The first group of tests passes blocks straight to process_pif_commands with hand-set channels
 * and checks the reply byte by byte. The second goes through si_raw_start_dma, so guest memory,
 * scripted input callbacks and the SI event queue take part as well. Between them, pak_data_crc is
 * compared with a separate long-division CRC. Callback results land in globals, which each
 * fixture's constructor resets before a test body runs.
 */
#include "runtime/hardware/pif_exchange.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

#include "runtime/hardware/controllers.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/formats/long_division_crc.h"
#include "tests/support/formats/memory_pak.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using guestos::PifBlock;
using test_support::MemoryPak;

// A block laid byte by byte from its start; the rest holds end marks.
PifBlock laid(std::initializer_list<std::uint8_t> bytes, std::size_t at = 0) {
    // std::copy does no bounds check, so `at` plus the number of bytes must stay within the block.
    // Byte 63 also starts as 0xFE unless the caller covers it, which lets a test see it being
    // cleared.
    PifBlock block;
    block.fill(0xFE);
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
    return block;
}

std::vector<std::uint8_t> prefix(const PifBlock& block, std::size_t count) {
    return std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
}

// Motor switches in call order, as channel and value. It is global because record_switch is a
// plain function with no object to write into.
std::vector<std::pair<std::int32_t, std::uint32_t>> g_switches;
std::int32_t record_switch(std::int32_t channel, std::uint32_t value) {
    g_switches.emplace_back(channel, value);
    return 0;
}

// Channel 0: a controller with nothing plugged in; 1: a rumble pak; 2: a Controller Pak;
// 3: nothing answers.
class JoybusCommands : public ::testing::Test {
protected:
    JoybusCommands() : pak_(std::vector<std::uint8_t>(velkor_pak::kImageBytes)) {
        // Multiplying by 7 gives 256 different values within a page, and adding i / 256 shifts
        // each page, so data from a wrong address shows up. Byte 0x20 holds 0xE0, while byte 0x120
        // holds 0xE1.
        for (std::size_t i = 0; i < pak_.bytes().size(); ++i)
            pak_.bytes()[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        channels_[0] = {.connected = true, .buttons = 0x1234, .stick_x = 5, .stick_y = -3};
        channels_[1] = {.connected = true, .rumble_pak = true};
        channels_[2] = {.connected = true, .controller_pak = &pak_};
        // The list outlives each fixture, so switches from an earlier test would otherwise be
        // compared too.
        g_switches.clear();
    }

    // The same channels_ and probes_ serve each call in a test, so what one block writes to an
    // accessory can be read back by a later block.
    PifBlock run(const PifBlock& block) {
        return guestos::process_pif_commands(block, channels_, probes_, record_switch);
    }

    // An accessory read or write entry for `channel` at `address`.
    PifBlock accessory(int channel, std::uint8_t command, std::uint16_t address, std::uint8_t fill = 0) {
        // Both kinds of entry share one layout from `at`: two length bytes, the command, two
        // address bytes, 32 data bytes at +5 and the CRC at +37. A read sends 3 bytes and receives
        // 33; a write sends 35 and receives 1. For channel 2 the CRC is therefore byte 39.
        PifBlock block;
        block.fill(0xFE);
        std::size_t at = static_cast<std::size_t>(channel);
        // One zero byte per skipped channel moves the walk on to the wanted one.
        for (std::size_t i = 0; i < at; ++i) block[i] = 0;
        bool read = command == 0x02;
        block[at] = read ? 3 : 35;
        block[at + 1] = read ? 33 : 1;
        block[at + 2] = command;
        block[at + 3] = static_cast<std::uint8_t>(address >> 8);
        block[at + 4] = static_cast<std::uint8_t>(address);
        // A read's data area starts as 0xAA, so data left unanswered cannot pass for zeros or pak
        // contents.
        for (std::size_t i = 0; i < 32; ++i) block[at + 5 + i] = read ? 0xAA : fill;
        block[at + 37] = 0xFF;
        return block;
    }
    // The span points into `reply`, so the block must be a named one that outlives it. Given a
    // write request instead of a reply, it yields the 32 bytes sent.
    std::span<const std::uint8_t, 32> data_of(const PifBlock& reply, int channel) {
        return std::span<const std::uint8_t, 32>(reply.data() + channel + 5, 32);
    }

    MemoryPak pak_;
    guestos::JoybusChannels channels_{};
    guestos::RumbleProbes probes_{};
};

struct LaidBlock {
    const char* shows;
    PifBlock block;
    // Only as many reply bytes as are listed here get compared.
    std::vector<std::uint8_t> answered;  // the reply's first bytes
};

TEST_F(JoybusCommands, EntriesAreWalkedAndAnsweredPerChannel) {
    // Errors appear in the top two bits of the receive length: 3 becomes 0x83 when nothing
    // answers, and 4 becomes 0x44 when the lengths do not fit, with the receive bytes zeroed in
    // both cases. An oversized transmit length also sets 0x40, but the bytes after it stay as sent
    // because the walk stops there.
    const LaidBlock cases[] = {
        {"a status on an empty slot", laid({1, 3, 0x00, 0xFF, 0xFF, 0xFF}), {1, 3, 0x00, 0x05, 0x00, 0x02, 0xFE}},
        {"a zero byte skips to the rumble pak's channel",
         laid({0x00, 1, 3, 0x00, 0xFF, 0xFF, 0xFF}),
         {0x00, 1, 3, 0x00, 0x05, 0x00, 0x01}},
        {"0xFD skips a channel too; reset answers like status",
         laid({0xFD, 0xFD, 1, 3, 0xFF, 0xFF, 0xFF, 0xFF}),
         {0xFD, 0xFD, 1, 3, 0xFF, 0x05, 0x00, 0x01}},
        {"fillers stay on the channel; buttons and stick",
         laid({0xFF, 0xFF, 1, 4, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}),
         {0xFF, 0xFF, 1, 4, 0x01, 0x12, 0x34, 0x05, 0xFD}},
        {"a channel that does not answer",
         laid({0, 0, 0, 1, 3, 0x00, 0xFF, 0xFF, 0xFF}),
         {0, 0, 0, 1, 0x83, 0, 0, 0, 0}},
        {"past the fourth channel",
         laid({0, 0, 0, 0, 1, 3, 0x00, 0xFF, 0xFF, 0xFF}),
         {0, 0, 0, 0, 1, 0x83, 0, 0, 0, 0}},
        {"lengths that do not fit the command", laid({1, 4, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), {1, 0x44, 0, 0, 0, 0, 0}},
        {"error bits the game left in the receive length are dropped",
         laid({1, 0xC3, 0x00, 0xFF, 0xFF, 0xFF}),
         {1, 0x03, 0x00, 0x05, 0x00, 0x02}},
        {"a transmit length above 63 ends the block",
         laid({0x40, 3, 0x00, 0xFF, 0xFF, 0xFF, 1, 3, 0x00, 0xFF}),
         {0x40, 0x43, 0x00, 0xFF, 0xFF, 0xFF, 1, 3, 0x00, 0xFF}},
        {"the end mark ends the block",
         laid({0xFE, 1, 3, 0x00, 0xFF, 0xFF, 0xFF}),
         {0xFE, 1, 3, 0x00, 0xFF, 0xFF, 0xFF}},
    };
    for (const LaidBlock& row : cases) {
        SCOPED_TRACE(row.shows);
        PifBlock reply = run(row.block);
        EXPECT_EQ(prefix(reply, row.answered.size()), row.answered);
        // The status byte is cleared however the walk ended, including at an end mark or a bad
        // length.
        EXPECT_EQ(reply[63], 0);
    }
}

TEST_F(JoybusCommands, AnEntryRunningPastByte63IsRefusedAndTheBlockEnds) {
    // The entry needs 2 length bytes, 3 to send and 33 to receive, 38 in all. From byte 40 it
    // would reach byte 77.
    PifBlock block = laid({3, 33, 0x02, 0x00, 0x00}, 40);
    // Fillers replace the end marks in front, otherwise the walk would stop at byte 0 and never
    // reach the entry.
    for (std::size_t i = 0; i < 40; ++i) block[i] = 0xFF;
    PifBlock reply = run(block);
    EXPECT_EQ(reply[41], 33 | 0x40);
    EXPECT_TRUE(std::equal(reply.begin() + 42, reply.begin() + 63, block.begin() + 42));
}

TEST_F(JoybusCommands, ABlockWithoutEndMarkStopsAtTheStatusByte) {
    PifBlock block;
    block.fill(0xFF);
    // A value that is neither filler nor end mark, so the zero expected below has to come from the
    // clearing.
    block[63] = 0x55;
    PifBlock reply = run(block);
    EXPECT_TRUE(std::equal(reply.begin(), reply.begin() + 63, block.begin()));
    EXPECT_EQ(reply[63], 0);
}

TEST_F(JoybusCommands, ControllerPakBlocksAreReadAndWrittenWithTheirDataCrc) {
    // The address's low five bits carry its CRC and are ignored: 0x0035 reads block 0x0020.
    PifBlock reply = run(accessory(2, 0x02, 0x0035));
    EXPECT_TRUE(std::equal(data_of(reply, 2).begin(), data_of(reply, 2).end(), pak_.bytes().begin() + 0x20));
    EXPECT_EQ(reply[2 + 37], test_support::long_division_data_crc(data_of(reply, 2)));

    // The last 32-byte block below 0x8000, the upper edge of the readable image.
    reply = run(accessory(2, 0x02, 0x7FE0));
    EXPECT_TRUE(std::equal(data_of(reply, 2).begin(), data_of(reply, 2).end(), pak_.bytes().begin() + 0x7FE0));

    // The bank-select register reads as zeros; past it the pak has nothing to read.
    reply = run(accessory(2, 0x02, 0x8000));
    EXPECT_EQ(std::count(data_of(reply, 2).begin(), data_of(reply, 2).end(), 0), 32);
    EXPECT_EQ(reply[2 + 37], 0x00);
    reply = run(accessory(2, 0x02, 0x8020));
    EXPECT_EQ(std::count(data_of(reply, 2).begin(), data_of(reply, 2).end(), 0), 32);
    // The CRC of 32 zeros is 0x00, so 0x01 is that CRC with its lowest bit flipped, the same mark
    // a failed write gets.
    EXPECT_EQ(reply[2 + 37], 0x01);

    PifBlock write = accessory(2, 0x03, 0x0100, 0x5C);
    reply = run(write);
    EXPECT_EQ(std::count(pak_.bytes().begin() + 0x100, pak_.bytes().begin() + 0x120, 0x5C), 32);
    EXPECT_EQ(reply[2 + 37], test_support::long_division_data_crc(data_of(write, 2)));
    // The whole 32-byte block reaches the pak as one write. The count must still be 1 after the
    // bank selection below.
    EXPECT_EQ(pak_.writes(), 1);

    // A bank selection is accepted without being stored.
    reply = run(accessory(2, 0x03, 0x8000, 0x00));
    EXPECT_EQ(pak_.writes(), 1);
    EXPECT_EQ(reply[2 + 37], 0x00);
}

TEST_F(JoybusCommands, AFailedPakWriteAnswersWithTheCrcWrongByOne) {
    // The hook fails the write at every address.
    pak_.fail_write = [](std::uint16_t) { return true; };
    std::vector<std::uint8_t> before = pak_.bytes();
    PifBlock write = accessory(2, 0x03, 0x0200, 0x99);
    PifBlock reply = run(write);
    // Wrong by one means the lowest bit is flipped with XOR, not that 1 is added: a CRC of 0x33
    // would come back as 0x32.
    EXPECT_EQ(reply[2 + 37], test_support::long_division_data_crc(data_of(write, 2)) ^ 0x01);
    EXPECT_EQ(pak_.bytes(), before);
}

// The player's pak file marked read-only: the game's write is answered as a failed one.
TEST_F(JoybusCommands, AWriteToAReadOnlyPakFileAnswersWithTheCrcWrongByOne) {
    test_support::ScratchFolder folder;
    const std::filesystem::path file = folder.write("controller.mpk", std::string(velkor_pak::kImageBytes, '\x11'));
    // The permission changes before the image is built on the file, so the image never meets a
    // writable one.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    velkor_pak::Image image(file);
    // Replaces the fixture's in-memory pak for this test. `folder` is declared before `image`, so
    // the directory outlives the image using it.
    channels_[2].controller_pak = &image;
    PifBlock write = accessory(2, 0x03, 0x0200, 0x99);
    PifBlock reply = run(write);
    EXPECT_EQ(reply[2 + 37], test_support::long_division_data_crc(data_of(write, 2)) ^ 0x01);
    EXPECT_EQ(folder.read("controller.mpk"), std::string(velkor_pak::kImageBytes, '\x11'));
}

TEST_F(JoybusCommands, AnEmptySlotAnswersAccessoryCommandsWithAnAllOnesMask) {
    PifBlock reply = run(accessory(0, 0x02, 0x0000));
    EXPECT_EQ(reply[37], 0xFF);
    PifBlock write = accessory(0, 0x03, 0x0000, 0x12);
    reply = run(write);
    // All eight bits of the CRC are inverted here, unlike the single bit of a failed pak write, so
    // a game can tell a missing pak from a failing one.
    EXPECT_EQ(reply[37], test_support::long_division_data_crc(data_of(write, 0)) ^ 0xFF);
}

TEST_F(JoybusCommands, ARumblePakAnswersItsProbeAndSwitchesItsMotor) {
    // The probe is a write followed by a read at the same address, in two separate blocks. The
    // written byte is kept in probes_ between them.
    run(accessory(1, 0x03, 0x8000, 0x80));
    EXPECT_EQ(probes_[1], 0x80);
    PifBlock reply = run(accessory(1, 0x02, 0x8000));
    EXPECT_EQ(std::count(data_of(reply, 1).begin(), data_of(reply, 1).end(), 0x80), 32);
    EXPECT_EQ(reply[1 + 37], test_support::long_division_data_crc(data_of(reply, 1)));
    // The Controller Pak's channel answers the same probe with zeros.
    run(accessory(2, 0x03, 0x8000, 0x80));
    reply = run(accessory(2, 0x02, 0x8000));
    EXPECT_EQ(std::count(data_of(reply, 2).begin(), data_of(reply, 2).end(), 0), 32);

    // Writing 0xFE ends the probe: the next read gives zeros instead of 0x80.
    run(accessory(1, 0x03, 0x8000, 0xFE));
    reply = run(accessory(1, 0x02, 0x8000));
    EXPECT_EQ(std::count(data_of(reply, 1).begin(), data_of(reply, 1).end(), 0), 32);

    run(accessory(1, 0x03, 0xC000, 0x01));
    run(accessory(1, 0x03, 0xC01B, 0x00));
    // The recorded value is the address without its low five bits, combined with the on or off
    // bit. 0xC01B with data 0x00 gives 0xC000, and 0xC000 with data 0x01 gives 0xC001. The probe
    // writes to 0x8000 must not appear.
    EXPECT_EQ(g_switches, (std::vector<std::pair<std::int32_t, std::uint32_t>>{{1, 0xC001}, {1, 0xC000}}));
}

TEST(PakDataCrc, MatchesTheLongDivisionByTheGeneratorPolynomial) {
    // The arrays start zeroed, so blocks[0] is the all-zero case and blocks[3] differs from it in
    // its very last bit.
    std::vector<std::array<std::uint8_t, 32>> blocks(4);
    blocks[1].fill(0xFF);
    for (std::size_t i = 0; i < 32; ++i) blocks[2][i] = static_cast<std::uint8_t>(i);
    blocks[3][31] = 0x01;
    // A fixed seed yields the same 40 blocks on each run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        std::array<std::uint8_t, 32> block{};
        for (std::uint8_t& byte : block) byte = static_cast<std::uint8_t>(random());
        blocks.push_back(block);
    }
    for (const auto& block : blocks)
        EXPECT_EQ(guestos::pak_data_crc(block), test_support::long_division_data_crc(block));
    // Literal results catch an error that both CRC routines might share.
    EXPECT_EQ(guestos::pak_data_crc(blocks[0]), 0x00);
    EXPECT_EQ(guestos::pak_data_crc(blocks[1]), 0x0A);
    EXPECT_EQ(guestos::pak_data_crc(blocks[2]), 0x33);
}

// The port's input callbacks, scripted per channel.
struct ScriptedInput {
    // One word per channel: a nonzero low half means a controller is present, and the high half
    // names its accessory.
    std::array<std::uint64_t, 4> devices{};
    int polls = 0;
};
ScriptedInput g_input;

// The lambdas capture nothing and reach their script through g_input. Buttons read 0x100 plus the
// channel, so a reply shows which channel it came from.
runtime::InputCallbacks scripted_input() {
    return runtime::InputCallbacks{
        .poll_input = [] { ++g_input.polls; },
        .get_input =
            [](int channel, std::uint16_t* buttons, float* x, float* y) {
                *buttons = static_cast<std::uint16_t>(0x100 + channel);
                *x = 0;
                *y = 0;
                return (g_input.devices[static_cast<std::size_t>(channel)] & 0xFFFFFFFF) != 0;
            },
        .set_rumble = nullptr,
        .get_connected_device_info = [](int channel) { return g_input.devices.at(static_cast<std::size_t>(channel)); },
    };
}

constexpr std::uint64_t kController = 1;
// The shift binds tighter than the OR, giving 0x100000001: accessory 1 in the high half,
// controller in the low half.
constexpr std::uint64_t kWithRumblePak = 1ull << 32 | 1;
constexpr std::uint64_t kWithControllerPak = 2ull << 32 | 1;

// __osSiRawStartDma on the runtime's controllers, with the SI event registered on a queue.
class SiRawStartDma : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBlock = 0x80200000u;
    static constexpr std::uint32_t kQueue = 0x80100000u;
    static constexpr std::uint32_t kStatus = 0x80110000u;

    SiRawStartDma() : pak_(std::vector<std::uint8_t>(velkor_pak::kImageBytes, 0x3C)) {
        // The runtime's controller, message and PIF state is global, so it is reset before
        // anything is registered. The queue must exist in guest memory before the SI event is
        // pointed at it.
        g_input = ScriptedInput{};
        guestos::reset_controllers();
        guestos::reset_external_messages();
        guestos::reset_pif_exchange();
        guestos::set_input_callbacks(scripted_input());
        event_test::make_guest_queue(rdram(), kQueue, 16);
        guestos::set_event_message(guestos::kEventSi, kQueue, 0x5151);
    }
    // Runs before pak_ and machine_ are destroyed, so the runtime is reset while the pointers it
    // was given are still valid.
    ~SiRawStartDma() override {
        guestos::reset_pif_exchange();
        guestos::reset_controllers();
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void init_controllers() {
        std::uint8_t present = 0;
        guestos::init_controllers(rdram(), kQueue, present, kStatus);
    }
    // Hands `block` to the PIF and reads it back answered; each call must post one SI event.
    PifBlock exchange(const PifBlock& block) {
        // Direction 1 carries the block from guest memory to the PIF, direction 0 brings the reply
        // back. Taking the messages after each call empties the queue, so each check counts just
        // its own event.
        runtime::copy_to_guest(rdram(), kBlock, block.data(), block.size());
        EXPECT_EQ(guestos::si_raw_start_dma(rdram(), 1, kBlock), 0);
        EXPECT_EQ(event_test::take_delivered_messages(rdram(), kQueue).size(), 1u);
        // Overwrites the request in guest memory, so the bytes copied out below must come from the
        // second transfer.
        runtime::fill_guest(rdram(), kBlock, 0xEE, 64);
        EXPECT_EQ(guestos::si_raw_start_dma(rdram(), 0, kBlock | 0x20000000u), 0);  // through KSEG1
        EXPECT_EQ(event_test::take_delivered_messages(rdram(), kQueue).size(), 1u);
        PifBlock reply;
        runtime::copy_from_guest(rdram(), kBlock, reply.data(), reply.size());
        return reply;
    }

    test_support::GuestMachine machine_;
    MemoryPak pak_;
};

TEST_F(SiRawStartDma, RefusesBadArgumentsWithoutTouchingAnything) {
    runtime::fill_guest(rdram(), kBlock, 0x42, 64);
    struct Call {
        std::uint32_t direction;
        std::uint32_t address;
    };
    // In order: an unknown direction, an address below KSEG0, one above KSEG1, one off an 8-byte
    // boundary, and one whose 64 bytes would end 8 bytes past 0x80800000, the end of 8 MiB.
    const Call refused[] = {{2, kBlock}, {0, 0x00200000u}, {0, 0xC0200000u}, {1, kBlock + 4}, {0, 0x807FFFC8u}};
    for (const Call& call : refused) {
        EXPECT_EQ(guestos::si_raw_start_dma(rdram(), call.direction, call.address), -1) << std::hex << call.address;
    }
    EXPECT_TRUE(event_test::take_delivered_messages(rdram(), kQueue).empty());
    for (std::uint32_t i = 0; i < 64; ++i) EXPECT_EQ(runtime::mem_u8(rdram(), kBlock + i), 0x42);
    // The highest address that fits: 0x807FFFC0 + 64 is exactly 0x80800000.
    EXPECT_EQ(guestos::si_raw_start_dma(rdram(), 1, 0x807FFFC0u), 0);
}

// Nothing has filled the controllers' status before osContInit, so no channel answers yet.
TEST_F(SiRawStartDma, BeforeOsContInitNoChannelAnswers) {
    g_input.devices = {kWithControllerPak, kController, kController, kController};
    // The pak is plugged and the device word is set, yet the channel stays silent until
    // init_controllers has run.
    guestos::plug_controller_pak(0, &pak_);
    PifBlock reply = exchange(laid({1, 3, 0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(reply[1], 0x83);
    init_controllers();
    reply = exchange(laid({1, 3, 0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(prefix(reply, 6), (std::vector<std::uint8_t>{1, 3, 0x00, 0x05, 0x00, 0x01}));
}

TEST_F(SiRawStartDma, TheFirstPortsPakFollowsTheDeviceInformation) {
    guestos::plug_controller_pak(0, &pak_);
    init_controllers();
    const PifBlock read_block_0x40 = laid({3, 33, 0x02, 0x00, 0x40});
    // The device word changes between exchanges with no new init_controllers call, and the pak
    // stays plugged throughout. What the port reports at each exchange decides which accessory
    // answers.
    g_input.devices[0] = kWithControllerPak;
    PifBlock reply = exchange(read_block_0x40);
    EXPECT_EQ(reply[5], 0x3C);
    EXPECT_EQ(reply[37], guestos::pak_data_crc(std::span<const std::uint8_t, 32>(reply.data() + 5, 32)));
    g_input.devices[0] = kWithRumblePak;
    reply = exchange(read_block_0x40);
    EXPECT_EQ(reply[5], 0x00);
    EXPECT_EQ(reply[37], 0x00);  // a rumble pak, no mask
    g_input.devices[0] = kController;
    // With no accessory, the reply carries the zero CRC under the 0xFF mask.
    EXPECT_EQ(exchange(read_block_0x40)[37], 0xFF);
}

TEST_F(SiRawStartDma, AControllerReadPollsTheInputOnceAndStillPostsOneEvent) {
    init_controllers();
    g_input.devices = {kController, 0, kController, 0};
    PifBlock reply = exchange(laid({0xFF, 1,    4,    0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1,    4,    0x01,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1,    4,    0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Three controller reads share one poll. The counter has run since the constructor, so
    // init_controllers must not poll either.
    EXPECT_EQ(g_input.polls, 1);
    EXPECT_EQ(prefix(reply, 8), (std::vector<std::uint8_t>{0xFF, 1, 4, 0x01, 0x01, 0x00, 0, 0}));
    EXPECT_EQ(reply[10], 0x84);  // channel 1 has no controller
    EXPECT_EQ(reply[18], 4);
    // Bytes 20 and 21 are the third entry's buttons, 0x0102, which is 0x100 plus channel 2. The
    // silent channel 1 in between does not shift the later entry.
    EXPECT_EQ(reply[20], 0x01);
    EXPECT_EQ(reply[21], 0x02);
}

}  // namespace
