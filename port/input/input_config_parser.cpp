// The configuration file's reader. The file is a list of one-line directives after a version
// line; each line is cut into blank-separated tokens, and a number sign starts a comment.
// Nothing in the file is trusted: numbers must consume their whole token and lie in range,
// GUIDs and names are checked character by character, and a fault on one line is recorded and
// the reader goes on, so the player sees every fault at once. Only a missing or unsupported
// version line stops the reading, since nothing after it can be understood.
#include "port/input/input_config_parser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace velkor::input {

namespace {

// Lets a version such as 2 be read and reported as unsupported, while 2000000 counts as a
// malformed first directive.
constexpr std::int32_t kHighestVersion = 1000000;
constexpr std::int32_t kHighestDeviceIndex = 255;
constexpr float kHighestDeadzone = 0.9f;
constexpr float kLowestSensitivity = 0.1f;
constexpr float kHighestSensitivity = 2.0f;
// Both limits count hex digits, two for each byte of the name.
constexpr std::size_t kShortestHexName = 2;
constexpr std::size_t kLongestHexName = 256;

using Tokens = std::vector<std::string_view>;

// The text is split at line feeds, so a file with CRLF endings leaves a carriage return on each
// line; treating it as a blank keeps it out of the last token.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The tokens of one line; a number sign ends the token it meets and comments out the rest.
Tokens tokenize(std::string_view line) {
    // Without a number sign find gives npos and substr keeps the whole line. The line "enabled
    // 1#note" yields the tokens "enabled" and "1".
    line = line.substr(0, line.find('#'));
    // The tokens are views into the file's text and own nothing; whatever must outlast the parse
    // is copied into a std::string.
    Tokens tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_separator(line[at])) ++at;
        std::size_t start = at;
        while (at < line.size() && !is_separator(line[at])) ++at;
        // Blanks at the end of a line leave the start at the end with nothing read; the test keeps
        // that from becoming an empty token.
        if (at > start) tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

// Accepts a minus sign, leaving negative values to the range check, but no plus sign. For "12x"
// from_chars stops at the x, short of the token's end, and the token is refused; a number too
// large for 32 bits is refused through the error code.
std::optional<std::int32_t> parse_integer(std::string_view token) {
    if (token.empty() || token.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// Both bounds are inclusive. Malformed and out-of-range tokens give the same empty result, so
// callers need one message for both.
std::optional<std::int32_t> parse_integer_in(std::string_view token, std::int32_t low, std::int32_t high) {
    std::optional<std::int32_t> value = parse_integer(token);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<float> parse_real(std::string_view token) {
    if (token.empty() || token.front() == '+') return std::nullopt;
    float value = 0.0f;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan". A nan must be stopped here, because it would pass the
    // two range comparisons made in deadzone and sensitivity, both being false for it.
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Uppercase digits give -1 like any other foreign character, so a byte has a single spelling.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A display name written as lowercase hex: 1 to 128 bytes, no control bytes, no blank at
// either end.
std::optional<std::string> decode_display_name(std::string_view hex) {
    // The even length makes reading the second digit of each pair valid, and the minimum of two
    // digits ensures that the finished name has a first and a last character.
    if (hex.size() < kShortestHexName || hex.size() > kLongestHexName || hex.size() % 2 != 0) return std::nullopt;
    std::string name;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        int high = hex_digit(hex[at]);
        int low = hex_digit(hex[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        auto byte = static_cast<unsigned char>(high * 16 + low);
        // Bytes from 0x80 up pass, which lets multi-byte UTF-8 through. The pair "4a" gives 4 * 16
        // + 10 = 74, the letter J.
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        name.push_back(static_cast<char>(byte));
    }
    if (name.front() == ' ' || name.back() == ' ') return std::nullopt;
    return name;
}

// Each word gives a single bit, so a button that should answer to two directions takes two bind
// lines.
std::optional<std::uint8_t> hat_direction(std::string_view word) {
    if (word == "up") return kHatUp;
    if (word == "right") return kHatRight;
    if (word == "down") return kHatDown;
    if (word == "left") return kHatLeft;
    return std::nullopt;
}

// Holds the state that carries from one line to the next: the line number, whether the version was
// seen and whether a profile is open. One object serves one parse, since the result is moved out
// at the end.
class Parser {
public:
    InputParseResult parse(std::string_view text) {
        std::size_t start = 0;
        int number = 0;
        // The comparison includes the end, so an empty text still gets one pass, and a final
        // newline adds one harmless empty line. For "a\nb" the lines start at 0 and 2, and the
        // next start, 4, ends the loop.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            line_ = ++number;
            // A bad version line returns at once and skips finish, so its error stands alone.
            if (!read_line(tokenize(text.substr(start, end - start)))) return std::move(result_);
            start = end + 1;
        }
        finish();
        return std::move(result_);
    }

private:
    using Directive = void (Parser::*)(const Tokens&);
    struct DirectiveRow {
        std::string_view name;
        Directive handle;
    };
    static const std::array<DirectiveRow, 11> kDirectives;

    InputConfiguration& config() { return result_.configuration; }
    // The open profile is the last in the list. The pointer is null when none is open, and adding
    // another profile may invalidate it; handlers that use it without a null test must check
    // profile_open_ first.
    InputProfile* open_profile() { return profile_open_ ? &config().profiles.back() : nullptr; }

    void fail(const std::string& message) {
        result_.errors.push_back("line " + std::to_string(line_) + ": " + message);
    }

    // False when reading must stop.
    bool read_line(const Tokens& tokens) {
        // Skipped before the version test, so blank lines and comments may stand above the version
        // line.
        if (tokens.empty()) return true;
        if (!version_seen_) return read_version(tokens);
        for (const DirectiveRow& row : kDirectives) {
            if (tokens[0] == row.name) {
                (this->*row.handle)(tokens);
                return true;
            }
        }
        fail("unknown directive '" + std::string(tokens[0]) + "'");
        return true;
    }

    bool read_version(const Tokens& tokens) {
        version_seen_ = true;
        std::optional<std::int32_t> version;
        if (tokens.size() == 2 && tokens[0] == "velkor-input")
            version = parse_integer_in(tokens[1], 0, kHighestVersion);
        if (!version) {
            fail("first directive must be 'velkor-input <version>'");
            return false;
        }
        if (*version != 1) {
            fail("unsupported configuration version " + std::to_string(*version));
            return false;
        }
        config().version = 1;
        return true;
    }

    // Given more than once, the last valid line wins.
    void keyboard_port(const Tokens& tokens) {
        if (profile_open_) return fail("keyboard-port must precede profiles");
        if (tokens.size() == 2 && tokens[1] == "none") {
            config().keyboard_port = kNoKeyboardPort;
            return;
        }
        std::optional<std::int32_t> port = tokens.size() == 2 ? parse_integer_in(tokens[1], 0, 3) : std::nullopt;
        if (!port) return fail("keyboard-port needs 0-3 or none");
        config().keyboard_port = *port;
    }

    void assign(const Tokens& tokens) {
        if (profile_open_) return fail("assign must precede profiles");
        std::optional<std::int32_t> port;
        if (tokens.size() == 3 && is_guid_text(tokens[1])) port = parse_integer_in(tokens[2], 0, 3);
        if (!port) return fail("assign needs <32-hex-guid> <port 0-3>");
        std::string guid(tokens[1]);
        // Checked explicitly because emplace would silently keep the first port for a repeated
        // GUID.
        if (config().assignments.count(guid) != 0) return fail("duplicate assignment for guid");
        // The map is keyed by GUID and cannot reveal a port used twice, so the ports are searched.
        // Each port has at most one pinned device.
        for (const auto& [other, other_port] : config().assignments) {
            if (other_port == *port) return fail("port " + std::to_string(*port) + " assigned to two devices");
        }
        config().assignments.emplace(std::move(guid), *port);
    }

    // Its meaning depends on its place: above the profiles it sets the global dead zone, inside a
    // profile that profile's own.
    void deadzone(const Tokens& tokens) {
        std::optional<float> value = tokens.size() == 2 ? parse_real(tokens[1]) : std::nullopt;
        if (!value || *value < 0.0f || *value > kHighestDeadzone) return fail("deadzone needs a number from 0 to 0.9");
        if (InputProfile* profile = open_profile()) {
            profile->deadzone = *value;
        } else {
            config().deadzone = *value;
        }
    }

    void profile(const Tokens& tokens) {
        // Closes the previous profile before anything can fail. Otherwise the lines below a faulty
        // profile line would change the profile above it.
        profile_open_ = false;
        if (tokens.size() < 3 || tokens.size() > 5) {
            return fail("profile needs '<id> guid <hex>' or '<id> gamecontroller'");
        }
        InputProfile profile;
        profile.id = tokens[1];
        // Starts from the global value read so far: after "deadzone 0.2" a new profile has 0.2
        // unless its own deadzone line replaces it.
        profile.deadzone = config().deadzone;
        // The token count separates the selectors: three tokens for game controllers without a
        // GUID, five for game controllers with one, and four for a raw joystick's GUID.
        if (tokens.size() == 3 && tokens[2] == "gamecontroller") {
            profile.gamecontroller = true;
        } else if (tokens.size() == 5 && tokens[2] == "gamecontroller" && tokens[3] == "guid" &&
                   is_guid_text(tokens[4])) {
            profile.gamecontroller = true;
            profile.guid = tokens[4];
        } else if (tokens.size() == 4 && tokens[2] == "guid" && is_guid_text(tokens[3])) {
            profile.guid = tokens[3];
        } else {
            return fail("profile selector must be 'guid <32 lowercase hex>' or 'gamecontroller'");
        }
        if (duplicates_existing(profile)) return fail("duplicate profile id, guid or gamecontroller profile");
        config().profiles.push_back(std::move(profile));
        profile_open_ = true;
    }

    // Two game-controller profiles clash when both lack a GUID or share one, and a GUID may appear
    // once across both kinds. A general game-controller profile can thus stand beside one for a
    // particular GUID, but a raw profile with that same GUID is refused.
    bool duplicates_existing(const InputProfile& profile) const {
        for (const InputProfile& existing : result_.configuration.profiles) {
            if (existing.id == profile.id) return true;
            if (existing.gamecontroller && profile.gamecontroller && existing.guid == profile.guid) return true;
            if (!profile.guid.empty() && existing.guid == profile.guid) return true;
        }
        return false;
    }

    // An absent profile, a wrong token count and a bad name all leave the optional empty and share
    // one message, so the profile is touched only when all three are in order.
    void display_name_hex(const Tokens& tokens) {
        std::optional<std::string> name;
        if (profile_open_ && tokens.size() == 2) name = decode_display_name(tokens[1]);
        if (!name) return fail("Invalid controller display name");
        open_profile()->display_name = std::move(*name);
    }

    void controller_type(const Tokens& tokens) {
        if (!profile_open_ || tokens.size() != 2 || !is_controller_type(tokens[1])) {
            return fail("Invalid controller type");
        }
        open_profile()->controller_type = tokens[1];
    }

    // Turning a profile off also exempts it from the check for bindings in finish.
    void enabled(const Tokens& tokens) {
        std::optional<std::int32_t> value;
        if (profile_open_ && tokens.size() == 2) value = parse_integer_in(tokens[1], 0, 1);
        if (!value) return fail("enabled needs a profile and 0 or 1");
        open_profile()->enabled = *value == 1;
    }

    void sensitivity(const Tokens& tokens) {
        std::optional<float> value;
        if (profile_open_ && tokens.size() == 2) value = parse_real(tokens[1]);
        // Both ends are allowed: "0.1" and "2.0" parse to the same floats as the constants.
        if (!value || *value < kLowestSensitivity || *value > kHighestSensitivity) {
            return fail("sensitivity needs a profile and 0.1 to 2.0");
        }
        open_profile()->sensitivity = *value;
    }

    void stick_x(const Tokens& tokens) { stick_half(tokens, &InputProfile::stick_x); }
    void stick_y(const Tokens& tokens) { stick_half(tokens, &InputProfile::stick_y); }

    // The member pointer selects which half to fill, so both directives share one grammar.
    // "stick-y axis 1 invert" stores axis 1 with the inversion on; a later line for the same half
    // replaces it.
    void stick_half(const Tokens& tokens, StickAxis InputProfile::*half) {
        std::string name(tokens[0]);
        if (!profile_open_) return fail(name + " outside a profile");
        // The size is tested before the tokens are indexed, and the axis number is read only if
        // the shape holds.
        bool shape = (tokens.size() == 3 || tokens.size() == 4) && tokens[1] == "axis" &&
                     (tokens.size() == 3 || tokens[3] == "invert");
        std::optional<std::int32_t> axis = shape ? parse_integer_in(tokens[2], 0, kHighestDeviceIndex) : std::nullopt;
        if (!axis) return fail(name + " needs 'axis <n> [invert]'");
        open_profile()->*half = StickAxis{true, *axis, tokens.size() == 4};
    }

    void bind(const Tokens& tokens) {
        if (!profile_open_) return fail("bind outside a profile");
        // Requiring four tokens here is also what lets read_binding index the third and fourth
        // without a test of its own.
        std::optional<int> button = tokens.size() >= 4 ? n64_button_id(tokens[1]) : std::nullopt;
        if (!button) return fail("bind needs a valid N64 button name and source");
        std::optional<InputBinding> binding = read_binding(tokens);
        // Sources add up: another bind line for the same button appends an alternative and does
        // not replace the first.
        if (binding) open_profile()->bindings[static_cast<std::size_t>(*button)].push_back(*binding);
    }

    // The source of a bind line from its third token on; records the fault and gives nothing
    // when the source is malformed.
    std::optional<InputBinding> read_binding(const Tokens& tokens) {
        std::string_view source = tokens[2];
        // Read once for all three kinds. A bad index matches none of the branches below and ends
        // at "malformed binding".
        std::optional<std::int32_t> index = parse_integer_in(tokens[3], 0, kHighestDeviceIndex);
        InputBinding binding;
        if (index) binding.index = *index;
        if (source == "button" && tokens.size() == 4 && index) {
            binding.kind = BindingKind::button;
            return binding;
        }
        if (source == "hat" && tokens.size() == 5 && index) {
            std::optional<std::uint8_t> direction = hat_direction(tokens[4]);
            if (!direction) {
                fail("hat direction must be up, right, down or left");
                return std::nullopt;
            }
            binding.kind = BindingKind::hat;
            binding.hat_mask = *direction;
            return binding;
        }
        if (source == "axis" && (tokens.size() == 5 || tokens.size() == 6) && index &&
            (tokens[4] == "+" || tokens[4] == "-")) {
            // The threshold may be left out and is then 0.5. A token that is no number falls
            // through to the general message, while a number out of range gets its own. The sign
            // is a separate token: "axis 2 - 0.25" means axis 2, sign -1 and threshold 0.25.
            std::optional<float> threshold = tokens.size() == 6 ? parse_real(tokens[5]) : 0.5f;
            if (threshold) {
                if (!(*threshold > 0.0f && *threshold <= 1.0f)) {
                    fail("axis threshold must be greater than 0 and at most 1");
                    return std::nullopt;
                }
                binding.kind = BindingKind::axis;
                binding.axis_sign = tokens[4] == "+" ? 1 : -1;
                binding.threshold = *threshold;
                return binding;
            }
        }
        fail("malformed binding");
        return std::nullopt;
    }

    // Runs after the last line because bindings may come anywhere within a profile. Its errors
    // therefore name the profile or the whole text instead of a line.
    void finish() {
        // Also the case for a text that holds nothing but blanks and comments.
        if (!version_seen_) {
            result_.errors.push_back("empty configuration");
            return;
        }
        for (const InputProfile& profile : config().profiles) {
            if (profile.enabled && !has_any_binding(profile)) {
                result_.errors.push_back("profile '" + profile.id + "' has no bindings");
            }
        }
    }

    static bool has_any_binding(const InputProfile& profile) {
        // A stick half alone is enough for a profile to count as bound.
        if (profile.stick_x.set || profile.stick_y.set) return true;
        for (const auto& list : profile.bindings) {
            if (!list.empty()) return true;
        }
        return false;
    }

    InputParseResult result_;
    int line_ = 0;
    bool version_seen_ = false;
    // While true, the profile list is not empty, which open_profile relies on.
    bool profile_open_ = false;
};

// A new directive needs a row here and a larger count in both declarations. Names match exactly,
// including case.
const std::array<Parser::DirectiveRow, 11> Parser::kDirectives{{
    {"keyboard-port", &Parser::keyboard_port},
    {"assign", &Parser::assign},
    {"deadzone", &Parser::deadzone},
    {"profile", &Parser::profile},
    {"display-name-hex", &Parser::display_name_hex},
    {"controller-type", &Parser::controller_type},
    {"enabled", &Parser::enabled},
    {"sensitivity", &Parser::sensitivity},
    {"stick-x", &Parser::stick_x},
    {"stick-y", &Parser::stick_y},
    {"bind", &Parser::bind},
}};

}  // namespace

InputParseResult parse_input_config(std::string_view text) { return Parser().parse(text); }

}  // namespace velkor::input
