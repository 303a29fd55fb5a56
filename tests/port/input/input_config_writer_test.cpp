// The writer against the reader: configurations generated from fixed seeds are written and
// read back, and must come back equal at six significant digits; the shipped defaults file
// reads as exactly the two built-in device profiles.
#include "port/input/input_config_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <random>
#include <set>

#include "port/input/builtin_profiles.h"
#include "port/input/input_config_parser.h"

namespace {

using namespace velkor::input;

// Gives the float that remains after a value has been written with six significant digits and read
// again. For example, 0.123456789 becomes the text 0.123457 and then the float nearest to it.
float six_digits(float value) {
    // Six digits with sign, point and exponent need about a dozen characters, so 32 are enough and
    // the result of to_chars is used without an error check.
    char text[32];
    auto end = std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general, 6).ptr;
    float rounded = 0.0f;
    std::from_chars(text, end, rounded);
    return rounded;
}

// Works on its own copy, so the caller keeps the unrounded original. Only the floats change; ids,
// guids, ports and indexes must survive the round trip exactly.
InputConfiguration rounded(InputConfiguration c) {
    c.deadzone = six_digits(c.deadzone);
    for (InputProfile& profile : c.profiles) {
        profile.deadzone = six_digits(profile.deadzone);
        profile.sensitivity = six_digits(profile.sensitivity);
        for (auto& list : profile.bindings) {
            // Covers button and hat bindings too. Their threshold is the default 0.5, which six
            // digits reproduce without change.
            for (InputBinding& binding : list) binding.threshold = six_digits(binding.threshold);
        }
    }
    return c;
}

// Random configurations that the reader accepts.
class Generator {
public:
    // One seed fixes the whole sequence of draws, so a failing seed can be run again. The
    // distributions may differ between standard libraries, so the same seed need not give the same
    // configuration everywhere.
    explicit Generator(unsigned seed) : random_(seed) {}

    InputConfiguration configuration() {
        InputConfiguration c;
        c.keyboard_port = integer(-1, 3);
        c.deadzone = real(0.0f, 0.9f);
        // Two devices may not share a port, so the four ports are shuffled and handed out from the
        // front. If the shuffle gives 2, 0, 3, 1 and there are two assignments, they get 2 and 0.
        // With just four ports, the count may not go above 4.
        std::vector<int> ports{0, 1, 2, 3};
        std::shuffle(ports.begin(), ports.end(), random_);
        int assignments = integer(0, 4);
        for (int i = 0; i < assignments; ++i) c.assignments[guid()] = ports[static_cast<std::size_t>(i)];
        int profiles = integer(0, 5);
        // Shared with profile() by reference, because the reader accepts just one game-controller
        // profile without a guid in a whole configuration.
        bool plain_gamecontroller = false;
        for (int i = 0; i < profiles; ++i) c.profiles.push_back(profile(i, plain_gamecontroller));
        return c;
    }

private:
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    bool chance() { return integer(0, 1) == 1; }

    std::string guid() {
        std::string text;
        while (text.size() < 32) text += "0123456789abcdef"[integer(0, 15)];
        // A guid already handed out is thrown away and drawn again. The set serves assignments and
        // profiles alike, so no two of them ever share a guid within one generator.
        return used_guids_.insert(text).second ? text : guid();
    }

    InputProfile profile(int number, bool& plain_gamecontroller) {
        InputProfile p;
        p.id = "profile-" + std::to_string(number);
        p.gamecontroller = chance();
        // A guid is needed for a raw profile and for any game-controller profile after the plain
        // one. In the remaining case chance() decides.
        if (!p.gamecontroller || plain_gamecontroller || chance()) {
            p.guid = guid();
        } else {
            plain_gamecontroller = true;
        }
        if (chance()) {
            int length = integer(1, 20);
            for (int i = 0; i < length; ++i) {
                // Starts at 0x20 to leave out control bytes and replaces 0x7F, since the reader
                // refuses both. Bytes above that are allowed.
                int byte = integer(0x20, 0xFF);
                p.display_name += static_cast<char>(byte == 0x7F ? 'x' : byte);
            }
            // With a name of one blank, front and back are the same character: this line makes it
            // 'y', and the next finds nothing left to change.
            if (p.display_name.front() == ' ') p.display_name.front() = 'y';  // no blank at either end
            if (p.display_name.back() == ' ') p.display_name.back() = 'y';
        }
        // The index runs from 0 to 6, so the table must keep at least seven entries.
        if (chance()) p.controller_type = kControllerTypes[static_cast<std::size_t>(integer(0, 6))];
        p.enabled = integer(0, 3) != 0;
        p.deadzone = real(0.0f, 0.9f);
        p.sensitivity = real(0.1f, 2.0f);
        if (chance()) p.stick_x = {true, integer(0, 255), chance()};
        if (chance()) p.stick_y = {true, integer(0, 255), chance()};
        // At least one binding, because three in four profiles are enabled and an enabled one with
        // neither binding nor stick half would be refused.
        int bindings = integer(1, 20);
        // Several draws may hit the same of the 14 slots, which also tests that alternatives on
        // one button keep their order.
        for (int i = 0; i < bindings; ++i) p.bindings[static_cast<std::size_t>(integer(0, 13))].push_back(binding());
        return p;
    }

    // Sets just the fields that the text can carry for the chosen kind. A button with a threshold
    // of 0.7, say, would read back with 0.5 and compare unequal.
    InputBinding binding() {
        InputBinding b;
        b.kind = static_cast<BindingKind>(integer(0, 2));
        b.index = integer(0, 255);
        // Shifting 1 by 0 to 3 gives 1, 2, 4 or 8, so exactly one direction is set.
        if (b.kind == BindingKind::hat) b.hat_mask = static_cast<std::uint8_t>(1 << integer(0, 3));
        if (b.kind == BindingKind::axis) {
            b.axis_sign = chance() ? 1 : -1;
            // The draw may be 0, which the reader refuses as a threshold, so it is raised to a
            // tiny positive value.
            b.threshold = std::max(real(0.0f, 1.0f), 1e-6f);
        }
        return b;
    }

    std::mt19937 random_;
    std::set<std::string> used_guids_;
};

TEST(InputConfigWriter, GeneratedConfigurationsReadBackEqual) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        // A fresh generator for each seed, so a result does not depend on the seeds before it.
        InputConfiguration original = Generator(seed).configuration();
        std::string text = write_input_config(original);
        InputParseResult parsed = parse_input_config(text);
        // Stops here on a fault, since comparing a configuration that was not fully read would
        // only add noise. The text is printed to show the line at fault.
        ASSERT_EQ(parsed.errors, std::vector<std::string>{}) << text;
        EXPECT_EQ(parsed.configuration, rounded(original)) << text;
        // Writing the rounded values again must give the same text, so repeated saving does not
        // make the numbers drift.
        EXPECT_EQ(write_input_config(parsed.configuration), text);
    }
}

TEST(InputConfigWriter, WritesOneDirectiveALineInAFixedOrder) {
    InputConfiguration c;
    c.keyboard_port = -1;
    // Given in descending order on purpose: the map sorts by guid, so the expected text has the
    // zeros first.
    c.assignments = {{"ffffffffffffffffffffffffffffffff", 3}, {"00000000000000000000000000000000", 1}};
    InputProfile pad = default_device_profile(false);
    pad.display_name = "N64 pad";
    pad.controller_type = "n64-wired";
    pad.bindings[kButtonZ] = {{BindingKind::axis, 5, 0, -1, 0.25f}};
    InputProfile any = builtin_gamecontroller_profile();
    any.enabled = false;
    any.sensitivity = 1.5f;
    c.profiles = {pad, any};
    // The display name is written as hex, 'N64 pad' becoming 4e363420706164. The second profile
    // has no name or type, and those lines are left out, whereas deadzone, sensitivity and an axis
    // threshold are written even at their defaults. Bindings follow the order of the button slots.
    EXPECT_EQ(write_input_config(c),
              "velkor-input 1\n"
              "keyboard-port none\n"
              "deadzone 0.15\n"
              "assign 00000000000000000000000000000000 1\n"
              "assign ffffffffffffffffffffffffffffffff 3\n"
              "profile kiwitata-wired guid 0300550d632500007505000000000000\n"
              "display-name-hex 4e363420706164\n"
              "controller-type n64-wired\n"
              "deadzone 0.15\n"
              "enabled 1\n"
              "sensitivity 1\n"
              "stick-x axis 0\n"
              "stick-y axis 1 invert\n"
              "bind A button 2\n"
              "bind B button 1\n"
              "bind Start button 12\n"
              "bind Z axis 5 - 0.25\n"
              "bind L button 4\n"
              "bind R button 5\n"
              "bind D-Up hat 0 up\n"
              "bind D-Down hat 0 down\n"
              "bind D-Left hat 0 left\n"
              "bind D-Right hat 0 right\n"
              "bind C-Up button 9\n"
              "bind C-Down button 3\n"
              "bind C-Left button 0\n"
              "bind C-Right button 8\n"
              "profile builtin-gamecontroller gamecontroller\n"
              "deadzone 0.15\n"
              "enabled 0\n"
              "sensitivity 1.5\n"
              "stick-x axis 0\n"
              "stick-y axis 1 invert\n"
              "bind A button 0\n"
              "bind B button 2\n"
              "bind Start button 6\n"
              "bind Z axis 5 + 0.5\n"
              "bind L button 9\n"
              "bind R button 10\n"
              "bind D-Up button 11\n"
              "bind D-Down button 12\n"
              "bind D-Left button 13\n"
              "bind D-Right button 14\n"
              "bind C-Up axis 3 - 0.5\n"
              "bind C-Down axis 3 + 0.5\n"
              "bind C-Left axis 2 - 0.5\n"
              "bind C-Right axis 2 + 0.5\n");
}

TEST(InputConfigDefaults, ShippedFileBesideTheProgramHoldsTheTwoDeviceProfiles) {
    // The path comes from the build as a macro. Binary mode hands the parser the bytes as they
    // are, carriage returns included.
    std::ifstream file(VELKOR_PROGRAM_DEFAULT_INPUT_CONFIG, std::ios::binary);
    ASSERT_TRUE(file) << VELKOR_PROGRAM_DEFAULT_INPUT_CONFIG;
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    InputParseResult parsed = parse_input_config(text);
    ASSERT_EQ(parsed.errors, std::vector<std::string>{});
    // Apart from the profiles everything stays at its default, so the file may not set another
    // keyboard port, deadzone or assignment.
    InputConfiguration expected;
    expected.profiles = {default_device_profile(false), default_device_profile(true)};
    EXPECT_EQ(parsed.configuration, expected);
}

}  // namespace
