/*
 * Drives the guestos controller calls against a scripted input port. The tests fill the global
 * g_input with devices and pad states, the callbacks given to guestos read it, and results are
 * checked as return codes, recorded port calls and bytes in emulated guest memory. The fixture
 * fills the status and pad buffers with marker bytes, so a record that was written can be told
 * from one left alone. It also resets g_input and the guestos state before each test, so nothing
 * scripted for one test reaches the next.
 */
#include "runtime/hardware/controllers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

constexpr std::uint32_t kStatus = 0x80110200;
constexpr std::uint32_t kPads = 0x80110300;
constexpr std::uint32_t kPak = 0x80120000;
constexpr std::uint32_t kSiQueue = 0x80100000;
constexpr std::uint64_t kNoDevice = 0;

// Packs the accessory into the upper 32 bits and the kind into the lower ones: device(1, 2) gives
// 0x0000000200000001.
std::uint64_t device(std::uint32_t kind, std::uint32_t accessory) {
    return static_cast<std::uint64_t>(accessory) << 32 | kind;
}
constexpr std::uint32_t kStandard = 1;
constexpr std::uint32_t kRumblePak = 1;
constexpr std::uint32_t kControllerPak = 2;

// The port's input callbacks, scripted per channel.
struct FakeInput {
    std::array<std::uint64_t, 4> devices{};
    struct Pad {
        bool connected = false;
        std::uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    std::array<Pad, 4> pads{};
    int polls = 0;
    std::vector<std::pair<int, bool>> rumble;
};
FakeInput g_input;

runtime::InputCallbacks fake_input_callbacks() {
    return runtime::InputCallbacks{
        .poll_input = [] { ++g_input.polls; },
        .get_input =
            [](int channel, std::uint16_t* buttons, float* x, float* y) {
                // at() throws on a channel outside 0 to 3, and -1 becomes a huge index that throws
                // too. The outputs are filled even for an unconnected pad, so the return value
                // alone tells whether they count.
                const FakeInput::Pad& pad = g_input.pads.at(static_cast<std::size_t>(channel));
                *buttons = pad.buttons;
                *x = pad.x;
                *y = pad.y;
                return pad.connected;
            },
        .set_rumble = [](int channel, bool on) { g_input.rumble.emplace_back(channel, on); },
        .get_connected_device_info = [](int channel) { return g_input.devices.at(static_cast<std::size_t>(channel)); },
    };
}

class Controllers : public ::testing::Test {
protected:
    Controllers() {
        g_input = FakeInput{};
        guestos::reset_controllers();
        guestos::reset_external_messages();
        guestos::set_input_callbacks(fake_input_callbacks());
        // 16 bytes cover four status records of 4 bytes, and 24 bytes cover four pad records of 6.
        runtime::fill_guest(rdram(), kStatus, 0xAB, 16);
        runtime::fill_guest(rdram(), kPads, 0xCD, 24);
    }
    ~Controllers() override {
        guestos::reset_controllers();
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The error is the last byte of a record, so channel 2's is at kStatus + 11.
    std::uint8_t status_errno(int channel) { return runtime::mem_u8(rdram(), kStatus + 4 * channel + 3); }

    test_support::GuestMachine machine_;
};

TEST_F(Controllers, InitReportsEachChannelsDeviceAndAccessory) {
    g_input.devices = {device(kStandard, 0), kNoDevice, device(kStandard, kRumblePak), device(7, kControllerPak)};
    std::uint8_t present = 0;
    EXPECT_EQ(guestos::init_controllers(rdram(), kSiQueue, present, kStatus), 0);
    // Bit n stands for channel n, so channels 0, 2 and 3 give 0b1101; kind 7 on channel 3 still
    // counts as present.
    EXPECT_EQ(present, 0b1101);
    struct Expected {
        std::uint16_t type;
        std::uint8_t status;
        std::uint8_t error;
    };
    // An absent channel gets error 8 and nothing else, so its type and status still show the 0xAB
    // filler. Kind 7 reports type 0, and either accessory gives status 1.
    const Expected expected[] = {{0x0005, 0, 0}, {0xABAB, 0xAB, 8}, {0x0005, 1, 0}, {0x0000, 1, 0}};
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        std::uint32_t record = kStatus + 4 * static_cast<std::uint32_t>(channel);
        EXPECT_EQ(runtime::mem_u16(rdram(), record), expected[channel].type);
        EXPECT_EQ(runtime::mem_u8(rdram(), record + 2), expected[channel].status);
        EXPECT_EQ(runtime::mem_u8(rdram(), record + 3), expected[channel].error);
    }
}

TEST_F(Controllers, WithoutDeviceInformationEveryChannelIsAbsent) {
    guestos::set_input_callbacks(runtime::InputCallbacks{});
    // Starting from 0xFF proves that the call clears the mask.
    std::uint8_t present = 0xFF;
    guestos::init_controllers(rdram(), kSiQueue, present, kStatus);
    EXPECT_EQ(present, 0);
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(status_errno(channel), 8) << channel;
}

TEST_F(Controllers, QueryBeforeInitFillsNothing) {
    // All four channels have a device, so it is the missing init_controllers call that leaves the
    // filler in place.
    g_input.devices.fill(device(kStandard, 0));
    guestos::get_controller_status(rdram(), kStatus);
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(status_errno(channel), 0xAB) << channel;
}

TEST_F(Controllers, StartCallsPostTheSerialInterfaceEventAndReadPollsFirst) {
    event_test::make_guest_queue(rdram(), kSiQueue, 8);
    // Both start calls post this registered message, hence the two copies of 0x51 expected below.
    guestos::set_event_message(guestos::kEventSi, kSiQueue, 0x51);
    EXPECT_EQ(guestos::start_controller_query(kSiQueue), 0);
    EXPECT_EQ(g_input.polls, 0);
    EXPECT_EQ(guestos::start_controller_read(kSiQueue), 0);
    EXPECT_EQ(g_input.polls, 1);
    EXPECT_EQ(event_test::take_delivered_messages(rdram(), kSiQueue), (std::vector<std::uint32_t>{0x51, 0x51}));
}

TEST_F(Controllers, StickPositionsMapOntoTheOctagonalGate) {
    struct Case {
        float x;
        float y;
        int stick_x;
        int stick_y;
    };
    // Full deflection along one axis gives 82 and half gives 41, but a full diagonal gives 69 on
    // each axis, because the gate's corners lie closer in than a square's.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0},    {1.0f, 0.0f, 82, 0},  {-1.0f, 0.0f, -82, 0},    {0.0f, 1.0f, 0, 82},
        {0.0f, -1.0f, 0, -82}, {1.0f, 1.0f, 69, 69}, {-1.0f, -1.0f, -69, -69}, {0.5f, 0.0f, 41, 0},
        {2.0f, 0.0f, 82, 0},  // beyond full deflection is clamped to the gate
    };
    for (const Case& c : cases) {
        guestos::StickPosition stick = guestos::map_stick_to_gate(c.x, c.y);
        EXPECT_EQ(stick.x, c.stick_x) << c.x << "," << c.y;
        EXPECT_EQ(stick.y, c.stick_y) << c.x << "," << c.y;
    }
}

TEST_F(Controllers, PadsWithoutErrorReachGuestMemoryAndOthersKeepTheirRecord) {
    g_input.devices.fill(device(kStandard, 0));
    std::uint8_t present = 0;
    guestos::init_controllers(rdram(), kSiQueue, present, kStatus);
    g_input.pads[0] = {true, 0x8000, 1.0f, 0.0f};
    // Channel 1 has a device but its read fails, so 0x1234 must not leak into guest memory.
    g_input.pads[1] = {false, 0x1234, 0.0f, 0.0f};
    g_input.pads[2] = {true, 0x0010, 0.0f, -1.0f};
    guestos::copy_controller_pads_to_guest(rdram(), kPads);

    // A record holds the buttons in bytes 0 and 1, stick x in 2, stick y in 3 and the error in 4.
    // Pad 2 starts at 2 * 6 = 12, which puts its y at 15.
    EXPECT_EQ(runtime::mem_u16(rdram(), kPads), 0x8000);
    EXPECT_EQ(runtime::mem_s8(rdram(), kPads + 2), 82);
    EXPECT_EQ(runtime::mem_s8(rdram(), kPads + 3), 0);
    EXPECT_EQ(runtime::mem_u8(rdram(), kPads + 4), 0);
    EXPECT_EQ(runtime::mem_u16(rdram(), kPads + 6), 0xCDCD) << "a pad with an error keeps its previous record";
    EXPECT_EQ(runtime::mem_u8(rdram(), kPads + 10), 0xCD);
    EXPECT_EQ(runtime::mem_u16(rdram(), kPads + 12), 0x0010);
    EXPECT_EQ(runtime::mem_s8(rdram(), kPads + 15), -82);
}

TEST_F(Controllers, MotorInitReportsWhatIsInTheSlot) {
    struct Case {
        const char* name;
        std::uint64_t device;
        std::int32_t channel;
        std::int32_t result;
        std::int32_t status;
    };
    // The last two cases offer a rumble pak on every real channel, so their result 4 comes from
    // the channel number alone.
    const Case cases[] = {
        {"rumble pak", device(kStandard, kRumblePak), 1, 0, 8},
        {"empty slot", device(kStandard, 0), 1, 1, 0},
        {"controller pak", device(kStandard, kControllerPak), 1, 11, 0},
        {"no controller", kNoDevice, 1, 4, 0},
        {"another device", device(3, kRumblePak), 1, 4, 0},
        {"channel out of range", device(kStandard, kRumblePak), 4, 4, 0},
        {"negative channel", device(kStandard, kRumblePak), -1, 4, 0},
    };
    for (const Case& c : cases) {
        g_input.devices.fill(c.device);
        // Refilling the pak before each case shows that init_motor writes these fields itself, on
        // failure too: queue, channel and bank are stored even for channel -1.
        runtime::fill_guest(rdram(), kPak, 0x11, 0x68);
        EXPECT_EQ(guestos::init_motor(rdram(), kSiQueue, kPak, c.channel), c.result) << c.name;
        EXPECT_EQ(runtime::mem_s32(rdram(), kPak + guestos::kPfsStatus), c.status) << c.name;
        EXPECT_EQ(runtime::mem_u32(rdram(), kPak + guestos::kPfsQueue), kSiQueue) << c.name;
        EXPECT_EQ(runtime::mem_s32(rdram(), kPak + guestos::kPfsChannel), c.channel) << c.name;
        EXPECT_EQ(runtime::mem_u8(rdram(), kPak + guestos::kPfsActiveBank), 0xFF) << c.name;
    }
}

TEST_F(Controllers, RumbleReachesThePortOnlyAfterASuccessfulInit) {
    // A controller pak makes init_motor fail, after which set_motor_state answers 5 and the port
    // hears nothing.
    g_input.devices.fill(device(kStandard, kControllerPak));
    guestos::init_motor(rdram(), kSiQueue, kPak, 2);
    EXPECT_EQ(guestos::set_motor_state(rdram(), kPak, 1), 5);
    EXPECT_TRUE(g_input.rumble.empty());

    g_input.devices.fill(device(kStandard, kRumblePak));
    guestos::init_motor(rdram(), kSiQueue, kPak, 2);
    // Here the whole word counts: 0x100 has a zero low byte and still turns the motor on, whereas
    // set_rumble_native takes the same value as off.
    EXPECT_EQ(guestos::set_motor_state(rdram(), kPak, 0x100), 0);
    EXPECT_EQ(guestos::stop_motor(rdram(), kPak), 0);
    EXPECT_EQ(guestos::set_rumble_native(3, 0x101), 0);
    EXPECT_EQ(guestos::set_rumble_native(3, 0x100), 0) << "only the low byte switches the motor";
    EXPECT_EQ(g_input.rumble, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}, {3, true}, {3, false}}));

    g_input.devices.fill(device(kStandard, 0));
    EXPECT_EQ(guestos::set_rumble_native(0, 1), 1);
}

}  // namespace
