// Builds the review package of a submitted controller mapping. The checks come first, in the
// order a player would fix them: name and type, then the stick and buttons, then that the
// mapping was applied to the device it describes, then the profile's own check against the
// device, and last that the configuration text it carries reads back without errors.
#include "port/options/controller_review_package.h"

#include <stdexcept>

#include "port/input/input_config_parser.h"
#include "port/input/input_config_writer.h"
#include "port/input/n64_buttons.h"
#include "port/input/profile_validation.h"

namespace velkor::options {

namespace {

// Counted in bytes, as std::string::size() does: 64 accented letters of two UTF-8 bytes each
// already fill it.
constexpr std::size_t kLongestName = 128;

// The empty test has to stand before front() and back(), which need at least one character. Going
// through unsigned char keeps the bytes of UTF-8 letters, 0x80 and up, from turning negative where
// char is signed and being refused as control bytes.
bool valid_display_name(const std::string& name) {
    if (name.empty() || name.size() > kLongestName || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

const char* kind_word(input::BindingKind kind) {
    switch (kind) {
        case input::BindingKind::button:
            return "button";
        case input::BindingKind::hat:
            return "hat";
        default:
            return "axis";
    }
}

// The five fields are written whatever the kind is, so a reader has to look at "kind" first to
// know which of them count.
nlohmann::json binding_object(const input::InputBinding& binding) {
    return {{"kind", kind_word(binding.kind)},
            {"index", binding.index},
            {"hatMask", static_cast<unsigned>(binding.hat_mask)},
            {"axisSign", binding.axis_sign},
            {"threshold", binding.threshold}};
}

// Writes a configuration holding just this profile and parses it again, so a profile the writer
// and parser disagree on is refused here with the parser's first error. The keyboard is set to no
// port, which keeps the player's own keyboard choice out of the package.
std::string mapping_text(const input::InputProfile& profile) {
    input::InputConfiguration configuration;
    configuration.keyboard_port = input::kNoKeyboardPort;
    configuration.profiles = {profile};
    std::string text = input::write_input_config(configuration);
    const input::InputParseResult parsed = input::parse_input_config(text);
    if (!parsed.ok()) throw std::runtime_error(parsed.errors.front());
    return text;
}

}  // namespace

// Runs twice for one submission: queue_submission calls it on the page as a trial and drops the
// result, and the host loop builds the package it saves. Each refusal is thrown as a sentence that
// is shown to the player unchanged.
nlohmann::json build_review_package(const ReviewSubject& subject) {
    const input::InputProfile& profile = subject.profile;
    const input::DeviceSummary& device = subject.device;
    if (!valid_display_name(profile.display_name) || !input::is_controller_type(profile.controller_type)) {
        throw std::runtime_error("Enter a controller name and select its type first.");
    }
    if (!profile.enabled || !profile.stick_x.set || !profile.stick_y.set) {
        throw std::runtime_error("Map both stick axes and your controller buttons before submitting.");
    }
    // Binding indices only mean something for one device and one SDL interface: button 3 of a game
    // controller need not be button 3 of the same pad read as a raw joystick. Both the identifier
    // and the interface must therefore agree.
    if (profile.guid != device.guid || profile.gamecontroller != device.gamecontroller) {
        throw std::runtime_error("Apply your device mapping before submitting it.");
    }
    if (std::optional<std::string> fault = input::validate_profile(profile, device.buttons, device.axes, device.hats)) {
        throw std::runtime_error(*fault);
    }
    const std::string config_text = mapping_text(profile);

    nlohmann::json buttons = nlohmann::json::object();
    for (int id = 0; id < input::kN64ButtonCount; ++id) {
        // Starting from an explicit array makes an unmapped control come out as [] and not null,
        // so each N64 button has a list under its name.
        nlohmann::json list = nlohmann::json::array();
        for (const input::InputBinding& binding : profile.bindings[static_cast<std::size_t>(id)]) {
            list.push_back(binding_object(binding));
        }
        buttons[std::string(input::n64_button_name(id))] = std::move(list);
    }
    // Axis numbers stay zero-based here, while the page shows them plus one: axis 0 in the package
    // is "Axis 1" on screen.
    return {{"schema", 1},
            {"reviewStatus", "pending"},
            {"controllerName", profile.display_name},
            {"controllerType", profile.controller_type},
            {"deviceGuid", profile.guid},
            {"inputBackend", profile.gamecontroller ? "SDL game controller" : "SDL raw joystick"},
            {"capabilities", {{"buttons", device.buttons}, {"axes", device.axes}, {"hats", device.hats}}},
            {"buttons", std::move(buttons)},
            {"stickX", {{"axis", profile.stick_x.axis}, {"invert", profile.stick_x.invert}}},
            {"stickY", {{"axis", profile.stick_y.axis}, {"invert", profile.stick_y.invert}}},
            {"deadzone", profile.deadzone},
            {"sensitivity", profile.sensitivity},
            {"mappingConfig", config_text}};
}

}  // namespace velkor::options
