// The input system's devices, on SDL virtual pads whose events come from SDL's own queue:
// hot-plugging, profile choice, ports and their memory, mapping, focus and the record limits.
#include "port/input/device_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "port/input/builtin_profiles.h"
#include "tests/port/input/input_devices_fixture.h"

namespace {

using namespace velkor::input;
using test_support::InputDevicesTest;
using test_support::VirtualPad;
using test_support::VirtualPadShape;

// A raw joystick shaped like the wired N64 pad: 13 buttons, 2 axes, 1 hat.
VirtualPadShape n64_pad(std::uint16_t product = 0x0505) {
    // SDL then offers the pad as a plain joystick, so it needs a profile for its GUID before it
    // can be used.
    VirtualPadShape shape;
    shape.gamecontroller = false;
    shape.buttons = 13;
    shape.axes = 2;
    shape.hats = 1;
    shape.vendor = 0x0d55;
    // The product number becomes part of the GUID, so pads with different numbers count as
    // different kinds of device.
    shape.product = product;
    shape.name = "N64 Pad";
    return shape;
}

VirtualPadShape game_pad(std::uint16_t product) {
    // Everything not set here keeps the defaults of VirtualPadShape, which give a game controller
    // with 21 buttons, 6 axes and no hats, as the first test below checks.
    VirtualPadShape shape;
    shape.product = product;
    shape.name = "Pad " + std::to_string(product);
    return shape;
}

// The wired pad's layout for a pad's own GUID.
InputConfiguration with_raw_profile(const std::string& guid) {
    InputConfiguration configuration;
    // The argument false selects the raw layout, which the tests see under the id kiwitata-wired.
    // Its GUID has to be replaced, because a profile is matched to a pad by GUID.
    InputProfile profile = default_device_profile(false);
    profile.guid = guid;
    configuration.profiles.push_back(profile);
    return configuration;
}

bool logged(const std::vector<std::string>& log, const std::string& line) {
    // The whole line has to match, not a part of it.
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(InputDevicesTest, PadsArePluggedInAndOutThroughSdlEvents) {
    auto pad = std::make_unique<VirtualPad>(game_pad(1));
    // The instance and the GUID are copied now because the removal record is checked after the pad
    // object is gone.
    std::int64_t instance = pad->instance_id();
    std::string guid = pad->guid();
    pump();
    DeviceSummary device = device_of(*pad);
    EXPECT_TRUE(device.gamecontroller);
    EXPECT_EQ(device.name, "Pad 1");
    EXPECT_EQ(device.guid, guid);
    EXPECT_EQ(device.serial, "");
    EXPECT_EQ((std::vector<int>{device.buttons, device.axes, device.hats}), (std::vector<int>{21, 6, 0}));
    EXPECT_EQ(device.status, DeviceStatus::mapped);
    EXPECT_EQ(device.port, 0);
    EXPECT_EQ(device.profile_id, "builtin-gamecontroller");
    std::string description = "instance " + std::to_string(instance) + " 'Pad 1' guid " + guid +
                              " [gamecontroller] buttons 21 axes 6 hats 0 status mapped port 0 profile "
                              "builtin-gamecontroller";
    EXPECT_TRUE(logged(log_, "[input] added " + description)) << ::testing::PrintToString(log_);

    // Destroying the virtual pad only makes SDL report the removal; the manager learns of it in
    // the next pump.
    pad.reset();
    pump();
    EXPECT_EQ(system_->manager().snapshot().size(), 0u);
    // The removal record repeats the description from the time the pad was mapped, including its
    // port and profile.
    EXPECT_TRUE(logged(log_, "[input] removed " + description)) << ::testing::PrintToString(log_);
}

TEST_F(InputDevicesTest, ARawProfileForAGameControllersGuidOpensItRaw) {
    VirtualPadShape shape = game_pad(2);
    // The counts are those of the wired pad, so that the raw layout fits the device and is not
    // rejected.
    shape.buttons = 13;
    shape.axes = 2;
    shape.hats = 1;
    VirtualPad pad(shape);
    // The GUID is known only once the pad exists, so the system is made again with a configuration
    // that names it.
    make_system(with_raw_profile(pad.guid()));
    pump();
    DeviceSummary device = device_of(pad);
    // SDL could open this pad as a game controller, but a raw profile for its GUID takes
    // precedence over the built-in layout.
    EXPECT_FALSE(device.gamecontroller);
    EXPECT_EQ((std::vector<int>{device.buttons, device.axes, device.hats}), (std::vector<int>{13, 2, 1}));
    EXPECT_EQ(device.status, DeviceStatus::mapped);
    EXPECT_EQ(device.profile_id, "kiwitata-wired");
}

TEST_F(InputDevicesTest, RawPadsWithoutAFittingProfileGetNoPort) {
    VirtualPad unknown(n64_pad(0x0001));
    VirtualPadShape small = n64_pad(0x0002);
    // The raw layout puts A on button 2, while a pad with two buttons has only 0 and 1. The
    // profile matches by GUID and then fails this check.
    small.buttons = 2;
    VirtualPad too_small(small);
    InputConfiguration configuration = with_raw_profile(too_small.guid());
    make_system(configuration);
    pump();

    DeviceSummary pending = device_of(unknown);
    // No profile names this GUID, and a raw joystick has no built-in fallback, so the pad waits
    // without a port.
    EXPECT_EQ(pending.status, DeviceStatus::pending_profile);
    EXPECT_EQ(pending.port, -1);
    EXPECT_EQ(pending.profile_id, "");

    DeviceSummary invalid = device_of(too_small);
    // The rejected profile's id still appears in the description, next to the reason.
    EXPECT_EQ(invalid.status, DeviceStatus::profile_invalid);
    EXPECT_EQ(invalid.port, -1);
    EXPECT_EQ(invalid.error, "A: button 2 outside device range");
    EXPECT_NE(describe_device(invalid).find(" status profile-invalid profile kiwitata-wired (A: button 2 outside "
                                            "device range)"),
              std::string::npos)
        << describe_device(invalid);
    for (int port = 1; port < 4; ++port) EXPECT_FALSE(read(port).connected) << port;
}

TEST_F(InputDevicesTest, AnUnpluggedPadKeepsItsPortForItsReturn) {
    auto p = std::make_unique<VirtualPad>(game_pad(0x10));
    // Pumping after each plug fixes the order of arrival: P gets port 0 and Q port 1.
    pump();
    VirtualPad q(game_pad(0x11));
    pump();
    EXPECT_EQ(device_of(*p).port, 0);
    EXPECT_EQ(device_of(q).port, 1);
    p.reset();
    pump();
    VirtualPad r(game_pad(0x12));
    pump();
    EXPECT_EQ(device_of(r).port, 2) << "port 0 stays reserved for P";
    // This is a new device with a new instance, recognised as P by the same GUID.
    VirtualPad p_again(game_pad(0x10));
    pump();
    EXPECT_EQ(device_of(p_again).port, 0);
}

TEST_F(InputDevicesTest, PadsOfOneKindWithoutSerialShareOneKey) {
    // Neither pad has a serial and both have the same product, so nothing lasting tells them
    // apart. The first stores port 0 under the shared key and the second overwrites it with 1.
    auto first = std::make_unique<VirtualPad>(game_pad(0x20));
    pump();
    auto second = std::make_unique<VirtualPad>(game_pad(0x20));
    pump();
    EXPECT_EQ(device_of(*first).port, 0);
    EXPECT_EQ(device_of(*second).port, 1);
    first.reset();
    second.reset();
    pump();
    VirtualPad again(game_pad(0x20));
    pump();
    EXPECT_EQ(device_of(again).port, 1) << "the shared key points to the port the second took";
}

TEST_F(InputDevicesTest, AFifthPadWaitsForAFreePort) {
    std::vector<std::unique_ptr<VirtualPad>> pads;
    // Five products, 0x30 to 0x34, for four ports: the first four take ports 0 to 3 in order.
    for (std::uint16_t product = 0x30; product < 0x35; ++product) {
        pads.push_back(std::make_unique<VirtualPad>(game_pad(product)));
        pump();
    }
    DeviceSummary fifth = device_of(*pads[4]);
    EXPECT_EQ(fifth.status, DeviceStatus::no_free_port);
    EXPECT_EQ(fifth.port, -1);
    // The waiting pad gets port 1 in the very pump that handles the removal, without being plugged
    // in again. A port remembered for an absent pad therefore does not hold back one that is
    // waiting.
    pads[1].reset();
    pump();
    fifth = device_of(*pads[4]);
    EXPECT_EQ(fifth.status, DeviceStatus::mapped);
    EXPECT_EQ(fifth.port, 1);
}

TEST_F(InputDevicesTest, AnAssignedPadTakesItsPortEvenAlone) {
    VirtualPad pad(game_pad(0x40));
    InputConfiguration configuration;
    // Without this entry a single pad would get port 0.
    configuration.assignments[pad.guid()] = 2;
    make_system(configuration);
    pump();
    EXPECT_EQ(device_of(pad).port, 2);
    EXPECT_TRUE(read(2).connected);
    EXPECT_FALSE(read(1).connected);
}

TEST_F(InputDevicesTest, GameControllerButtonsTriggerAndRightStickPressN64Buttons) {
    VirtualPad pad(game_pad(0x50));
    pump();
    // Each step changes the pad and leaves the rest as it was, so the steps build on one another
    // and must run in this order.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::uint16_t buttons;
    };
    // The expected values are whole N64 button words: A is 0x8000, Start 0x1000 and d-pad up
    // 0x0800, so any extra bit fails a step. A raw trigger axis runs from -32768 to 32767, so a
    // value of 0 is a half-pressed trigger and not a released one.
    const Step steps[] = {
        {"A, Start and d-pad up",
         [&] {
             pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
             pad.set_button(SDL_CONTROLLER_BUTTON_START, true);
             pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
         },
         0x8000 | 0x1000 | 0x0800},
        {"released",
         [&] {
             pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
             pad.set_button(SDL_CONTROLLER_BUTTON_START, false);
             pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
         },
         0},
        {"the right trigger is Z", [&] { pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); }, 0x2000},
        {"half a trigger falls short of its threshold", [&] { pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); }, 0},
        {"the right stick up is C-Up", [&] { pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768); }, 0x0008},
        {"shoulders are L and R",
         [&] {
             // The stick is centred first; otherwise the C-Up bit of the previous step would still
             // be set.
             pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
             pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
             pad.set_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
         },
         0x0020 | 0x0010},
    };
    for (const Step& step : steps) {
        step.act();
        pump();
        EXPECT_EQ(read(0).buttons, step.buttons) << step.name;
    }
}

TEST_F(InputDevicesTest, RawPadHatsAndButtonsFollowTheirProfile) {
    VirtualPad pad(n64_pad());
    make_system(with_raw_profile(pad.guid()));
    pump();
    // SDL_HAT_RIGHTUP combines two directions in one hat value and has to press both d-pad bits,
    // 0x0800 for up and 0x0100 for right.
    pad.set_hat(0, SDL_HAT_RIGHTUP);
    pad.set_button(2, true);  // A on the wired pad
    pump();
    EXPECT_EQ(read(0).buttons, 0x0800 | 0x0100 | 0x8000);
}

TEST_F(InputDevicesTest, StickValuesGoThroughDeadzoneAndSensitivity) {
    VirtualPad pad(game_pad(0x60));
    InputConfiguration configuration;
    // Set before make_system, since the layout takes its dead zone from the configuration the
    // system is made with.
    configuration.deadzone = 0.25f;  // the built-in layout starts from the global dead zone
    make_system(configuration);
    pump();
    struct Case {
        std::int16_t raw_x;
        std::int16_t raw_y;
        float x;
        float y;
    };
    // What lies beyond the dead zone is stretched to the full range. 16384 / 32767 is about 0.5,
    // less 0.25 leaves 0.25, and divided by 0.75 that gives about 0.333.
    const Case cases[] = {
        {16384, -32768, (16384.0f / 32767 - 0.25f) / 0.75f, 1.0f},  // y is inverted
        {-32768, 32767, -1.0f, -1.0f},
        {8000, -8000, 0.0f, 0.0f},  // 0.244: inside the dead zone
    };
    for (const Case& c : cases) {
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, c.raw_x);
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, c.raw_y);
        pump();
        Read state = read(0);
        EXPECT_NEAR(state.x, c.x, 1e-6f) << c.raw_x;
        EXPECT_NEAR(state.y, c.y, 1e-6f) << c.raw_y;
    }
    EXPECT_EQ(read(0).x, 0.0f);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    // Dividing -32768 by 32767 would give slightly less than -1, so this comparison is exact,
    // where those in the loop allow a tolerance.
    EXPECT_EQ(read(0).x, -1.0f) << "-32768 is exactly -1";
}

TEST_F(InputDevicesTest, WithoutFocusEveryPortReadsIdleUntilFocusReturns) {
    VirtualPad pad(game_pad(0x70));
    pump();
    pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump();
    EXPECT_EQ(read(0).buttons, 0x8000);

    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    pump();
    Read idle = read(0);
    // Losing focus clears the input but does not unplug the controller from the game's point of
    // view.
    EXPECT_TRUE(idle.connected);
    EXPECT_EQ(idle.buttons, 0);
    EXPECT_EQ(idle.x, 0.0f);
    pad.set_button(SDL_CONTROLLER_BUTTON_X, true);  // B, pressed while away
    pump();
    EXPECT_EQ(read(0).buttons, 0) << "input while unfocused changes nothing";

    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    Read back = read(0);
    // The state is read afresh from the pad when focus returns. A was held throughout and sends no
    // new event, and X went down while away, yet both count.
    EXPECT_EQ(back.buttons, 0x8000 | 0x4000);
    EXPECT_EQ(back.x, 1.0f);
    EXPECT_TRUE(logged(log_, "[input] focus lost: controller state cleared"));
    EXPECT_TRUE(logged(log_, "[input] focus gained: controller state resynchronised"));
}

TEST_F(InputDevicesTest, OrdinaryRecordsStopAfter64) {
    for (int plug = 0; plug < 40; ++plug) {
        // The pad is destroyed at the end of each pass, so its removal is handled by the next
        // pass's pump, and the last one by the pump after the loop.
        VirtualPad pad(game_pad(0x80));
        pump();
    }
    pump();
    // 64 ordinary records and the one notice that the limit was reached.
    ASSERT_EQ(log_.size(), 65u);  // 40 added and 40 removed records would be 80
    // Records alternate between added and removed, so the 64th is the removal of the 32nd pad.
    // rfind with position 0 tests whether the line starts with the text.
    EXPECT_EQ(log_[63].rfind("[input] removed ", 0), 0u) << log_[63];
    EXPECT_EQ(log_[64], "[input] diagnostic line limit reached");
}

TEST_F(InputDevicesTest, RawStateRecordsHaveTheirOwnLimitOf200) {
    VirtualPad pad(game_pad(0x90));
    // The second argument turns on the records of raw port state.
    make_system({}, true);
    pump();
    // Each pass changes the state twice, so 130 passes make 260 changes, well past the limit of
    // 200.
    for (int press = 0; press < 130; ++press) {
        pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
        pump();
        pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
        pump();
    }
    std::vector<std::string> raw;
    // Only state records start with this text; the notice about their limit does not, so it is not
    // counted among the 200.
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(raw),
                 [](const std::string& line) { return line.rfind("[input] port ", 0) == 0; });
    ASSERT_EQ(raw.size(), 200u);
    EXPECT_EQ(raw[0], "[input] port 0 state buttons=0x8000 x=0.00 y=0.00");
    EXPECT_EQ(raw[1], "[input] port 0 state buttons=0x0000 x=0.00 y=0.00");
    EXPECT_TRUE(logged(log_, "[input] raw state logging limit reached"));
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "[input] diagnostic line limit reached"), 0)
        << "raw records do not count against the 64";
}

}  // namespace
