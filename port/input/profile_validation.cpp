// The check of a profile against a device: its ranges, and every stick half and binding
// against the device's own button, axis and hat counts, so that a profile made for one pad
// never reads past the state of another. The first fault is the answer.
#include "port/input/profile_validation.h"

#include <cmath>

namespace velkor::input {

namespace {

// With a count of 0 no index is inside, so a device without hats refuses every hat binding.
bool inside(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

std::optional<std::string> check_binding(const std::string& prefix, const InputBinding& binding, std::int32_t buttons,
                                         std::int32_t axes, std::int32_t hats) {
    std::string index = std::to_string(binding.index);
    switch (binding.kind) {
        case BindingKind::button:
            if (!inside(binding.index, buttons)) return prefix + ": button " + index + " outside device range";
            break;
        case BindingKind::hat:
            if (!inside(binding.index, hats)) return prefix + ": hat " + index + " outside device range";
            // Exactly one direction is allowed; a combined mask such as up and right together is
            // refused.
            if (binding.hat_mask != kHatUp && binding.hat_mask != kHatRight && binding.hat_mask != kHatDown &&
                binding.hat_mask != kHatLeft) {
                return prefix + ": invalid hat direction";
            }
            break;
        case BindingKind::axis:
            if (!inside(binding.index, axes)) return prefix + ": axis " + index + " outside device range";
            // The mapping multiplies the axis value by this sign, so any other number would scale
            // the reading or cancel it.
            if (binding.axis_sign != 1 && binding.axis_sign != -1) return prefix + ": invalid axis direction";
            // A threshold of 0 would make an axis at rest count as pressed. The negated test also
            // refuses NaN, for which both comparisons are false.
            if (!(binding.threshold > 0.0f && binding.threshold <= 1.0f)) return prefix + ": threshold out of range";
            break;
    }
    return std::nullopt;
}

}  // namespace

// Cheap range checks come first, then sticks, then bindings in button id order. The enabled flag
// is not consulted, so a disabled profile must fit as well.
std::optional<std::string> validate_profile(const InputProfile& profile, std::int32_t buttons, std::int32_t axes,
                                            std::int32_t hats) {
    if (!std::isfinite(profile.sensitivity) || profile.sensitivity < 0.1f || profile.sensitivity > 2.0f) {
        return "sensitivity out of range";
    }
    // stick_axis_value divides by 1 - deadzone, so the limit of 0.9 keeps that divisor at about
    // 0.1 or more.
    if (!std::isfinite(profile.deadzone) || profile.deadzone < 0.0f || profile.deadzone > 0.9f) {
        return "deadzone out of range";
    }
    for (const StickAxis* half : {&profile.stick_x, &profile.stick_y}) {
        // The axis number of an unset half is ignored, whatever it holds.
        if (half->set && !inside(half->axis, axes)) {
            return "stick axis " + std::to_string(half->axis) + " outside device range";
        }
    }
    if (profile.stick_x.set && profile.stick_y.set && profile.stick_x.axis == profile.stick_y.axis) {
        return "stick x and y use the same axis";
    }
    for (int id = 0; id < kN64ButtonCount; ++id) {
        // The button's name leads the message: a C-Up binding to axis 6 on a six-axis pad gives
        // "C-Up: axis 6 outside device range".
        std::string prefix(n64_button_name(id));
        for (const InputBinding& binding : profile.bindings[static_cast<std::size_t>(id)]) {
            if (auto fault = check_binding(prefix, binding, buttons, axes, hats)) return fault;
        }
    }
    return std::nullopt;
}

}  // namespace velkor::input
