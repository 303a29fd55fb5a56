// The controller setup dialog. Each capture starts from what the joystick shows right after the
// player closed the box: pending presses are thrown away and every axis is read as its baseline,
// so a stick already pushed, or the press that answered the box, never counts. After a capture
// the dialog waits for the control to be let go, so that the same press does not answer the next
// box. Nothing is written until "Save" found the profile valid for the device.
#include "port/input/setup_dialog.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "port/input/input_config_file.h"
#include "port/input/n64_buttons.h"
#include "port/input/profile_validation.h"

namespace velkor::input {

namespace {

constexpr const char* kSetupTitle = "Controller setup";
constexpr const char* kMappingTitle = "Velkor Zenvar controller mapping";
// Targets 0 to kN64ButtonCount - 1 are also indexes into InputProfile::bindings. The two sticks
// come last, so target >= kStickXTarget is enough to recognise a stick.
constexpr int kTargets = kN64ButtonCount + 2;
constexpr int kStickXTarget = kN64ButtonCount;
constexpr int kStickYTarget = kN64ButtonCount + 1;
constexpr int kTargetsPerPage = 4;
// The division drops a remainder, so the pages reach every target only while kN64ButtonCount + 2
// is a multiple of kTargetsPerPage.
constexpr int kPages = kTargets / kTargetsPerPage;
// About half of the way from an axis's centre to its end (32767), measured from the baseline and
// not from zero.
constexpr int kAxisChange = 16383;

std::string target_name(int target) {
    if (target == kStickXTarget) return "Stick X";
    if (target == kStickYTarget) return "Stick Y";
    return std::string(n64_button_name(target));
}

std::string binding_text(const InputBinding& binding) {
    switch (binding.kind) {
        case BindingKind::button:
            return "button " + std::to_string(binding.index);
        case BindingKind::hat:
            return "hat " + std::to_string(binding.index) + " mask " + std::to_string(binding.hat_mask);
        default:
            return "axis " + std::to_string(binding.index);
    }
}

std::string stick_text(const StickAxis& stick) {
    if (!stick.set) return "unassigned";
    return "axis " + std::to_string(stick.axis) + (stick.invert ? " inverted" : "");
}

// Only the first binding of a button is shown, though a profile may hold several.
std::string target_value(const InputProfile& profile, int target) {
    if (target == kStickXTarget) return stick_text(profile.stick_x);
    if (target == kStickYTarget) return stick_text(profile.stick_y);
    const std::vector<InputBinding>& bindings = profile.bindings[static_cast<std::size_t>(target)];
    return bindings.empty() ? "unassigned" : binding_text(bindings.front());
}

// The lines appear in the same order as the page's buttons in run_setup_dialog, both computed as
// page * kTargetsPerPage + i. On page 1 the first line and the first button are target 4.
std::string mapping_text(const InputProfile& profile, int page) {
    std::string text =
        "Select an N64 control, then press its physical button.\nStick X: move RIGHT. Stick Y: move UP.\n";
    for (int i = 0; i < kTargetsPerPage; ++i) {
        const int target = page * kTargetsPerPage + i;
        text += target_name(target) + ": " + target_value(profile, target) + "\n";
    }
    return text;
}

// Returns a copy, so edits stay in the dialog until they are saved. A game controller profile with
// the same GUID is passed over, because its numbering is SDL's standard layout and not the raw one
// captured here.
InputProfile starting_profile(const InputConfiguration& configuration, const std::string& guid) {
    for (const InputProfile& profile : configuration.profiles) {
        if (!profile.gamecontroller && profile.guid == guid) return profile;
    }
    InputProfile profile;
    profile.id = "pad-" + guid;
    profile.guid = guid;
    return profile;
}

// Uses the same test as starting_profile and also stops at the first match, so the profile that
// was copied for editing is the one replaced.
void put_profile(InputConfiguration& configuration, const InputProfile& profile) {
    for (InputProfile& existing : configuration.profiles) {
        if (!existing.gamecontroller && existing.guid == profile.guid) {
            existing = profile;
            return;
        }
    }
    configuration.profiles.push_back(profile);
}

// Owns the opened joystick and closes it on every way out of run_setup_dialog; the window and the
// boxes are borrowed. The methods after open_chosen_joystick need it to have returned true.
// Copying is deleted because two copies would close the same handle.
class Dialog {
public:
    Dialog(SDL_Window* window, MessageBoxes& boxes, const SetupDialogTimings& timings)
        : window_(window), boxes_(boxes), timings_(timings) {}
    ~Dialog() {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    bool open_chosen_joystick() {
        const int count = SDL_NumJoysticks();
        if (count <= 0) {
            boxes_.information(window_, kSetupTitle, "Connect a controller, then press F8 again.");
            return false;
        }
        std::vector<std::string> buttons;
        for (int index = 0; index < count; ++index) {
            const char* name = SDL_JoystickNameForIndex(index);
            // The number tells two pads of the same name apart. It is one above the device index,
            // so index 0 is shown as #1.
            buttons.push_back(std::string(name != nullptr ? name : "Controller") + " #" + std::to_string(index + 1));
        }
        buttons.push_back("Cancel");
        const int chosen = boxes_.choice(window_, kSetupTitle, "Choose the physical controller to remap.", buttons);
        // A button's position is the device index, and Cancel follows the last device. With two
        // pads, 0 and 1 are pads and 2 is Cancel; a negative answer means no button was chosen.
        if (chosen < 0 || chosen >= count) return false;
        joystick_ = SDL_JoystickOpen(chosen);
        return joystick_ != nullptr;
    }

    std::string guid() const {
        std::array<char, 33> text{};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text.data(), static_cast<int>(text.size()));
        return text.data();
    }
    bool attached() const { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE; }
    int buttons() const { return SDL_JoystickNumButtons(joystick_); }
    int axes() const { return SDL_JoystickNumAxes(joystick_); }
    int hats() const { return SDL_JoystickNumHats(joystick_); }

    // Captures target `target` into `profile`; false (profile unchanged) when nothing came.
    bool capture(InputProfile& profile, int target) {
        std::string prompt = target == kStickXTarget   ? "Move the stick fully RIGHT."
                             : target == kStickYTarget ? "Move the stick fully UP."
                                                       : "Press the physical control for " + target_name(target);
        boxes_.information(window_, "Assign control", prompt + "\nAfter OK you have 10 seconds. Escape cancels.");
        // Pumping first brings input that is still waiting in the system into SDL's queue, where
        // the flushes can drop it, and updates the axis values read as the baseline. Without it,
        // an old press could arrive after the flush and be captured.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_JOYBUTTONDOWN);
        SDL_FlushEvent(SDL_JOYHATMOTION);
        SDL_FlushEvent(SDL_JOYAXISMOTION);
        // SDL reports a negative axis count on error; the baseline is then empty and the loop
        // below does not run.
        std::vector<Sint16> baseline(static_cast<std::size_t>(std::max(axes(), 0)));
        for (int axis = 0; axis < axes(); ++axis)
            baseline[static_cast<std::size_t>(axis)] = SDL_JoystickGetAxis(joystick_, axis);
        const bool found = wait_for_control(profile, target, baseline);
        if (!found) boxes_.information(window_, "No assignment", "No control captured. Previous assignment retained.");
        // Runs after a failed capture too, since a control may still be held then.
        wait_for_release();
        return found;
    }

private:
    bool wait_for_control(InputProfile& profile, int target, const std::vector<Sint16>& baseline) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        const Uint64 deadline = SDL_GetTicks64() + timings_.capture_ms;
        while (SDL_GetTicks64() < deadline && attached()) {
            SDL_Event event;
            // The short wait lets the loop look at the deadline and at the joystick's connection
            // even when no event arrives.
            if (SDL_WaitEventTimeout(&event, static_cast<int>(timings_.event_wait_ms)) == 0) continue;
            // Escape is tested before the target, so it cancels stick and button captures alike.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return false;
            if (target >= kStickXTarget) {
                if (event.type != SDL_JOYAXISMOTION || event.jaxis.which != id || !moved(event, baseline)) continue;
                StickAxis& stick = target == kStickXTarget ? profile.stick_x : profile.stick_y;
                // Records which way the axis ran for the requested push. SDL axes normally grow to
                // the right and downwards, so a push right at 20000 and a push up at -20000 are
                // both stored as not inverted; the opposite signs set invert.
                stick = {true, event.jaxis.axis,
                         target == kStickXTarget ? event.jaxis.value < 0 : event.jaxis.value > 0};
                return true;
            }
            if (std::optional<InputBinding> binding = binding_of(event, id, baseline)) {
                // The whole list is replaced, so the captured control becomes the only binding of
                // this target.
                profile.bindings[static_cast<std::size_t>(target)] = {*binding};
                return true;
            }
        }
        return false;
    }

    // Compares in int, because the difference of two Sint16 values can reach 65535. With a
    // baseline of 12000, a value must be above 28383 or below -4383 to count. An axis without a
    // baseline is measured from 0.
    static bool moved(const SDL_Event& event, const std::vector<Sint16>& baseline) {
        const auto axis = static_cast<std::size_t>(event.jaxis.axis);
        const int before = axis < baseline.size() ? baseline[axis] : 0;
        return std::abs(static_cast<int>(event.jaxis.value) - before) > kAxisChange;
    }

    // Turns one event into a binding, or into nothing if it comes from another joystick or is not
    // a clear press. Button and hat releases give nothing either, so letting go of a control is
    // never captured.
    static std::optional<InputBinding> binding_of(const SDL_Event& event, SDL_JoystickID id,
                                                  const std::vector<Sint16>& baseline) {
        InputBinding binding;
        switch (event.type) {
            case SDL_JOYBUTTONDOWN:
                if (event.jbutton.which != id) return std::nullopt;
                binding.kind = BindingKind::button;
                binding.index = event.jbutton.button;
                return binding;
            case SDL_JOYHATMOTION: {
                const Uint8 value = event.jhat.value;
                // Only a single direction is accepted: 1 up, 2 right, 4 down, 8 left. A diagonal
                // such as 3 (up and right) and the centred 0 are ignored, and the wait goes on.
                if (event.jhat.which != id || (value != 1 && value != 2 && value != 4 && value != 8))
                    return std::nullopt;
                binding.kind = BindingKind::hat;
                binding.index = event.jhat.hat;
                binding.hat_mask = value;
                return binding;
            }
            case SDL_JOYAXISMOTION:
                if (event.jaxis.which != id || !moved(event, baseline)) return std::nullopt;
                binding.kind = BindingKind::axis;
                binding.index = event.jaxis.axis;
                binding.axis_sign = event.jaxis.value < 0 ? -1 : 1;
                return binding;
            default:
                return std::nullopt;
        }
    }

    // Axes are left out: a trigger or a worn stick may rest away from zero and would look held
    // forever. The next capture takes a new baseline for them anyway.
    bool any_active() const {
        for (int button = 0; button < buttons(); ++button) {
            if (SDL_JoystickGetButton(joystick_, button) != 0) return true;
        }
        for (int hat = 0; hat < hats(); ++hat) {
            if (SDL_JoystickGetHat(joystick_, hat) != SDL_HAT_CENTERED) return true;
        }
        return false;
    }

    // The joystick state changes only when events are pumped, so each turn pumps before it looks
    // again. The deadline keeps a stuck button from holding the dialog.
    void wait_for_release() {
        const Uint64 deadline = SDL_GetTicks64() + timings_.release_wait_ms;
        SDL_PumpEvents();
        while (attached() && any_active() && SDL_GetTicks64() < deadline) {
            SDL_Delay(timings_.event_wait_ms);
            SDL_PumpEvents();
        }
    }

    SDL_Window* window_;
    MessageBoxes& boxes_;
    SetupDialogTimings timings_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

SetupDialogResult run_setup_dialog(const InputConfiguration& configuration, SDL_Window* window, MessageBoxes& boxes,
                                   const std::filesystem::path& config_path, const SetupDialogTimings& timings) {
    // Every return before a successful save gives back this value: the configuration as it came
    // in, with success false.
    SetupDialogResult result{configuration, false};
    Dialog dialog(window, boxes, timings);
    if (!dialog.open_chosen_joystick()) return result;
    InputProfile profile = starting_profile(configuration, dialog.guid());
    int page = 0;
    for (;;) {
        std::vector<std::string> buttons;
        for (int i = 0; i < kTargetsPerPage; ++i) buttons.push_back(target_name(page * kTargetsPerPage + i));
        // The order fixes the meaning of chosen: 0 to 3 are the page's targets, 4 is the next
        // page, 5 is Save and 6 is Cancel.
        buttons.insert(buttons.end(), {"Next page", "Save", "Cancel"});
        const int chosen = boxes.choice(window, kMappingTitle, mapping_text(profile, page), buttons);
        // Tested ahead of the general exit below, so that a box that could not be shown leaves a
        // message on stderr instead of ending like a cancel.
        if (chosen == MessageBoxes::kNotShown) {
            std::fprintf(stderr, "Controller mapping dialog: %s\n", boxes.failure().c_str());
            return result;
        }
        if (!dialog.attached() || chosen < 0 || chosen == kTargetsPerPage + 2) return result;
        if (chosen == kTargetsPerPage) {
            page = (page + 1) % kPages;
            continue;
        }
        if (chosen < kTargetsPerPage) {
            // The result is not needed: capture tells the player about a failure itself, and the
            // next box shows the profile as it now stands.
            dialog.capture(profile, page * kTargetsPerPage + chosen);
            continue;
        }
        // Only Save gets this far. The joystick's own counts are passed along so the profile is
        // checked against the device in hand. A fault returns to the mapping box with the captured
        // controls kept, so the player can correct them.
        if (std::optional<std::string> fault =
                validate_profile(profile, dialog.buttons(), dialog.axes(), dialog.hats())) {
            boxes.error(window, "Mapping not saved", *fault);
            continue;
        }
        // Each attempt starts again from the incoming configuration, so a failed write leaves
        // nothing behind for the next one.
        InputConfiguration saved = configuration;
        put_profile(saved, profile);
        std::string error;
        if (!save_input_config(saved, config_path, error)) {
            boxes.error(window, "Mapping not saved", error);
            continue;
        }
        boxes.information(window, "Mapping saved",
                          "Your controller mapping is saved. Other device profiles are preserved.");
        return {saved, true};
    }
}

}  // namespace velkor::input
