// The binding capture. A capture belongs to one device: events of other devices never bind,
// which keeps a second pad on the desk from stealing the assignment. Escape always cancels, even
// late; any other event after the deadline ends the capture without binding, so a press long
// after the prompt is not taken for an answer to it.
#include "port/options/binding_capture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "port/input/n64_buttons.h"
#include "port/options/controllers_page_state.h"

namespace velkor::options {

namespace {

// Targets below kN64ButtonCount index a profile's button bindings, and the two numbers after them
// stand for the stick axes. `target < kStickX` therefore tells buttons from sticks, and -1 means
// that no capture runs.
constexpr std::int32_t kStickX = input::kN64ButtonCount;
constexpr std::int32_t kStickY = input::kN64ButtonCount + 1;

// Hands the clock out by reference so that set_capture_clock can replace it in place;
// `capture_clock()()` first fetches the clock and then calls it.
std::function<std::uint64_t()>& capture_clock() {
    static std::function<std::uint64_t()> clock = [] { return SDL_GetTicks64(); };
    return clock;
}

std::optional<input::InputBinding> axis_binding(std::int32_t axis, std::int32_t value) {
    // The threshold itself still counts as rest: 20000 gives nothing, 20001 binds with sign 1 and
    // -20001 with sign -1. The slight drift of an idle stick thus cannot answer the prompt.
    if (value >= -kCaptureAxisThreshold && value <= kCaptureAxisThreshold) return std::nullopt;
    input::InputBinding binding;
    binding.kind = input::BindingKind::axis;
    binding.index = axis;
    binding.axis_sign = value < 0 ? -1 : 1;
    return binding;
}

input::InputBinding button_binding(std::int32_t index) {
    input::InputBinding binding;
    binding.kind = input::BindingKind::button;
    binding.index = index;
    return binding;
}

std::optional<input::InputBinding> recognise(const SDL_Event& event, const BindingCaptureState& capture) {
    const std::int64_t id = capture.device_instance;
    // SDL also sends plain joystick events for a pad it handles as a game controller, with a
    // numbering of their own. Taking only the controller events keeps the stored index in one
    // numbering and stops one press from being read twice.
    if (capture.device_gamecontroller) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.which == id)
            return button_binding(event.cbutton.button);
        if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.which == id) {
            return axis_binding(event.caxis.axis, event.caxis.value);
        }
        return std::nullopt;
    }
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
            if (event.jbutton.which == id) return button_binding(event.jbutton.button);
            return std::nullopt;
        case SDL_JOYHATMOTION: {
            const Uint8 value = event.jhat.value;
            // A hat value is a bit mask: 1 up, 2 right, 4 down, 8 left. The centre (0) and
            // diagonals such as 3 (up and right) are passed over, so the capture waits for a
            // single direction.
            if (event.jhat.which != id || (value != 1 && value != 2 && value != 4 && value != 8)) return std::nullopt;
            input::InputBinding binding;
            binding.kind = input::BindingKind::hat;
            binding.index = event.jhat.hat;
            binding.hat_mask = value;
            return binding;
        }
        case SDL_JOYAXISMOTION:
            if (event.jaxis.which == id) return axis_binding(event.jaxis.axis, event.jaxis.value);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool same_binding(const input::InputBinding& a, const input::InputBinding& b) {
    return a.kind == b.kind && a.index == b.index && a.hat_mask == b.hat_mask && a.axis_sign == b.axis_sign;
}

void end_with(ControllersPage& page, const char* message) {
    end_capture();
    page.message = message;
}

}  // namespace

ControllersPage& controllers_page() {
    static ControllersPage page;
    return page;
}

// The result points into page.working, so it must not be kept across a change to the list of
// profiles. Null when nothing is selected or the selected guid has no profile.
input::InputProfile* find_working_profile(ControllersPage& page) {
    if (page.selected_guid.empty()) return nullptr;
    for (input::InputProfile& profile : page.working.profiles) {
        if (profile.guid == page.selected_guid) return &profile;
    }
    return nullptr;
}

// The clock must be callable: an empty function would throw at the next start_capture.
void set_capture_clock(std::function<std::uint64_t()> clock) { capture_clock() = std::move(clock); }

bool binding_capture_active() { return controllers_page().capture.active.load(); }

void offer_event_to_binding_capture(const SDL_Event& event) { apply_captured_event(event); }

// Starting while another capture runs overwrites its target, device and deadline. The active flag
// is raised last, once the fields that describe the capture are set.
void start_capture(std::int32_t target, const input::DeviceSummary& device) {
    ControllersPage& page = controllers_page();
    BindingCaptureState& capture = page.capture;
    capture.target = target;
    capture.device_guid = device.guid;
    capture.device_instance = device.instance_id;
    capture.device_gamecontroller = device.gamecontroller;
    // With the clock at 5000 the deadline is 15000: an event handled at 15000 can still bind, one
    // at 15001 ends the capture.
    capture.deadline_ms = capture_clock()() + kCaptureMilliseconds;
    capture.active.store(true);
    if (target == kStickX) {
        page.message = "Move the stick RIGHT.";
    } else if (target == kStickY) {
        page.message = "Move the stick UP.";
    } else {
        page.message = "Press a control for " + std::string(input::n64_button_name(target));
    }
}

// The target of -1 is what makes apply_captured_event ignore events; the flag only answers
// binding_capture_active. The page's message is left alone, so end_with can set its own.
void end_capture() {
    BindingCaptureState& capture = controllers_page().capture;
    capture.target = -1;
    capture.active.exchange(false);
}

void apply_captured_event(const SDL_Event& event) {
    ControllersPage& page = controllers_page();
    BindingCaptureState& capture = page.capture;
    if (capture.target < 0) return;
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        end_with(page, "Assignment cancelled.");
        return;
    }
    if (capture_clock()() > capture.deadline_ms) {
        end_with(page, "No input captured. Previous mapping retained.");
        return;
    }
    input::InputProfile* profile = find_working_profile(page);
    // The selection can change while the capture waits. A binding must not land in another
    // device's profile, so the capture ends here instead.
    if (profile == nullptr || profile->guid != capture.device_guid) {
        end_capture();
        return;
    }
    const std::optional<input::InputBinding> binding = recognise(event, capture);
    profile->enabled = true;
    if (capture.target < kStickX) {
        // An event that gives no binding, such as a key or a button release, leaves the capture
        // waiting.
        if (!binding) return;
        std::vector<input::InputBinding>& list = profile->bindings[static_cast<std::size_t>(capture.target)];
        // A button can hold several bindings, so a new one is appended; a control already in the
        // list is not added twice, but still ends the capture.
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const input::InputBinding& b) { return same_binding(b, *binding); });
        if (!known) list.push_back(*binding);
    } else {
        // A stick target takes nothing but an axis; a button or hat press leaves the capture
        // waiting.
        if (!binding || binding->kind != input::BindingKind::axis) return;
        input::StickAxis& stick = capture.target == kStickX ? profile->stick_x : profile->stick_y;
        // Replaces the old axis instead of adding to it. The last value is true when the axis runs
        // against SDL's usual direction, where right is positive and up is negative: moving right
        // with sign -1 gives true, moving up with sign -1 gives false.
        stick = {true, binding->index, capture.target == kStickX ? binding->axis_sign < 0 : binding->axis_sign > 0};
    }
    end_with(page, "Binding added. Apply and save to use it.");
}

std::string binding_label(const input::InputBinding& binding, bool gamecontroller) {
    switch (binding.kind) {
        case input::BindingKind::button: {
            const char* name =
                gamecontroller
                    ? SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(binding.index))
                    : nullptr;
            // Without an SDL name the number is shown counted from one, so index 0 reads "Button
            // 1".
            return name != nullptr ? std::string(name) : "Button " + std::to_string(binding.index + 1);
        }
        case input::BindingKind::hat:
            switch (binding.hat_mask) {
                case 1:
                    return "D-pad Up";
                case 2:
                    return "D-pad Right";
                case 4:
                    return "D-pad Down";
                default:
                    return "D-pad Left";
            }
        default: {
            const char* name =
                gamecontroller ? SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(binding.index))
                               : nullptr;
            const std::string axis = name != nullptr ? std::string(name) : "Axis " + std::to_string(binding.index + 1);
            // The sign is part of the label because each half of an axis is a binding of its own:
            // axis 0 pushed negative reads "Axis 1 -" when it has no SDL name.
            return axis + (binding.axis_sign < 0 ? " -" : " +");
        }
    }
}

}  // namespace velkor::options
