// The input system's reconfiguration: applying an edited configuration (checked, saved, then
// every device reopened under it) and the controller setup that F8 runs from the host loop.
#include "port/input/input_system.h"

#include <gtest/gtest.h>

#include "port/host_event_loop.h"
#include "port/input/builtin_profiles.h"
#include "port/input/input_config_writer.h"
#include "tests/port/input/input_devices_fixture.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using namespace velkor::input;
using test_support::InputDevicesTest;
using test_support::VirtualPad;

// Binary mode keeps the line endings, so the comparison with the writer's text is exact. A file
// that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class InputSystemTest : public InputDevicesTest {
protected:
    // Directs saving into the scratch folder. The base constructor has already built the system by
    // now, so the variable serves what happens later in the test.
    InputSystemTest() { environment_.set("VELKOR_INPUT_CONFIG", config_path().string()); }
    std::filesystem::path config_path() const { return scratch_ / "input.cfg"; }

    // A game-controller profile for one pad: A on its shoulder button.
    static InputConfiguration remapped(const std::string& guid) {
        InputConfiguration configuration;
        InputProfile profile = xbox_one_profile(guid);
        profile.id = "remapped";
        // Replaces the whole list for A, so the shoulder button is its one source. The other
        // bindings of the base profile stay.
        profile.bindings[kButtonA] = {{BindingKind::button, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 1, 0.5f}};
        configuration.profiles.push_back(profile);
        configuration.keyboard_port = 3;
        return configuration;
    }

    test_support::ScratchFolder scratch_;
    test_support::ScopedEnvironment environment_;
};

TEST_F(InputSystemTest, AnAppliedConfigurationIsSavedAndEveryDeviceFollowsIt) {
    VirtualPad pad({});
    // The pad must be opened under the old configuration first; otherwise the test would not show
    // that an open device changes over.
    pump();
    InputConfiguration next = remapped(pad.guid());
    std::string error;
    ASSERT_TRUE(system_->apply_configuration(next, error)) << error;
    EXPECT_FALSE(system_->busy());
    EXPECT_EQ(read_file(config_path()), write_input_config(next));
    EXPECT_EQ(system_->configuration(), next);
    EXPECT_EQ(system_->manager().keyboard_port(), 3);
    DeviceSummary device = device_of(pad);
    EXPECT_EQ(device.profile_id, "remapped");
    pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pump();
    // One press sets two bits: 0x8000 for A through the new binding and 0x0020 for L, which the
    // base profile already had on the same button.
    EXPECT_EQ(read(0).buttons, 0x8000 | 0x0020);
}

TEST_F(InputSystemTest, AConfigurationThatFailsIsNotApplied) {
    VirtualPad pad({});
    pump();
    std::filesystem::create_directory(config_path());  // the save will fail
    InputConfiguration unsaved = remapped(pad.guid());
    InputConfiguration too_many_buttons = remapped(pad.guid());
    // Index 21 lies within the 0 to 255 of the file format, so the reader lets it pass and the
    // device's own check has to refuse it.
    too_many_buttons.profiles[0].bindings[kButtonB] = {{BindingKind::button, 21, 0, 1, 0.5f}};
    InputConfiguration unbound = remapped(pad.guid());
    unbound.profiles[0].bindings = {};
    // Both stick halves must go as well, because a profile with one half set counts as usable even
    // without bindings.
    unbound.profiles[0].stick_x.set = unbound.profiles[0].stick_y.set = false;
    struct Row {
        const char* name;
        InputConfiguration configuration;
        const char* error;
    };
    const Row rows[] = {
        {"the reader's first fault", unbound, "profile 'remapped' has no bindings"},
        {"a device's check", too_many_buttons, "B: button 21 outside device range"},
        {"the saver's fault", unsaved, "Profile destination must be a regular file."},
    };
    // All rows share one system. That works because a refused configuration leaves it as it was,
    // which is checked after each row.
    for (const Row& row : rows) {
        std::string error;
        EXPECT_FALSE(system_->apply_configuration(row.configuration, error)) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(system_->configuration(), InputConfiguration{}) << row.name;
        EXPECT_EQ(device_of(pad).profile_id, "builtin-gamecontroller") << row.name;
    }
}

TEST_F(InputSystemTest, F8RunsTheControllerSetupWhileTheSystemIsBusy) {
    VirtualPad pad({});
    pump();
    // A is held down before the setup starts, so reading 0 during the dialog shows that the state
    // was cleared and not merely idle.
    pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    bool busy_during_dialog = false;
    // Starts with all bits set, so a dialog that never ran cannot pass for cleared buttons.
    std::uint16_t buttons_during_dialog = 0xFFFF;
    system_->set_controller_setup_dialog([&](SDL_Window*) -> std::optional<InputConfiguration> {
        busy_during_dialog = system_->busy();
        buttons_during_dialog = read(0).buttons;
        return remapped(pad.guid());
    });
    SDL_Event f8{};
    f8.type = SDL_KEYDOWN;
    f8.key.keysym.scancode = SDL_SCANCODE_F8;
    f8.key.keysym.sym = SDLK_F8;
    SDL_PushEvent(&f8);
    // Uses the host loop in place of pump(), so the way from the key press to the dialog is tested
    // too.
    velkor::run_host_events();
    EXPECT_TRUE(busy_during_dialog);
    EXPECT_EQ(buttons_during_dialog, 0) << "the pads were cleared before the dialog";
    EXPECT_FALSE(system_->busy());
    // The configuration returned by the dialog went through the normal applying step, so the open
    // pad changed its profile as well.
    EXPECT_EQ(system_->configuration(), remapped(pad.guid()));
    EXPECT_EQ(device_of(pad).profile_id, "remapped");
}

TEST_F(InputSystemTest, WithoutANewConfigurationTheSetupChangesNothing) {
    VirtualPad pad({});
    pump();
    // No dialog has been set, so the call must return with the system no longer busy and the pad
    // still on its old profile.
    system_->run_controller_setup(nullptr);  // no dialog yet: no new configuration
    EXPECT_FALSE(system_->busy());
    EXPECT_EQ(device_of(pad).profile_id, "builtin-gamecontroller");
    EXPECT_FALSE(std::filesystem::exists(config_path())) << "the setup itself writes nothing";
}

TEST_F(InputSystemTest, AKeyboardPortOutsideTheRangeBecomesPortZero) {
    InputConfiguration configuration;
    // The reader would refuse a 9, but a configuration built in code does not pass through it, so
    // the system has to handle the value itself.
    configuration.keyboard_port = 9;
    make_system(configuration);
    EXPECT_EQ(system_->manager().keyboard_port(), 0);
}

}  // namespace
