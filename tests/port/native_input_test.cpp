#include "port/native_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

class FakeInputSystem : public ControllerSource {
public:
    bool busy() const override { return is_busy; }
    bool port_connected(int port) const override { return port == connected_port; }
    bool read_port(int port, std::uint16_t& buttons, float& x, float& y) override {
        if (port != connected_port) return false;
        buttons = pressed;
        x = stick_x;
        y = stick_y;
        return true;
    }

    bool is_busy = false;
    int connected_port = 0;
    std::uint16_t pressed = 0x0010;
    float stick_x = 0.5f;
    float stick_y = -0.5f;
};

struct Sample {
    bool result;
    std::uint16_t buttons;
    float x;
    float y;
};

class NativeInputLayer : public ::testing::Test {
protected:
    NativeInput layer_with(bool has_system) {
        NativeInputSeam seam;
        seam.overlay_holds_input = [this] { return overlay_holds; };
        seam.input_system = [this, has_system]() -> ControllerSource* { return has_system ? &system : nullptr; };
        return NativeInput(
            seam, scripted, [this] { return now; }, [this](const std::string& record) { records.push_back(record); });
    }

    static Sample read(NativeInput& layer, int port) {
        Sample sample{false, 0xFFFF, 9.0f, 9.0f};
        sample.result = layer.get_input(port, sample.buttons, sample.x, sample.y);
        return sample;
    }

    FakeInputSystem system;
    ScriptedInputStates scripted;
    bool overlay_holds = false;
    std::uint64_t now = 1000;
    std::vector<std::string> records;
};

void expect_released(const Sample& sample) {
    EXPECT_EQ(sample.buttons, 0);
    EXPECT_EQ(sample.x, 0.0f);
    EXPECT_EQ(sample.y, 0.0f);
}

TEST_F(NativeInputLayer, PassesThePortStateThrough) {
    NativeInput layer = layer_with(true);
    Sample sample = read(layer, 0);
    EXPECT_TRUE(sample.result);
    EXPECT_EQ(sample.buttons, 0x0010);
    EXPECT_EQ(sample.x, 0.5f);
    EXPECT_EQ(sample.y, -0.5f);
}

TEST_F(NativeInputLayer, HeldOrBusyInputReadsReleasedOnAConnectedPort) {
    NativeInput layer = layer_with(true);
    overlay_holds = true;
    Sample held = read(layer, 0);
    EXPECT_TRUE(held.result);
    expect_released(held);
    EXPECT_FALSE(read(layer, 1).result);

    overlay_holds = false;
    system.is_busy = true;
    Sample busy = read(layer, 0);
    EXPECT_TRUE(busy.result);
    expect_released(busy);
    EXPECT_FALSE(read(layer, 2).result);
}

TEST_F(NativeInputLayer, WithoutAnInputSystemNoPortIsConnected) {
    NativeInput layer = layer_with(false);
    for (bool holds : {false, true}) {
        overlay_holds = holds;
        Sample sample = read(layer, 0);
        EXPECT_FALSE(sample.result);
        expect_released(sample);
    }
}

TEST_F(NativeInputLayer, PortsOutsideTheFourAreNotConnected) {
    NativeInput layer = layer_with(true);
    for (int port : {-1, 4, 1000}) {
        Sample sample = read(layer, port);
        EXPECT_FALSE(sample.result) << port;
        expect_released(sample);
    }
    EXPECT_TRUE(records.empty());
}

TEST_F(NativeInputLayer, AScriptedPressJoinsPortZeroUntilItExpires) {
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
TEST_F(NativeInputLayer, PortOnesScriptedPressJoinsPortOneOnly) {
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

TEST_F(NativeInputLayer, SamplesAreRecordedOnChangeAndEvery600thPoll) {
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

TEST(NativeGetInput, ReadsNothingUntilTheSeamIsInstalled) {
    std::uint16_t buttons = 0xFFFF;
    float x = 9.0f;
    float y = 9.0f;
    EXPECT_FALSE(native_get_input(0, &buttons, &x, &y));
    EXPECT_EQ(buttons, 0);

    FakeInputSystem system;
    install_native_input_seam({nullptr, [&]() -> ControllerSource* { return &system; }});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(native_get_input(0, &buttons, &x, &y));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NATIVE_INPUT_SAMPLE: port=0 poll=1 buttons=16 x=0.50 y=-0.50\n");
    EXPECT_EQ(buttons, 0x0010);
    install_native_input_seam({});
}

}  // namespace
}  // namespace velkor
