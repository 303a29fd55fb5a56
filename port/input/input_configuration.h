#pragma once
// What the controller configuration file carries: the controller profiles, each binding
// device buttons, hats and axes to the fourteen N64 buttons and the stick, the keyboard's port,
// the global dead zone and the devices pinned to a port.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "port/input/n64_buttons.h"

namespace velkor::input {

// The seven controller types a profile may name; an empty type means none is set.
extern const std::array<std::string_view, 7> kControllerTypes;
bool is_controller_type(std::string_view word);

enum class BindingKind : std::uint8_t { button = 0, hat = 1, axis = 2 };

// SDL's hat bits; a hat binding presses its button while the hat shares a bit with its mask.
inline constexpr std::uint8_t kHatUp = 1;
inline constexpr std::uint8_t kHatRight = 2;
inline constexpr std::uint8_t kHatDown = 4;
inline constexpr std::uint8_t kHatLeft = 8;

// One source that presses one N64 button.
struct InputBinding {
    BindingKind kind = BindingKind::button;
    std::int32_t index = 0;      // device button, hat or axis number
    std::uint8_t hat_mask = 0;   // kind hat: one of the kHat bits
    std::int32_t axis_sign = 1;  // kind axis: +1 or -1
    float threshold = 0.5f;      // kind axis: in (0, 1]

    bool operator==(const InputBinding&) const = default;
};

// One half of the stick, read from a device axis.
struct StickAxis {
    bool set = false;
    std::int32_t axis = 0;
    bool invert = false;

    bool operator==(const StickAxis&) const = default;
};

inline constexpr float kDefaultDeadzone = 0.15f;

// The mapping for one kind of device.
struct InputProfile {
    std::string id;
    std::string display_name;  // UTF-8 bytes, empty when not set
    std::string controller_type;
    bool enabled = true;
    // True: applies to devices opened as game controllers (standard layout); false: to raw
    // joysticks with `guid`.
    bool gamecontroller = false;
    std::string guid;  // empty or 32 lowercase hex digits
    StickAxis stick_x;
    StickAxis stick_y;
    float deadzone = kDefaultDeadzone;
    float sensitivity = 1.0f;
    std::array<std::vector<InputBinding>, kN64ButtonCount> bindings;  // by button id; alternatives

    bool operator==(const InputProfile&) const = default;
};

inline constexpr std::int32_t kNoKeyboardPort = -1;

struct InputConfiguration {
    std::int32_t version = 1;
    std::int32_t keyboard_port = 0;  // 0..3, or kNoKeyboardPort
    float deadzone = kDefaultDeadzone;
    std::map<std::string, std::int32_t> assignments;  // GUID -> port 0..3
    std::vector<InputProfile> profiles;

    bool operator==(const InputConfiguration&) const = default;
};

struct InputParseResult {
    InputConfiguration configuration;
    std::vector<std::string> errors;  // empty: the parse succeeded

    bool ok() const { return errors.empty(); }
};

// 32 characters, each a decimal digit or a lowercase a to f.
bool is_guid_text(std::string_view text);

}  // namespace velkor::input
