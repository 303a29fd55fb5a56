// The configuration file's grammar, one table of file texts: each row gives the text and
// either the exact faults (with their line numbers) or what the configuration must hold.
#include "port/input/input_config_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using velkor::input::BindingKind;
using velkor::input::InputBinding;
using velkor::input::InputConfiguration;
using velkor::input::InputProfile;
using velkor::input::StickAxis;

// Both guids have 32 lowercase hex digits, the one form the reader takes. kProfile joins this
// string and kHead while globals are being initialized, and globals of one file are set up from
// top to bottom, so both must stay above kProfile.
const std::string kGuid = "0123456789abcdef0123456789abcdef";
// A second device, for rows that need two distinct guids. It sorts after kGuid, which lets the
// assignment row give its lines in the opposite order to the map.
const std::string kOtherGuid = "fedcba9876543210fedcba9876543210";
const std::string kHead = "velkor-input 1\n";
// A raw-joystick profile that passes the final check; its directives follow on line 4.
const std::string kProfile = kHead + "profile pad guid " + kGuid + "\nbind A button 0\n";

using Check = std::function<void(const InputConfiguration&)>;

// One case of a table. A row that expects faults names them all, and a row with an empty error
// list demands a reading without faults, whether or not it also has a check.
struct Row {
    const char* name;
    std::string text;
    // Compared as a whole, so order and count matter as well as wording. Faults found on a line
    // come first, in line order. The faults of the final check, which have no line number, come
    // after them.
    std::vector<std::string> errors;
    // Left out by rows that test nothing but faults. The null default is what expect_rows looks at
    // before it calls the check.
    Check check = nullptr;
};

// Returns a reference into the given configuration, so it must not outlive it. EXPECT_EQ records a
// wrong count but does not stop the function. With no profile, at(0) then throws, which fails the
// test instead of reading past the end.
const InputProfile& only_profile(const InputConfiguration& c) {
    EXPECT_EQ(c.profiles.size(), 1u);
    return c.profiles.at(0);
}

// The button constant is the index of the button's slot, and each slot is a list because a button
// may have several bindings. A slot number out of range throws from at(), as an empty profile list
// does in only_profile.
const std::vector<InputBinding>& bindings_of(const InputConfiguration& c, int button) {
    return only_profile(c).bindings.at(static_cast<std::size_t>(button));
}

std::vector<Row> version_rows() {
    return {
        {"empty text", "", {"empty configuration"}},
        {"only comments and blanks", "# controllers\n\n  \t\r\n   # more\n", {"empty configuration"}},
        {"version 2 stops at once", "velkor-input 2\nbogus\n", {"line 1: unsupported configuration version 2"}},
        {"version 0", "velkor-input 0\n", {"line 1: unsupported configuration version 0"}},
        {"version not a number",
         "velkor-input one\nbogus\n",
         {"line 1: first directive must be 'velkor-input <version>'"}},
        {"byte-order mark",
         "\xEF\xBB\xBFvelkor-input 1\n",
         {"line 1: first directive must be 'velkor-input <version>'"}},
        {"version past the range",
         "velkor-input 1000001\n",
         {"line 1: first directive must be 'velkor-input <version>'"}},
        {"version with a plus sign", "velkor-input +1\n", {"line 1: first directive must be 'velkor-input <version>'"}},
        {"version with a third token",
         "velkor-input 1 2\n",
         {"line 1: first directive must be 'velkor-input <version>'"}},
        {"another directive first",
         "# c\nkeyboard-port 1\n",
         {"line 2: first directive must be 'velkor-input <version>'"}},
        {"comments, blank lines and carriage returns count as lines",
         "# c\n\r\nvelkor-input 1\r\nkeyboard-port 2 # on the third port\r\nbogus\n",
         {"line 5: unknown directive 'bogus'"}},
        {"a comment glued to a token ends it",
         "velkor-input 1#v\nkeyboard-port 3#k\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(c.keyboard_port, 3); }},
        {"a second version line is unknown",
         "velkor-input 1\nvelkor-input 1\n",
         {"line 2: unknown directive 'velkor-input'"}},
        {"defaults", kHead, {}, [](const InputConfiguration& c) { EXPECT_EQ(c, InputConfiguration{}); }},
    };
}

std::vector<Row> keyboard_and_assign_rows() {
    // 'none' is stored as -1, and 0 to 3 are stored as they are. 99999999999 does not fit in 32
    // bits and must give the ordinary range fault instead of wrapping to some other port.
    // Assignments must be unique in both directions: one guid may not have two ports, and one port
    // may not have two guids. Each of these has its own message.
    return {
        {"keyboard port none",
         kHead + "keyboard-port none\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(c.keyboard_port, -1); }},
        {"last keyboard port wins",
         kHead + "keyboard-port 1\nkeyboard-port 3\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(c.keyboard_port, 3); }},
        {"keyboard port 4", kHead + "keyboard-port 4\n", {"line 2: keyboard-port needs 0-3 or none"}},
        {"keyboard port without value", kHead + "keyboard-port\n", {"line 2: keyboard-port needs 0-3 or none"}},
        {"keyboard port with plus", kHead + "keyboard-port +1\n", {"line 2: keyboard-port needs 0-3 or none"}},
        {"keyboard port overflowing",
         kHead + "keyboard-port 99999999999\n",
         {"line 2: keyboard-port needs 0-3 or none"}},
        {"keyboard port after a profile",
         kProfile + "keyboard-port 1\n",
         {"line 4: keyboard-port must precede profiles"}},
        {"assignments",
         kHead + "assign " + kOtherGuid + " 0\nassign " + kGuid + " 2\n",
         {},
         [](const InputConfiguration& c) {
             // The file names kOtherGuid first, but a map orders its entries by key, so file order
             // plays no part in the comparison. The parentheses around the map are needed because
             // the macro would otherwise split its argument at the commas inside the braces.
             EXPECT_EQ(c.assignments, (std::map<std::string, std::int32_t>{{kGuid, 2}, {kOtherGuid, 0}}));
         }},
        {"assign with upper-case guid",
         kHead + "assign 0123456789ABCDEF0123456789abcdef 1\n",
         {"line 2: assign needs <32-hex-guid> <port 0-3>"}},
        {"assign with short guid", kHead + "assign 0123 1\n", {"line 2: assign needs <32-hex-guid> <port 0-3>"}},
        {"assign to port 4", kHead + "assign " + kGuid + " 4\n", {"line 2: assign needs <32-hex-guid> <port 0-3>"}},
        {"assign twice",
         kHead + "assign " + kGuid + " 1\nassign " + kGuid + " 2\n",
         {"line 3: duplicate assignment for guid"}},
        {"two devices on one port",
         kHead + "assign " + kGuid + " 1\nassign " + kOtherGuid + " 1\n",
         {"line 3: port 1 assigned to two devices"}},
        {"assign after a profile",
         kProfile + "assign " + kOtherGuid + " 1\n",
         {"line 4: assign must precede profiles"}},
    };
}

// The word 'deadzone' depends on its position. Before the first profile it sets the
// configuration's value, and inside a profile it sets that profile's own value.
std::vector<Row> deadzone_and_profile_rows() {
    return {
        {"global deadzone starts later profiles",
         kHead + "deadzone 0.3\nprofile pad guid " + kGuid + "\nbind A button 0\n",
         {},
         [](const InputConfiguration& c) {
             EXPECT_FLOAT_EQ(c.deadzone, 0.3f);
             EXPECT_FLOAT_EQ(only_profile(c).deadzone, 0.3f);
         }},
        {"profile deadzone changes only the profile",
         kProfile + "deadzone 0.9\n",
         {},
         [](const InputConfiguration& c) {
             // 0.15 is the default, untouched by the 0.9 given inside the profile. That 0.9 is
             // also the upper limit, so the row shows that the limit itself is accepted, while
             // 0.95 is refused.
             EXPECT_FLOAT_EQ(c.deadzone, 0.15f);
             EXPECT_FLOAT_EQ(only_profile(c).deadzone, 0.9f);
         }},
        {"deadzone above 0.9", kHead + "deadzone 0.95\n", {"line 2: deadzone needs a number from 0 to 0.9"}},
        {"negative deadzone", kHead + "deadzone -0.1\n", {"line 2: deadzone needs a number from 0 to 0.9"}},
        {"deadzone not a number", kHead + "deadzone nan\n", {"line 2: deadzone needs a number from 0 to 0.9"}},
        {"deadzone infinite", kHead + "deadzone inf\n", {"line 2: deadzone needs a number from 0 to 0.9"}},
        {"deadzone with trailing text", kHead + "deadzone 0.2x\n", {"line 2: deadzone needs a number from 0 to 0.9"}},
        {"deadzone in exponent form",
         kHead + "deadzone 2.5e-1\n",
         {},
         [](const InputConfiguration& c) { EXPECT_FLOAT_EQ(c.deadzone, 0.25f); }},
        {"game-controller profile for every pad",
         kHead + "profile any gamecontroller\nbind A button 0\n",
         {},
         [](const InputConfiguration& c) {
             // Besides the selector, this row pins the values a profile starts with when the file
             // is silent: enabled, with a sensitivity of 1.
             EXPECT_TRUE(only_profile(c).gamecontroller);
             EXPECT_EQ(only_profile(c).guid, "");
             EXPECT_TRUE(only_profile(c).enabled);
             EXPECT_FLOAT_EQ(only_profile(c).sensitivity, 1.0f);
         }},
        {"game-controller profile for one guid",
         kHead + "profile one gamecontroller guid " + kGuid + "\nbind A button 0\n",
         {},
         [](const InputConfiguration& c) {
             // The guid after 'gamecontroller' is optional. Giving one ties the profile to that
             // device but must not turn it into a raw-joystick profile, so both fields are
             // checked.
             EXPECT_TRUE(only_profile(c).gamecontroller);
             EXPECT_EQ(only_profile(c).guid, kGuid);
         }},
        {"raw profile",
         kProfile,
         {},
         [](const InputConfiguration& c) {
             EXPECT_FALSE(only_profile(c).gamecontroller);
             EXPECT_EQ(only_profile(c).id, "pad");
             EXPECT_EQ(only_profile(c).guid, kGuid);
         }},
        {"profile without selector",
         kHead + "profile pad\n",
         {"line 2: profile needs '<id> guid <hex>' or '<id> gamecontroller'"}},
        {"profile with six tokens",
         kHead + "profile pad gamecontroller guid " + kGuid + " x\n",
         {"line 2: profile needs '<id> guid <hex>' or '<id> gamecontroller'"}},
        {"upper-case guid leaves no profile open",
         kHead + "profile pad guid 0123456789ABCDEF0123456789abcdef\nbind A button 0\nstick-x axis 0\n",
         {"line 2: profile selector must be 'guid <32 lowercase hex>' or 'gamecontroller'",
          "line 3: bind outside a profile", "line 4: stick-x outside a profile"}},
        {"unknown selector",
         kHead + "profile pad joystick\n",
         {"line 2: profile selector must be 'guid <32 lowercase hex>' or 'gamecontroller'"}},
        {"duplicate id",
         kProfile + "profile pad guid " + kOtherGuid + "\nbind A button 0\n",
         {"line 4: duplicate profile id, guid or gamecontroller profile", "line 5: bind outside a profile"}},
        {"two plain game-controller profiles",
         kHead + "profile a gamecontroller\nbind A button 0\nprofile b gamecontroller\n",
         {"line 4: duplicate profile id, guid or gamecontroller profile"}},
        {"a guid used by a raw and a game-controller profile",
         kProfile + "profile other gamecontroller guid " + kGuid + "\n",
         {"line 4: duplicate profile id, guid or gamecontroller profile"}},
        {"a failed profile line closes the open one",
         kProfile + "profile pad2\nbind B button 1\n",
         {"line 4: profile needs '<id> guid <hex>' or '<id> gamecontroller'", "line 5: bind outside a profile"}},
    };
}

std::vector<Row> profile_field_rows() {
    std::string longest_name;  // 128 bytes of "A"
    // Each pass adds two hex digits, which decode to one byte, so 128 passes give 256 digits. The
    // row for 129 bytes appends one more '41' and must fail, which places the limit on decoded
    // bytes and not on digits.
    for (int i = 0; i < 128; ++i) longest_name += "41";
    // A display name is checked after decoding. 4d79205061c3a9 is accepted with its inner blank
    // and its two bytes above 0x7f, while a blank at either end, a control byte or 7f is refused.
    // The hex itself must be lowercase and of even length. Names and controller types give the
    // same fault outside a profile as for a bad value. An enabled profile needs a binding or at
    // least one stick half, but a disabled one may be empty. That is known only once the profile
    // is complete, so the fault names the profile instead of a line.
    return {
        {"display name",
         kProfile + "display-name-hex 4d79205061c3a9\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(only_profile(c).display_name, "My Pa\xc3\xa9"); }},
        {"display name of 128 bytes",
         kProfile + "display-name-hex " + longest_name + "\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(only_profile(c).display_name, std::string(128, 'A')); }},
        {"display name of 129 bytes",
         kProfile + "display-name-hex " + longest_name + "41\n",
         {"line 4: Invalid controller display name"}},
        {"display name ending in a space",
         kProfile + "display-name-hex 4120\n",
         {"line 4: Invalid controller display name"}},
        {"display name starting with a space",
         kProfile + "display-name-hex 2041\n",
         {"line 4: Invalid controller display name"}},
        {"display name with a control byte",
         kProfile + "display-name-hex 411f\n",
         {"line 4: Invalid controller display name"}},
        {"display name with delete", kProfile + "display-name-hex 7f\n", {"line 4: Invalid controller display name"}},
        {"display name in upper-case hex",
         kProfile + "display-name-hex 4A\n",
         {"line 4: Invalid controller display name"}},
        {"display name of odd length",
         kProfile + "display-name-hex 414\n",
         {"line 4: Invalid controller display name"}},
        {"display name outside a profile",
         kHead + "display-name-hex 41\n",
         {"line 2: Invalid controller display name"}},
        {"controller type",
         kProfile + "controller-type xbox-one-wireless\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(only_profile(c).controller_type, "xbox-one-wireless"); }},
        {"unknown controller type", kProfile + "controller-type PS4\n", {"line 4: Invalid controller type"}},
        {"controller type outside a profile", kHead + "controller-type ps4\n", {"line 2: Invalid controller type"}},
        {"disabled profile without bindings",
         kHead + "profile pad guid " + kGuid + "\nenabled 0\n",
         {},
         [](const InputConfiguration& c) { EXPECT_FALSE(only_profile(c).enabled); }},
        {"enabled 2", kProfile + "enabled 2\n", {"line 4: enabled needs a profile and 0 or 1"}},
        {"enabled outside a profile", kHead + "enabled 1\n", {"line 2: enabled needs a profile and 0 or 1"}},
        {"sensitivity at both ends",
         kProfile + "sensitivity 0.1\nsensitivity 2.0\n",
         {},
         [](const InputConfiguration& c) { EXPECT_FLOAT_EQ(only_profile(c).sensitivity, 2.0f); }},
        {"sensitivity too high",
         kProfile + "sensitivity 2.01\n",
         {"line 4: sensitivity needs a profile and 0.1 to 2.0"}},
        {"sensitivity too low",
         kProfile + "sensitivity 0.05\n",
         {"line 4: sensitivity needs a profile and 0.1 to 2.0"}},
        {"sensitivity outside a profile",
         kHead + "sensitivity 1\n",
         {"line 2: sensitivity needs a profile and 0.1 to 2.0"}},
        {"stick halves",
         kProfile + "stick-x axis 3 invert\nstick-y axis 255\n",
         {},
         [](const InputConfiguration& c) {
             // The three values are whether the half is set, the axis index and whether it is
             // inverted. Without the last word 'invert' the third stays false, as stick-y shows,
             // and 255 is the highest index allowed.
             EXPECT_EQ(only_profile(c).stick_x, (StickAxis{true, 3, true}));
             EXPECT_EQ(only_profile(c).stick_y, (StickAxis{true, 255, false}));
         }},
        {"stick axis 256", kProfile + "stick-x axis 256\n", {"line 4: stick-x needs 'axis <n> [invert]'"}},
        {"stick with a wrong last word",
         kProfile + "stick-y axis 1 inverted\n",
         {"line 4: stick-y needs 'axis <n> [invert]'"}},
        {"stick without axis word", kProfile + "stick-y 1\n", {"line 4: stick-y needs 'axis <n> [invert]'"}},
        {"stick outside a profile", kHead + "stick-y axis 1\n", {"line 2: stick-y outside a profile"}},
        {"enabled profile with only a stick half", kHead + "profile pad guid " + kGuid + "\nstick-x axis 0\n", {}},
        {"enabled profile without bindings",
         kHead + "profile pad guid " + kGuid + "\nenabled 1\n",
         {"profile 'pad' has no bindings"}},
    };
}

// The faults narrow down in steps. A line that is too short or has an unknown button name gets the
// general bind message. With a valid name and at least four words, the fault concerns the source:
// 'bind A button' has three words, while 'bind Z axis 5' has four and is called malformed.
std::vector<Row> bind_rows() {
    return {
        {"button binding",
         kProfile + "bind Start button 255\n",
         {},
         [](const InputConfiguration& c) {
             // The values are kind, index, hat mask, axis sign and threshold. The comparison
             // covers all five, so the fields a button does not use must keep their defaults: mask
             // 0, sign 1 and threshold 0.5.
             EXPECT_EQ(bindings_of(c, velkor::input::kButtonStart),
                       (std::vector<InputBinding>{{BindingKind::button, 255, 0, 1, 0.5f}}));
         }},
        {"alternatives on one button",
         kProfile + "bind A button 7\n",
         {},
         [](const InputConfiguration& c) { EXPECT_EQ(bindings_of(c, velkor::input::kButtonA).size(), 2u); }},
        {"hat binding",
         kProfile + "bind D-Left hat 1 left\n",
         {},
         [](const InputConfiguration& c) {
             // The direction word becomes one bit of the mask, and left is 8, the same bit SDL
             // uses for a hat pushed left. The index 1 is the number of the hat.
             EXPECT_EQ(bindings_of(c, velkor::input::kButtonDLeft),
                       (std::vector<InputBinding>{{BindingKind::hat, 1, 8, 1, 0.5f}}));
         }},
        {"axis binding without threshold",
         kProfile + "bind Z axis 5 +\n",
         {},
         [](const InputConfiguration& c) {
             // A threshold left out becomes 0.5. The sign is not optional: 'axis 5' without + or -
             // is malformed.
             EXPECT_EQ(bindings_of(c, velkor::input::kButtonZ),
                       (std::vector<InputBinding>{{BindingKind::axis, 5, 0, 1, 0.5f}}));
         }},
        {"axis binding with threshold",
         kProfile + "bind C-Up axis 3 - 1\n",
         {},
         [](const InputConfiguration& c) {
             // A minus sign is stored as -1. The threshold 1 is the top of the range and is
             // accepted, while the bottom, 0, is refused in a row further down.
             EXPECT_EQ(bindings_of(c, velkor::input::kButtonCUp),
                       (std::vector<InputBinding>{{BindingKind::axis, 3, 0, -1, 1.0f}}));
         }},
        {"unknown button name",
         kProfile + "bind a button 0\n",
         {"line 4: bind needs a valid N64 button name and source"}},
        {"bind with three tokens",
         kProfile + "bind A button\n",
         {"line 4: bind needs a valid N64 button name and source"}},
        {"button index 256", kProfile + "bind A button 256\n", {"line 4: malformed binding"}},
        {"button with a fifth token", kProfile + "bind A button 1 2\n", {"line 4: malformed binding"}},
        {"negative button index", kProfile + "bind A button -1\n", {"line 4: malformed binding"}},
        {"unknown hat direction",
         kProfile + "bind D-Up hat 0 north\n",
         {"line 4: hat direction must be up, right, down or left"}},
        {"hat without direction", kProfile + "bind D-Up hat 0\n", {"line 4: malformed binding"}},
        {"hat index 256", kProfile + "bind D-Up hat 256 up\n", {"line 4: malformed binding"}},
        {"threshold 0",
         kProfile + "bind Z axis 5 + 0\n",
         {"line 4: axis threshold must be greater than 0 and at most 1"}},
        {"threshold above 1",
         kProfile + "bind Z axis 5 + 1.5\n",
         {"line 4: axis threshold must be greater than 0 and at most 1"}},
        {"threshold not a number", kProfile + "bind Z axis 5 + half\n", {"line 4: malformed binding"}},
        {"axis without sign", kProfile + "bind Z axis 5\n", {"line 4: malformed binding"}},
        {"axis with a wrong sign", kProfile + "bind Z axis 5 * 0.5\n", {"line 4: malformed binding"}},
        {"unknown source", kProfile + "bind A key 3\n", {"line 4: malformed binding"}},
        {"bind outside a profile", kHead + "bind A button 0\n", {"line 2: bind outside a profile"}},
        {"faults of many lines are all kept",
         kProfile + "bogus\nbind A button 999\n\nsensitivity 9\nprofile idle guid " + kOtherGuid + "\n",
         {"line 4: unknown directive 'bogus'", "line 5: malformed binding",
          "line 7: sensitivity needs a profile and 0.1 to 2.0", "profile 'idle' has no bindings"}},
    };
}

// Every table runs through here, so a new case needs no more than a new row.
void expect_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Adds the row's name to any failure below, including those raised inside the check.
        // Without it, a failure would not tell which row it came from.
        SCOPED_TRACE(row.name);
        velkor::input::InputParseResult result = velkor::input::parse_input_config(row.text);
        // EXPECT and not ASSERT, so one bad row does not hide the result of the rows after it.
        EXPECT_EQ(result.errors, row.errors);
        // The check runs even if the errors did not match, so it may see a configuration that was
        // only partly filled. The at() calls in the helpers are there for that case.
        if (row.check) row.check(result.configuration);
    }
}

// Each table has a test of its own, so a failing test already tells which part of the grammar
// broke, and one group can be run alone with a filter.
TEST(InputConfigGrammar, VersionLineAndLines) { expect_rows(version_rows()); }
TEST(InputConfigGrammar, KeyboardPortAndAssignments) { expect_rows(keyboard_and_assign_rows()); }
TEST(InputConfigGrammar, DeadzonesAndProfiles) { expect_rows(deadzone_and_profile_rows()); }
TEST(InputConfigGrammar, ProfileFields) { expect_rows(profile_field_rows()); }
TEST(InputConfigGrammar, Bindings) { expect_rows(bind_rows()); }

}  // namespace
