// The binding capture on hand-made SDL events and an injected clock: what binds, what is
// ignored, how a capture ends, and the labels bindings are shown by.
#include "port/options/binding_capture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "port/options/controllers_page_state.h"

namespace {

using namespace velkor::options;
using velkor::input::BindingKind;
using velkor::input::InputBinding;

// The ids need no device behind them, since the events are filled in by hand and passed straight
// to the capture.
constexpr std::int64_t kPad = 7;
constexpr std::int64_t kOtherPad = 8;
const std::string kGuid(32, 'c');

// The capture, its clock and the controllers page are shared by the whole process, so each test
// starts from a fresh page with one profile and no capture running. A test calls start() for a
// target, feeds events to apply_captured_event(), and reads the outcome from the page's message
// and the profile.
class BindingCapture : public testing::Test {
protected:
    void SetUp() override {
        set_capture_clock([this] { return now_; });
        ControllersPage& page = controllers_page();
        page.working = {};
        velkor::input::InputProfile profile;
        profile.guid = kGuid;
        // Starts disabled so that a test can see the capture turn it on.
        profile.enabled = false;
        page.working.profiles = {profile};
        page.selected_guid = kGuid;
        page.message.clear();
        end_capture();
    }
    void TearDown() override {
        end_capture();
        // The clock set above reads now_ through this fixture, so it has to be replaced before the
        // fixture is destroyed.
        set_capture_clock([] { return SDL_GetTicks64(); });
    }

    // The device's game controller flag decides which kind of event counts: raw joystick events
    // without it, SDL's controller events with it.
    void start(std::int32_t target, bool gamecontroller = false) {
        velkor::input::DeviceSummary device;
        device.guid = kGuid;
        device.instance_id = kPad;
        device.gamecontroller = gamecontroller;
        start_capture(target, device);
    }
    static SDL_Event joy_button(std::int64_t pad, int button) {
        SDL_Event e{};
        e.type = SDL_JOYBUTTONDOWN;
        e.jbutton.which = static_cast<SDL_JoystickID>(pad);
        e.jbutton.button = static_cast<Uint8>(button);
        return e;
    }
    static SDL_Event joy_axis(int axis, int value) {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = kPad;
        e.jaxis.axis = static_cast<Uint8>(axis);
        e.jaxis.value = static_cast<Sint16>(value);
        return e;
    }
    static SDL_Event joy_hat(int value) {
        SDL_Event e{};
        e.type = SDL_JOYHATMOTION;
        e.jhat.which = kPad;
        e.jhat.value = static_cast<Uint8>(value);
        return e;
    }
    static SDL_Event pad_axis(int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = kPad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        return e;
    }
    static SDL_Event escape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        return e;
    }
    // Refers into the page's own list, so it shows the capture's changes without being fetched
    // again.
    static velkor::input::InputProfile& profile() { return controllers_page().working.profiles[0]; }

    std::uint64_t now_ = 1000;
};

TEST_F(BindingCapture, TheSameButtonTwiceIsOneBinding) {
    // Both rounds end with the same message, but the second leaves the list at one entry.
    for (int i = 0; i < 2; ++i) {
        start(0);
        EXPECT_TRUE(binding_capture_active());
        EXPECT_EQ(controllers_page().message, "Press a control for A");
        apply_captured_event(joy_button(kPad, 4));
        EXPECT_FALSE(binding_capture_active());
        EXPECT_EQ(controllers_page().message, "Binding added. Apply and save to use it.");
    }
    EXPECT_EQ(profile().bindings[0], (std::vector<InputBinding>{{BindingKind::button, 4, 0, 1, 0.5f}}));
    EXPECT_TRUE(profile().enabled);
}

TEST_F(BindingCapture, AWobbleKeepsCapturingAndAFullLeftSetsStickXInverted) {
    start(14);
    EXPECT_EQ(controllers_page().message, "Move the stick RIGHT.");
    // Short of a full push, so it neither binds nor ends the capture.
    apply_captured_event(joy_axis(0, 15000));
    EXPECT_TRUE(binding_capture_active());
    apply_captured_event(joy_button(kPad, 1));  // a button is no stick
    EXPECT_TRUE(binding_capture_active());
    apply_captured_event(joy_axis(0, -32768));
    EXPECT_FALSE(binding_capture_active());
    // The prompt asks for RIGHT, which SDL reports as positive; a full push to -32768 therefore
    // selects axis 0 and marks it inverted.
    EXPECT_EQ(profile().stick_x, (velkor::input::StickAxis{true, 0, true}));
    start(15);
    apply_captured_event(joy_axis(1, -32768));  // up is negative: not inverted
    EXPECT_EQ(profile().stick_y, (velkor::input::StickAxis{true, 1, false}));
}

TEST_F(BindingCapture, ADiagonalHatIsIgnoredAndThePureDirectionTaken) {
    start(6);
    // SDL gives a hat as bits, up being 1 and right 2, so this value is 3 and names no single
    // direction. The pure up that follows is stored with its bit, 1.
    apply_captured_event(joy_hat(SDL_HAT_RIGHTUP));
    EXPECT_TRUE(binding_capture_active());
    apply_captured_event(joy_hat(SDL_HAT_UP));
    EXPECT_EQ(profile().bindings[6], (std::vector<InputBinding>{{BindingKind::hat, 0, 1, 1, 0.5f}}));
}

TEST_F(BindingCapture, AGameControllersStickBindsItsAxisWithSign) {
    profile().gamecontroller = true;
    start(0, true);
    apply_captured_event(joy_button(kPad, 2));  // raw events do not count for a game controller
    EXPECT_TRUE(binding_capture_active());
    // The same kind of push that sets a stick target becomes an axis binding on a button target
    // such as A, with the sign of the move: -30000 gives -1.
    apply_captured_event(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000));
    const InputBinding bound = profile().bindings[0].at(0);
    EXPECT_EQ(bound, (InputBinding{BindingKind::axis, SDL_CONTROLLER_AXIS_LEFTX, 0, -1, 0.5f}));
    EXPECT_EQ(binding_label(bound, true), "leftx -");
}

// The capture goes on waiting for its own pad, and the profile is enabled although nothing was
// bound.
TEST_F(BindingCapture, AnotherPadIsIgnoredButStillEnablesTheProfile) {
    start(0);
    apply_captured_event(joy_button(kOtherPad, 3));
    EXPECT_TRUE(binding_capture_active());
    EXPECT_TRUE(profile().bindings[0].empty());
    EXPECT_TRUE(profile().enabled);
}

TEST_F(BindingCapture, EscapeCancelsEvenLateAndALateEventBindsNothing) {
    start(0);
    // The clock goes from 1000 to 11001, one past the ten seconds, yet Escape gives the cancel
    // message and not the one for running out of time.
    now_ += 10001;
    apply_captured_event(escape());
    EXPECT_EQ(controllers_page().message, "Assignment cancelled.");
    EXPECT_FALSE(binding_capture_active());
    start(0);
    // A new start counts from its own time: from 11001 the deadline is 21001, and that moment
    // still belongs to the capture. The weak axis move only makes the capture look at the clock.
    now_ += 10000;
    apply_captured_event(joy_axis(0, 15000));  // on the deadline: still capturing
    EXPECT_TRUE(binding_capture_active());
    now_ += 1;
    // At 21002 this button would have bound a moment earlier; now it only brings on the time-out
    // and leaves the mapping alone.
    apply_captured_event(joy_button(kPad, 3));
    EXPECT_EQ(controllers_page().message, "No input captured. Previous mapping retained.");
    EXPECT_TRUE(profile().bindings[0].empty());
}

TEST_F(BindingCapture, WithoutTheDevicesWorkingProfileTheCaptureEndsSilently) {
    start(0);
    // The profile for kGuid stays in the list; only the selection moves, to a GUID that has no
    // profile. The capture then ends without binding, and the prompt's message is left standing.
    controllers_page().selected_guid = std::string(32, 'd');
    apply_captured_event(joy_button(kPad, 3));
    EXPECT_FALSE(binding_capture_active());
    EXPECT_EQ(controllers_page().message, "Press a control for A");
}

TEST(BindingLabels, ShowEachKind) {
    struct Case {
        InputBinding binding;
        bool gamecontroller;
        const char* label;
    };
    // Raw buttons and axes are counted from 1 in the labels, so button 0 is "Button 1" and axis 2
    // is "Axis 3". A game controller's take SDL's names, and a number SDL has no name for, such as
    // 40, falls back to the counted form, "Button 41".
    const Case cases[] = {
        {{BindingKind::button, 0, 0, 1, 0.5f}, false, "Button 1"},
        {{BindingKind::button, SDL_CONTROLLER_BUTTON_A, 0, 1, 0.5f}, true, "a"},
        {{BindingKind::button, 40, 0, 1, 0.5f}, true, "Button 41"},
        {{BindingKind::hat, 0, 1, 1, 0.5f}, false, "D-pad Up"},
        {{BindingKind::hat, 0, 2, 1, 0.5f}, false, "D-pad Right"},
        {{BindingKind::hat, 0, 4, 1, 0.5f}, false, "D-pad Down"},
        {{BindingKind::hat, 0, 3, 1, 0.5f}, false, "D-pad Left"},
        {{BindingKind::axis, 2, 0, 1, 0.5f}, false, "Axis 3 +"},
        {{BindingKind::axis, 2, 0, -1, 0.5f}, false, "Axis 3 -"},
        {{BindingKind::axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 1, 0.5f}, true, "lefttrigger +"},
    };
    for (const Case& c : cases) EXPECT_EQ(binding_label(c.binding, c.gamecontroller), c.label) << c.label;
}

}  // namespace
