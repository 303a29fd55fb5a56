// The configuration file's writer. Its output is what the reader accepts: a file written from
// a configuration that the reader produced reads back to the same configuration (reals at six
// significant digits). Numbers are formatted without regard to the process locale, so a
// decimal comma can never reach the file.
#include "port/input/input_config_writer.h"

#include <charconv>

namespace velkor::input {

namespace {

// Six digits hide the noise of the float: 0.15f is about 0.150000006 as a double and is written as
// "0.15", which reads back to the same float.
std::string real_text(float value) {
    char text[32];
    auto [end, error] =
        std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string hex_text(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The byte must be unsigned: a negative char from a UTF-8 name would index before the digit
    // table. The letter J, 0x4A, becomes "4a".
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}

// Expects a single bit; the default covers right and also whatever mask matches no other case.
std::string_view hat_word(std::uint8_t mask) {
    switch (mask) {
        case kHatUp:
            return "up";
        case kHatDown:
            return "down";
        case kHatLeft:
            return "left";
        default:
            return "right";
    }
}

// Serves one call, since write moves the collected text out.
class Writer {
public:
    std::string write(const InputConfiguration& configuration) {
        line("velkor-input 1");
        line("keyboard-port " + (configuration.keyboard_port == kNoKeyboardPort
                                     ? std::string("none")
                                     : std::to_string(configuration.keyboard_port)));
        // The global lines must come before the first profile: the reader refuses keyboard-port
        // and assign inside one and would take this dead zone for the profile's own.
        line("deadzone " + real_text(configuration.deadzone));
        // The map iterates in GUID order, so equal configurations give the same text.
        for (const auto& [guid, port] : configuration.assignments) line("assign " + guid + " " + std::to_string(port));
        for (const InputProfile& profile : configuration.profiles) write_profile(profile);
        return std::move(text_);
    }

private:
    void line(const std::string& content) {
        text_ += content;
        text_ += '\n';
    }

    void write_profile(const InputProfile& profile) {
        std::string selector = profile.gamecontroller ? " gamecontroller" : "";
        // A raw profile gets the word guid even when its GUID is empty. The reader refuses such a
        // line, so save_input_config rejects the configuration instead of saving it as another
        // kind.
        if (!profile.guid.empty() || !profile.gamecontroller) selector += " guid " + profile.guid;
        line("profile " + profile.id + selector);
        // Left out when empty, because the reader accepts neither an empty name nor an empty type.
        if (!profile.display_name.empty()) line("display-name-hex " + hex_text(profile.display_name));
        if (!profile.controller_type.empty()) line("controller-type " + profile.controller_type);
        // Written even when it equals the global value, so the profile does not depend on
        // inheriting it.
        line("deadzone " + real_text(profile.deadzone));
        line(std::string("enabled ") + (profile.enabled ? "1" : "0"));
        line("sensitivity " + real_text(profile.sensitivity));
        write_stick_half("stick-x", profile.stick_x);
        write_stick_half("stick-y", profile.stick_y);
        // Going by button id and then list order brings the alternatives back in the same
        // sequence.
        for (int id = 0; id < kN64ButtonCount; ++id) {
            for (const InputBinding& binding : profile.bindings[static_cast<std::size_t>(id)]) {
                line("bind " + std::string(n64_button_name(id)) + " " + source_text(binding));
            }
        }
    }

    void write_stick_half(const char* name, const StickAxis& half) {
        // An unset half has no spelling in the file; leaving out its line keeps it unset on
        // reading.
        if (half.set) line(std::string(name) + " axis " + std::to_string(half.axis) + (half.invert ? " invert" : ""));
    }

    static std::string source_text(const InputBinding& binding) {
        std::string index = std::to_string(binding.index);
        switch (binding.kind) {
            case BindingKind::axis:
                // The blanks around the sign matter, as the reader expects it as a token of its
                // own.
                return "axis " + index + (binding.axis_sign < 0 ? " - " : " + ") + real_text(binding.threshold);
            case BindingKind::hat:
                return "hat " + index + " " + std::string(hat_word(binding.hat_mask));
            default:
                return "button " + index;
        }
    }

    std::string text_;
};

}  // namespace

std::string write_input_config(const InputConfiguration& configuration) { return Writer().write(configuration); }

}  // namespace velkor::input
