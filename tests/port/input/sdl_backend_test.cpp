// The SDL backend on its own: opening twice, the raw-GUID list while devices are open, a game
// controller's state without hats, and closing a device stopping its motor.
#include "port/input/sdl_backend.h"

#include <gtest/gtest.h>

#include "tests/port/input/sdl_test_support.h"

namespace {

using namespace velkor::input;
using test_support::RumbleCall;
using test_support::SdlSession;
using test_support::VirtualPad;

TEST(SdlBackend, OpensEachInstanceOnce) {
    // Declared before the pad so that it is destroyed after it: the pad's destructor still calls
    // SDL functions, which must run before SDL_Quit.
    SdlSession sdl;
    VirtualPad pad({});
    SdlBackend backend;
    DeviceInfo info;
    EXPECT_EQ(backend.open_device(pad.device_index(), info), OpenResult::opened);
    EXPECT_EQ(info.instance_id, pad.instance_id());
    DeviceInfo again;
    // A repeated open is not an error, and it still fills in the instance id, so the caller can
    // find the device that is already open.
    EXPECT_EQ(backend.open_device(pad.device_index(), again), OpenResult::already_open);
    EXPECT_EQ(again.instance_id, pad.instance_id());
    EXPECT_EQ(backend.open_device(99, again), OpenResult::failed);
    backend.close_device(pad.instance_id());
}

TEST(SdlBackend, TheRawGuidListChangesOnlyWithoutOpenDevices) {
    SdlSession sdl;
    VirtualPad pad({});
    SdlBackend backend;
    DeviceInfo info;
    ASSERT_EQ(backend.open_device(pad.device_index(), info), OpenResult::opened);
    try {
        backend.set_raw_guids({});
        // Reached only when nothing was thrown. Even an empty list is refused while a device is
        // open, and the same call goes through once it is closed.
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Close backend devices before changing profiles.");
    }
    backend.close_device(pad.instance_id());
    EXPECT_NO_THROW(backend.set_raw_guids({}));
}

TEST(SdlBackend, AGameControllersHatsAreLeftAlone) {
    SdlSession sdl;
    VirtualPad pad({});
    SdlBackend backend;
    DeviceInfo info;
    ASSERT_EQ(backend.open_device(pad.device_index(), info), OpenResult::opened);
    pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
    // SDL hands a virtual button to the joystick's state at its next joystick update, which
    // pumping the events brings about; without it the read would still see B up.
    SDL_PumpEvents();
    DeviceState state;
    // The arrays are sized beforehand with values no resting pad gives: the 7s must be
    // overwritten, so the left trigger reads 0, while the 9 in the hat must survive.
    state.buttons.assign(21, 0);
    state.axes.assign(6, 7);
    state.hats.assign(1, 9);
    EXPECT_TRUE(backend.read_state(pad.instance_id(), state));
    EXPECT_EQ(state.buttons[SDL_CONTROLLER_BUTTON_B], 1);
    EXPECT_EQ(state.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], 0);
    EXPECT_EQ(state.hats[0], 9);
    EXPECT_FALSE(backend.read_state(12345, state));
    backend.close_device(pad.instance_id());
}

TEST(SdlBackend, ClosingADeviceStopsItsMotor) {
    SdlSession sdl;
    VirtualPad pad({});
    SdlBackend backend;
    DeviceInfo info;
    ASSERT_EQ(backend.open_device(pad.device_index(), info), OpenResult::opened);
    SDL_GameControllerRumble(backend.handles(pad.instance_id())->controller, 0xA000, 0xA000, 250);
    backend.close_device(pad.instance_id());
    // The pad keeps its own joystick handle open, so SDL has not yet made its final close here;
    // the {0, 0} comes from the backend's close, well before the 250 ms run out.
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}, {0, 0}}));
    EXPECT_EQ(backend.handles(pad.instance_id()), nullptr);
    backend.close_device(pad.instance_id());  // no longer open: nothing happens
}

}  // namespace
