// A profile against a device's counts: one table of profiles and the first fault each gives.
#include "port/input/profile_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "port/input/builtin_profiles.h"

namespace {

using namespace velkor::input;

// `change` breaks one or more things in a profile that fits, and `fault` is the message expected
// for it; nullopt means the profile is accepted. std::function is needed because some of the
// lambdas capture the NaN.
struct Row {
    const char* name;
    std::function<void(InputProfile&)> change;
    std::optional<std::string> fault;
};

// The wired N64 pad's profile against a device with 13 buttons, 2 axes and 1 hat.
constexpr std::int32_t kButtons = 13;
// With 2 axes the valid indexes are 0 and 1, so axis 2 in the rows below is the first one outside.
// In the same way button 13 and hat 1 lie one past the end.
constexpr std::int32_t kAxes = 2;
constexpr std::int32_t kHats = 1;

TEST(ValidateProfile, FirstFaultAgainstTheDeviceCounts) {
    // NaN compares false with every bound, so a check of the form "below the minimum or above the
    // maximum" would accept it. The two "not finite" rows guard against that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"the profile fits", [](InputProfile&) {}, std::nullopt},
        {"sensitivity below 0.1", [](InputProfile& p) { p.sensitivity = 0.09f; }, "sensitivity out of range"},
        {"sensitivity not finite", [&](InputProfile& p) { p.sensitivity = nan; }, "sensitivity out of range"},
        {"deadzone above 0.9, sensitivity checked first",
         [](InputProfile& p) {
             p.deadzone = 0.95f;
             p.sensitivity = 3.0f;
         },
         "sensitivity out of range"},
        {"deadzone negative", [](InputProfile& p) { p.deadzone = -0.01f; }, "deadzone out of range"},
        {"deadzone not finite", [&](InputProfile& p) { p.deadzone = nan; }, "deadzone out of range"},
        {"stick x past the axes", [](InputProfile& p) { p.stick_x.axis = 2; }, "stick axis 2 outside device range"},
        {"stick y negative", [](InputProfile& p) { p.stick_y.axis = -1; }, "stick axis -1 outside device range"},
        {"an unset half is not checked",
         [](InputProfile& p) {
             // Axis 9 would be outside the device, so the profile can pass only if the unset half
             // is skipped altogether.
             p.stick_y.set = false;
             p.stick_y.axis = 9;
         },
         std::nullopt},
        {"both halves on one axis", [](InputProfile& p) { p.stick_y.axis = 0; }, "stick x and y use the same axis"},
        {"button past the buttons", [](InputProfile& p) { p.bindings[kButtonStart][0].index = 13; },
         "Start: button 13 outside device range"},
        {"hat past the hats", [](InputProfile& p) { p.bindings[kButtonDUp][0].index = 1; },
         "D-Up: hat 1 outside device range"},
        {"hat with two directions", [](InputProfile& p) { p.bindings[kButtonDDown][0].hat_mask = 3; },
         "D-Down: invalid hat direction"},
        {"axis past the axes",
         [](InputProfile& p) {
             // Replaces Z's whole list, so this binding is the only one of Z's that can be at
             // fault.
             p.bindings[kButtonZ] = {{BindingKind::axis, 2, 0, 1, 0.5f}};
         },
         "Z: axis 2 outside device range"},
        {"axis sign 0",
         [](InputProfile& p) {
             p.bindings[kButtonZ] = {{BindingKind::axis, 1, 0, 0, 0.5f}};
         },
         "Z: invalid axis direction"},
        {"threshold 0",
         [](InputProfile& p) {
             p.bindings[kButtonZ] = {{BindingKind::axis, 1, 0, 1, 0.0f}};
         },
         "Z: threshold out of range"},
        {"buttons in id order: A before C-Right",
         [](InputProfile& p) {
             // Both buttons are now faulty, and the message must name A, the lower id, although
             // C-Right was changed first. A's bad binding comes after its good one, so the whole
             // list has to be checked and not just its first entry.
             p.bindings[kButtonCRight][0].index = 40;
             p.bindings[kButtonA].push_back({BindingKind::button, 20, 0, 1, 0.5f});
         },
         "A: button 20 outside device range"},
    };
    for (const Row& row : rows) {
        // A fresh profile for each row, so one row's damage cannot cause the fault of the next.
        InputProfile profile = default_device_profile(false);
        row.change(profile);
        EXPECT_EQ(validate_profile(profile, kButtons, kAxes, kHats), row.fault) << row.name;
    }
}

TEST(ValidateProfile, TheBuiltInLayoutFitsEveryGameController) {
    // With no hats on the device, a single hat binding in this layout would be refused, so its
    // D-pad cannot rest on one.
    EXPECT_EQ(validate_profile(builtin_gamecontroller_profile(), 21, 6, 0), std::nullopt);
    // Only 12 buttons here, so the highest index this layout may use is 11. The other default
    // layout has Start on button 12 and would not fit.
    EXPECT_EQ(validate_profile(default_device_profile(true), 12, 2, 1), std::nullopt);
}

}  // namespace
