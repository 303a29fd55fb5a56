// Profile evaluation. A binding is active when its device button is down, its hat shares a
// bit with the binding's direction, or its axis reaches the threshold in the binding's
// direction; bindings that point outside the device's state are never active. Each stick half
// is rescaled so that the dead zone reads as centre and full deflection stays full, then the
// profile's sensitivity is applied.
#include "port/input/profile_mapping.h"

#include <algorithm>
#include <cmath>

namespace velkor::input {

namespace {

constexpr float kHighestDeadzone = 0.9f;

template <typename T>
bool inside(std::int32_t index, const std::vector<T>& values) {
    return index >= 0 && static_cast<std::size_t>(index) < values.size();
}

bool binding_active(const InputBinding& binding, const DeviceState& state) {
    auto at = [&](const auto& values) { return values[static_cast<std::size_t>(binding.index)]; };
    switch (binding.kind) {
        case BindingKind::button:
            return inside(binding.index, state.buttons) && at(state.buttons) != 0;
        case BindingKind::hat:
            return inside(binding.index, state.hats) && (at(state.hats) & binding.hat_mask) != 0;
        case BindingKind::axis:
            return inside(binding.index, state.axes) &&
                   binding.threshold <= normalize_axis(at(state.axes)) * static_cast<float>(binding.axis_sign);
    }
    return false;
}

float clamp_unit(float value) { return std::clamp(value, -1.0f, 1.0f); }

}  // namespace

float normalize_axis(std::int16_t value) {
    float normalized = static_cast<float>(value) / 32767.0f;
    return std::max(normalized, -1.0f);
}

float stick_axis_value(const InputProfile& profile, const StickAxis& half, const DeviceState& state) {
    if (!half.set || !inside(half.axis, state.axes)) return 0.0f;
    float a = normalize_axis(state.axes[static_cast<std::size_t>(half.axis)]);
    if (half.invert) a = -a;
    float deadzone = profile.deadzone;
    if (!std::isfinite(a) || !std::isfinite(deadzone) || deadzone < 0.0f || deadzone > kHighestDeadzone) return 0.0f;
    float magnitude = std::fabs(a);
    if (magnitude <= deadzone) return 0.0f;
    float scaled = std::min(1.0f, (magnitude - deadzone) / (1.0f - deadzone));
    return std::copysign(scaled, a);
}

MappedState map_profile_state(const InputProfile& profile, const DeviceState& state) {
    MappedState mapped;
    if (!profile.enabled) return mapped;
    for (int id = 0; id < kN64ButtonCount; ++id) {
        const auto& bindings = profile.bindings[static_cast<std::size_t>(id)];
        if (std::any_of(bindings.begin(), bindings.end(),
                        [&](const InputBinding& b) { return binding_active(b, state); })) {
            mapped.buttons |= N64ButtonTable[static_cast<std::size_t>(id)].mask;
        }
    }
    mapped.x = clamp_unit(stick_axis_value(profile, profile.stick_x, state) * profile.sensitivity);
    mapped.y = clamp_unit(stick_axis_value(profile, profile.stick_y, state) * profile.sensitivity);
    return mapped;
}

}  // namespace velkor::input
