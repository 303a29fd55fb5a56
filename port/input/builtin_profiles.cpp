// The profiles built into the input system: the game-controller layout that every pad SDL
// knows as a game controller gets unless a profile names it, and the raw-joystick layouts of
// the two N64-style USB pads the game ships profiles for. Each layout is a table of bindings.
#include "port/input/builtin_profiles.h"

#include <algorithm>
#include <cctype>

#include "port/input/device_summary.h"

namespace velkor::input {

namespace {

struct BindingRow {
    N64ButtonId button;
    InputBinding binding;
};

constexpr InputBinding button(std::int32_t index) { return {BindingKind::button, index, 0, 1, 0.5f}; }
constexpr InputBinding axis(std::int32_t index, std::int32_t sign) { return {BindingKind::axis, index, 0, sign, 0.5f}; }
constexpr InputBinding hat(std::int32_t index, std::uint8_t mask) { return {BindingKind::hat, index, mask, 1, 0.5f}; }

// SDL's game-controller numbering: buttons A 0, X 2, Start 6, shoulders 9 and 10, d-pad 11 to
// 14; axes right stick 2 (x) and 3 (y), right trigger 5.
const BindingRow kGameControllerLayout[] = {
    {kButtonA, button(0)},       {kButtonB, button(2)},        {kButtonStart, button(6)}, {kButtonZ, axis(5, +1)},
    {kButtonL, button(9)},       {kButtonR, button(10)},       {kButtonDUp, button(11)},  {kButtonDDown, button(12)},
    {kButtonDLeft, button(13)},  {kButtonDRight, button(14)},  {kButtonCUp, axis(3, -1)}, {kButtonCDown, axis(3, +1)},
    {kButtonCLeft, axis(2, -1)}, {kButtonCRight, axis(2, +1)},
};

struct DevicePadRow {
    N64ButtonId button;
    std::int32_t wired;
    std::int32_t wireless;
};

const DevicePadRow kDevicePadButtons[] = {
    {kButtonA, 2, 2},      {kButtonB, 1, 1},    {kButtonZ, 6, 6},     {kButtonL, 4, 4},     {kButtonR, 5, 5},
    {kButtonStart, 12, 9}, {kButtonCUp, 9, 11}, {kButtonCDown, 3, 3}, {kButtonCLeft, 0, 0}, {kButtonCRight, 8, 10},
};

const BindingRow kDevicePadHat[] = {
    {kButtonDUp, hat(0, kHatUp)},
    {kButtonDDown, hat(0, kHatDown)},
    {kButtonDLeft, hat(0, kHatLeft)},
    {kButtonDRight, hat(0, kHatRight)},
};

void add(InputProfile& profile, N64ButtonId id, const InputBinding& binding) {
    profile.bindings[static_cast<std::size_t>(id)].push_back(binding);
}

// Stick x on axis 0, stick y on axis 1 inverted (devices report down as positive).
void set_left_stick(InputProfile& profile) {
    profile.stick_x = {true, 0, false};
    profile.stick_y = {true, 1, true};
}

}  // namespace

InputProfile builtin_gamecontroller_profile() {
    InputProfile profile;
    profile.id = "builtin-gamecontroller";
    profile.gamecontroller = true;
    set_left_stick(profile);
    for (const BindingRow& row : kGameControllerLayout) add(profile, row.button, row.binding);
    return profile;
}

InputProfile xbox_one_profile(const std::string& guid) {
    InputProfile profile = builtin_gamecontroller_profile();
    profile.id = "xbox-one-" + guid;
    profile.guid = guid;
    return profile;
}

InputProfile default_device_profile(bool wireless) {
    InputProfile profile;
    profile.id = wireless ? "saffun-wireless" : "kiwitata-wired";
    profile.guid = wireless ? "03003d486f0e00001311000000000000" : "0300550d632500007505000000000000";
    profile.deadzone = kDefaultDeadzone;
    set_left_stick(profile);
    for (const BindingRow& row : kDevicePadHat) add(profile, row.button, row.binding);
    for (const DevicePadRow& row : kDevicePadButtons)
        add(profile, row.button, button(wireless ? row.wireless : row.wired));
    return profile;
}

bool is_xbox_device(const DeviceSummary& device) {
    if (!device.gamecontroller) return false;
    std::string name = device.name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("xbox") != std::string::npos || name.find("xinput") != std::string::npos;
}

const InputProfile* find_raw_profile(const std::vector<InputProfile>& profiles, const DeviceSummary& device) {
    for (const InputProfile& profile : profiles) {
        if (!profile.gamecontroller && profile.guid == device.guid) return &profile;
    }
    return nullptr;
}

}  // namespace velkor::input
