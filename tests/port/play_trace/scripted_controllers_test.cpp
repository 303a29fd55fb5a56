// What the play trace adds to each controller read, through the native-input layer as the runtime
// reads it: scripted presses joining their port, the ports a script names, and the samples.
#include "port/play_trace/scripted_controllers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "port/native_input.h"
#include "tests/port/installed_instrumentation.h"
#include "tests/port/native_input_reads.h"

namespace velkor {
namespace {

using ::test_support::FakeControllerSource;
using ::test_support::InstalledInstrumentation;

using Sample = ::test_support::ControllerSample;
using ::test_support::expect_released;

class ScriptedControllerReads : public ::test_support::NativeInputReads {
protected:
    ScriptedInputStates scripted;
    std::uint64_t now = 1000;
    std::vector<std::string> records;
    ScriptedControllers controllers{scripted, [this] { return now; },
                                    [this](const std::string& record) { records.push_back(record); }};
    InstalledInstrumentation installed{{&controllers, nullptr}};
};

TEST_F(ScriptedControllerReads, PortsOutsideTheFourRecordNothing) {
    NativeInput layer = layer_with(true);
    for (int port : {-1, 4, 1000}) EXPECT_FALSE(read(layer, port).result) << port;
    EXPECT_TRUE(records.empty());
}

TEST_F(ScriptedControllerReads, AScriptedPressJoinsPortZeroUntilItExpires) {
    NativeInput layer = layer_with(true);
    scripted[0].buttons = 0x8000;
    scripted[0].x = -1.0f;
    scripted[0].y = 0.25f;
    scripted[0].expiry_ms = 1500;

    Sample pressed = read(layer, 0);
    EXPECT_EQ(pressed.buttons, 0x8010);
    EXPECT_EQ(pressed.x, -1.0f);
    EXPECT_EQ(pressed.y, 0.25f);

    system.connected_port = 1;
    EXPECT_EQ(read(layer, 1).buttons, 0x0010);  // other ports never see it

    system.connected_port = 0;
    now = 1500;
    EXPECT_EQ(read(layer, 0).buttons, 0x0010);
}

// Port 1's press is its own: it joins port 1 only, with its own stick and expiry, and ports 2
// and 3 have no scripted press at all.
TEST_F(ScriptedControllerReads, PortOnesScriptedPressJoinsPortOneOnly) {
    NativeInput layer = layer_with(true);
    scripted[0].buttons = 0x8000;
    scripted[0].x = -1.0f;
    scripted[0].expiry_ms = 1200;
    scripted[1].buttons = 0x0020;
    scripted[1].x = 0.75f;
    scripted[1].y = 1.0f;
    scripted[1].expiry_ms = 1500;

    system.connected_port = 1;
    const Sample one = read(layer, 1);
    EXPECT_EQ(one.buttons, 0x0030);
    EXPECT_EQ(one.x, 0.75f);
    EXPECT_EQ(one.y, 1.0f);
    for (int port : {2, 3}) {
        system.connected_port = port;
        const Sample other = read(layer, port);
        EXPECT_EQ(other.buttons, 0x0010) << "port " << port;
        EXPECT_EQ(other.x, 0.5f) << "port " << port;
    }

    now = 1300;  // port 0's press is over, port 1's is not
    system.connected_port = 0;
    EXPECT_EQ(read(layer, 0).buttons, 0x0010);
    system.connected_port = 1;
    EXPECT_EQ(read(layer, 1).buttons, 0x0030);
    now = 1500;
    EXPECT_EQ(read(layer, 1).buttons, 0x0010);
}

// Which ports have a controller, for the two questions the runtime asks (the device information
// and the state read): a port the input system serves, and a port 0 or 1 the scripted-input file
// has named; ports 2 and 3 have no scripted controller, and nothing is connected without an input
// system. A held or busy input system keeps the same ports connected.
TEST_F(ScriptedControllerReads, WhichPortsHaveAControllerForWhichInputs) {
    struct Case {
        const char* name;
        bool has_system;
        int device_port;  // -1: the input system serves no port
        bool port_zero_named;
        bool port_one_named;
        bool holds_or_busy;
        std::array<bool, 4> connected;
    };
    const Case cases[] = {
        {"one device on port 0", true, 0, false, false, false, {true, false, false, false}},
        {"port 1 named by the script", true, 0, false, true, false, {true, true, false, false}},
        {"port 1 named, the overlay holds the input", true, 0, false, true, true, {true, true, false, false}},
        {"a real controller on port 1 and port 1 named", true, 1, false, true, false, {false, true, false, false}},
        {"a real controller on port 1 only", true, 1, false, false, false, {false, true, false, false}},
        {"both named, no device", true, -1, true, true, false, {true, true, false, false}},
        {"a device on port 2, port 1 named", true, 2, false, true, false, {false, true, true, false}},
        {"named, no input system yet", false, 0, true, true, false, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted[0].named = c.port_zero_named;
        scripted[1].named = c.port_one_named;
        FakeControllerSource own;
        own.connected_port = c.device_port;
        NativeInputSeam seam;
        seam.overlay_holds_input = [&c] { return c.holds_or_busy; };
        seam.input_system = [&]() -> ControllerSource* { return c.has_system ? &own : nullptr; };
        NativeInput layer(seam);
        for (int port = 0; port < 4; ++port) {
            std::uint16_t buttons = 0;
            float x = 0.0f;
            float y = 0.0f;
            EXPECT_EQ(layer.get_input(port, buttons, x, y), c.connected[port]) << "state read, port " << port;
            EXPECT_EQ(layer.port_connected(port), c.connected[port]) << "device information, port " << port;
        }
        own.is_busy = true;
        seam.overlay_holds_input = nullptr;
        NativeInput busy(seam);
        for (int port = 0; port < 4; ++port) {
            std::uint16_t buttons = 0;
            float x = 0.0f;
            float y = 0.0f;
            EXPECT_EQ(busy.get_input(port, buttons, x, y), c.connected[port]) << "busy, port " << port;
        }
    }
}

// On a named port with no device the script's press is the whole state: released buttons and a
// centred stick between presses, the press while it lasts; a real controller on the port keeps
// its own state with the press on top.
TEST_F(ScriptedControllerReads, ANamedPortWithoutADeviceReadsTheScriptsPressAlone) {
    system.connected_port = 0;
    scripted[1].named = true;
    NativeInput layer = layer_with(true);
    const Sample idle = read(layer, 1);
    EXPECT_TRUE(idle.result);
    expect_released(idle);

    scripted[1].buttons = 0x0020;
    scripted[1].x = 0.75f;
    scripted[1].expiry_ms = 1500;
    const Sample pressed = read(layer, 1);
    EXPECT_EQ(pressed.buttons, 0x0020);
    EXPECT_EQ(pressed.x, 0.75f);

    system.connected_port = 1;
    EXPECT_EQ(read(layer, 1).buttons, 0x0030) << "the device's A with the script's L";
    now = 1500;
    system.connected_port = 0;
    expect_released(read(layer, 1));
    EXPECT_EQ(records, (std::vector<std::string>{
                           "NATIVE_INPUT_SAMPLE: port=1 poll=1 buttons=0 x=0.00 y=0.00\n",
                           "NATIVE_INPUT_SAMPLE: port=1 poll=2 buttons=32 x=0.75 y=0.00\n",
                           "NATIVE_INPUT_SAMPLE: port=1 poll=3 buttons=48 x=0.75 y=0.00\n",
                           "NATIVE_INPUT_SAMPLE: port=1 poll=4 buttons=0 x=0.00 y=0.00\n",
                       }));
}

TEST_F(ScriptedControllerReads, SamplesAreRecordedOnChangeAndEvery600thPoll) {
    NativeInput layer = layer_with(true);
    read(layer, 0);  // poll 1: first sample
    read(layer, 0);  // poll 2: unchanged
    system.pressed = 0x0020;
    read(layer, 0);  // poll 3: changed
    for (int poll = 4; poll <= 600; ++poll) read(layer, 0);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "NATIVE_INPUT_SAMPLE: port=0 poll=1 buttons=16 x=0.50 y=-0.50\n",
                           "NATIVE_INPUT_SAMPLE: port=0 poll=3 buttons=32 x=0.50 y=-0.50\n",
                           "NATIVE_INPUT_SAMPLE: port=0 poll=600 buttons=32 x=0.50 y=-0.50\n",
                       }));
}

}  // namespace
}  // namespace velkor
