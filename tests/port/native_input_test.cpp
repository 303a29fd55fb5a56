/*
 * Checks what a controller read returns as the overlay, the input system and a play
 * instrumentation each have their say. Most tests build a layer over a fake source and read it
 * through the shared fixture, whose samples start with values that a released pad never has. The
 * last test goes through the global functions instead, which depend on a seam installed for the
 * whole process. Both that seam and the instrumentation are global state, so each test that
 * installs one takes it out again.
 */
#include "port/native_input.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/port/installed_instrumentation.h"
#include "tests/port/native_input_reads.h"

namespace velkor {
namespace {

using ::test_support::FakeControllerSource;
using ::test_support::InstalledInstrumentation;

using Sample = ::test_support::ControllerSample;
using ::test_support::expect_released;

using NativeInputLayer = ::test_support::NativeInputReads;

TEST_F(NativeInputLayer, PassesThePortStateThrough) {
    NativeInput layer = layer_with(true);
    Sample sample = read(layer, 0);
    EXPECT_TRUE(sample.result);
    EXPECT_EQ(sample.buttons, 0x0010);
    EXPECT_EQ(sample.x, 0.5f);
    EXPECT_EQ(sample.y, -0.5f);
}

// Being held or busy changes what a port reports, not whether it is connected: port 0 still
// returns true with everything released, while ports 1 and 2, which have no controller in the
// fake, still return false.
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
    // A hold must not make a port look connected when there is no input system behind it.
    for (bool holds : {false, true}) {
        overlay_holds = holds;
        Sample sample = read(layer, 0);
        EXPECT_FALSE(sample.result);
        expect_released(sample);
    }
}

TEST_F(NativeInputLayer, PortsOutsideTheFourAreNotConnected) {
    NativeInput layer = layer_with(true);
    // -1 and 4 lie just outside the valid ports 0 to 3.
    for (int port : {-1, 4, 1000}) {
        Sample sample = read(layer, port);
        EXPECT_FALSE(sample.result) << port;
        expect_released(sample);
    }
}

// An instrumentation that gives port 1 a controller, adds a button to what it is shown and
// remembers which ports it was shown.
class RecordingInstrumentation final : public ControllerInstrumentation {
public:
    bool gives_controller(int port) const override { return port == 1; }
    void controller_read(int port, std::uint16_t& buttons, float&, float&) override {
        shown.push_back(port);
        // Adds its bit and keeps the others, so a test can tell what the layer had put there
        // before: 0x0010 becomes 0x0110, and a released pad becomes 0x0100.
        buttons = static_cast<std::uint16_t>(buttons | 0x0100);
    }
    std::vector<int> shown;
};

// The play instrumentation sees every read outside the overlay's hold, busy or not, and only
// those; the port it gives a controller reads as connected, held or not, while it is installed.
TEST_F(NativeInputLayer, TheInstrumentationSeesEachReadOutsideTheHold) {
    RecordingInstrumentation instrumentation;
    NativeInput layer = layer_with(true);
    {
        // The inner scope ends the installation before the last checks, while the instrumentation
        // object itself lives on to be asked what it saw.
        InstalledInstrumentation installed({&instrumentation, nullptr});

        EXPECT_EQ(read(layer, 0).buttons, 0x0110);
        const Sample given = read(layer, 1);
        EXPECT_TRUE(given.result);
        EXPECT_EQ(given.buttons, 0x0100);
        // Neither the system nor the instrumentation has a controller here, and such a read is not
        // shown: there is no 2 in the list below.
        EXPECT_FALSE(read(layer, 2).result);
        EXPECT_TRUE(layer.port_connected(1));

        system.is_busy = true;
        EXPECT_EQ(read(layer, 0).buttons, 0x0100) << "released by the busy system, then shown";
        system.is_busy = false;
        overlay_holds = true;
        // Under the hold port 1 stays connected, but the 0x0100 is missing because the
        // instrumentation is not asked to change the read.
        const Sample held = read(layer, 1);
        EXPECT_TRUE(held.result);
        expect_released(held);
        EXPECT_TRUE(layer.port_connected(1));
    }

    // Port 0, port 1, and port 0 again while busy.
    EXPECT_EQ(instrumentation.shown, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(layer.port_connected(1)) << "without the instrumentation, port 1 has no controller";
}

// The product's read prints nothing: what a play run records comes from its instrumentation.
TEST(NativeGetInput, ReadsNothingUntilTheSeamIsInstalled) {
    // Relies on no seam being installed when the test starts. The read then returns false but
    // still clears the buttons.
    std::uint16_t buttons = 0xFFFF;
    float x = 9.0f;
    float y = 9.0f;
    EXPECT_FALSE(native_get_input(0, &buttons, &x, &y));
    EXPECT_EQ(buttons, 0);

    FakeControllerSource system;
    install_native_input_seam({nullptr, [&]() -> ControllerSource* { return &system; }});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(native_get_input(0, &buttons, &x, &y));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(buttons, 0x0010);
    EXPECT_TRUE(native_port_connected(0));
    EXPECT_FALSE(native_port_connected(1));
    // The installed function refers to the local system, so the seam has to be emptied before that
    // goes out of scope.
    install_native_input_seam({});
}

}  // namespace
}  // namespace velkor
