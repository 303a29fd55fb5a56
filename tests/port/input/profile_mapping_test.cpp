// Raw device state through a profile: buttons, hats and axis thresholds, and each stick half
// through the dead zone and the sensitivity, against numbers worked out by hand.
#include "port/input/profile_mapping.h"

#include <gtest/gtest.h>

#include "port/input/builtin_profiles.h"

namespace {

using namespace velkor::input;

// A device at rest with 13 buttons, 2 axes and 1 hat. The vectors' sizes matter as well as their
// values, because a binding past the end of one counts as not pressed.
DeviceState pad_state() {
    DeviceState state;
    state.buttons.assign(13, 0);
    state.axes.assign(2, 0);
    state.hats.assign(1, 0);
    return state;
}

// The 16-bit range has one more step below zero than above, yet both ends must give exactly 1 in
// size and rest must give exactly 0. Stretching the whole range evenly would miss the last: 32768
// / 65535 * 2 - 1 is about 0.000015.
TEST(NormalizeAxis, FullRangeMapsOntoMinusOneToOne) {
    EXPECT_EQ(normalize_axis(-32768), -1.0f);
    EXPECT_EQ(normalize_axis(32767), 1.0f);
    EXPECT_EQ(normalize_axis(0), 0.0f);
    EXPECT_FLOAT_EQ(normalize_axis(16384), 16384.0f / 32767.0f);
}

TEST(MapProfileState, ButtonsAndHatsPressTheirN64Buttons) {
    InputProfile profile = default_device_profile(false);
    DeviceState state = pad_state();
    state.buttons[2] = 1;               // A
    state.buttons[12] = 1;              // Start
    state.hats[0] = kHatUp | kHatLeft;  // a diagonal presses both
    // The four bits together are 0x9A00: A 0x8000, Start 0x1000, D-Up 0x0800 and D-Left 0x0200.
    EXPECT_EQ(map_profile_state(profile, state).buttons, 0x8000 | 0x1000 | 0x0800 | 0x0200);
}

TEST(MapProfileState, AxisBindingsNeedTheirThresholdInTheirDirection) {
    InputProfile profile = builtin_gamecontroller_profile();
    DeviceState state;
    state.buttons.assign(21, 0);
    state.axes.assign(6, 0);
    struct Case {
        std::int16_t trigger;  // axis 5, Z at +0.5
        std::int16_t right_y;  // axis 3, C-Up below -0.5, C-Down above +0.5
        std::uint16_t expected;
    };
    // 16383 / 32767 is about 0.499985 and 16384 / 32767 about 0.500015, so one raw step decides
    // whether Z is pressed. The rows for axis 3 push it both ways, since C-Up and C-Down share
    // that axis and must never show together.
    const Case cases[] = {
        {16383, 0, 0},       // 0.49998: just short
        {16384, 0, 0x2000},  // 0.50002
        {32767, -16384, 0x2000 | 0x0008},
        {0, 16384, 0x0004},
        {0, -32768, 0x0008},
    };
    for (const Case& c : cases) {
        state.axes[5] = c.trigger;
        state.axes[3] = c.right_y;
        EXPECT_EQ(map_profile_state(profile, state).buttons, c.expected) << c.trigger << " " << c.right_y;
    }
}

TEST(MapProfileState, StickThroughDeadzoneAndSensitivity) {
    // The raw values are what the device reports, and x and y what the game should get. Worked
    // through for "sensitivity scales": 24576 / 32767 is 0.75, less 0.2 is 0.55, over 0.8 is
    // 0.6875, times 0.5 is about 0.344. With sensitivity 2 the same input reaches 1.375 and comes
    // out as 1. The first row's 4915 / 32767 is 0.149998, just inside the dead zone of 0.15.
    struct Case {
        const char* name;
        float deadzone;
        float sensitivity;
        std::int16_t raw_x;
        std::int16_t raw_y;
        float x;
        float y;
    };
    // x = sign * min(1, (|v/32767| - dz) / (1 - dz)) * sensitivity; y is inverted.
    const Case cases[] = {
        {"inside the dead zone", 0.15f, 1.0f, 4915, -4915, 0.0f, 0.0f},
        {"half way", 0.15f, 1.0f, 16384, 16384, (16384.0f / 32767 - 0.15f) / 0.85f,
         -(16384.0f / 32767 - 0.15f) / 0.85f},
        {"full deflection", 0.15f, 1.0f, 32767, -32768, 1.0f, 1.0f},
        {"no dead zone", 0.0f, 1.0f, -16384, 0, -16384.0f / 32767, 0.0f},
        {"sensitivity scales", 0.2f, 0.5f, 24576, 0, (24576.0f / 32767 - 0.2f) / 0.8f * 0.5f, 0.0f},
        {"sensitivity clamps", 0.2f, 2.0f, 24576, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        InputProfile profile = default_device_profile(false);
        profile.deadzone = c.deadzone;
        profile.sensitivity = c.sensitivity;
        DeviceState state = pad_state();
        state.axes = {c.raw_x, c.raw_y};
        MappedState mapped = map_profile_state(profile, state);
        // The expected values are computed in a different order of float operations, so they are
        // compared within a tolerance and not for equality.
        EXPECT_NEAR(mapped.x, c.x, 1e-6f) << c.name;
        EXPECT_NEAR(mapped.y, c.y, 1e-6f) << c.name;
    }
}

TEST(MapProfileState, BindingsOutsideTheStateAndDisabledProfilesGiveNothing) {
    InputProfile profile = default_device_profile(false);
    DeviceState small;
    small.buttons.assign(2, 1);   // only buttons 0 and 1 exist; A is button 2
    small.axes.assign(1, 32767);  // stick y (axis 1) is missing
    MappedState mapped = map_profile_state(profile, small);
    EXPECT_EQ(mapped.buttons, 0x4000 | 0x0002);  // B (1) and C-Left (0)
    EXPECT_EQ(mapped.y, 0.0f);

    // A's list now holds button 2, past the two that exist, and button -1. Neither may be used as
    // an index into the state, so A stays up.
    profile.bindings[kButtonA].push_back({BindingKind::button, -1, 0, 1, 0.5f});
    EXPECT_EQ(map_profile_state(profile, small).buttons & 0x8000, 0);

    // Buttons 0 and 1 are still pressed and axis 0 is still at its end, so the zeros below come
    // from the flag alone.
    profile.enabled = false;
    mapped = map_profile_state(profile, small);
    EXPECT_EQ(mapped.buttons, 0);
    EXPECT_EQ(mapped.x, 0.0f);
}

}  // namespace
