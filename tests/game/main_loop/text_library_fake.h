#pragma once
// A recording fake of the text library at its guest addresses: every drawn string is logged with
// the font, colour, alignment, depth and alpha in force when it was drawn, so a screen's output
// reads as a table of what a player would see. Widths are 8 pixels a character and the line
// height is 10, numbers simple enough to work positions out by hand. One character measured alone
// (text_char_width) is 8 pixels too, except ':' with fixed width off, which is 3, so a routine that
// measures its separator the wrong way shows. A colour set as RGB (text_set_color) shows as
// kRgbColour | 0xRRGGBB; text_printf draws its format with %d and %s filled in.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test {

inline constexpr std::int32_t kFakeCharWidth = 8;
inline constexpr std::int32_t kFakeLineHeight = 10;
inline constexpr std::int32_t kFakeNarrowColon = 3;
inline constexpr std::int32_t kRgbColour = 0x10000000;

struct DrawnText {
    std::int32_t font;
    std::int32_t colour;
    std::int32_t align_h;
    std::int32_t align_v;
    float depth;
    float alpha;
    std::int32_t x;
    std::int32_t y;
    std::string text;
    bool operator==(const DrawnText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DrawnText& d);

// "block" rows carry the box width and height in place of nothing: x, y as given, text as read.
class TextLibraryFake {
public:
    explicit TextLibraryFake(test_support::GuestMachine& machine);

    const std::vector<DrawnText>& drawn() const { return drawn_; }
    std::vector<std::string>& calls() { return calls_; }
    void clear() {
        drawn_.clear();
        calls_.clear();
    }
    std::int32_t font() const { return font_; }
    std::int32_t colour() const { return colour_; }
    float depth() const { return depth_; }
    float alpha() const { return alpha_; }
    // The lock was given back as often as it was taken, and never taken twice.
    bool lock_balanced() const { return lock_depth_ == 0 && !lock_nested_; }
    bool fixed_width() const { return fixed_width_; }
    void set_fixed_width(bool on) { fixed_width_ = on; }

private:
    void drawn(std::uint8_t* rdram, std::int32_t x, std::int32_t y, std::uint32_t string);

    test_support::RecordedCalls fakes_;
    std::vector<DrawnText> drawn_;
    std::vector<std::string> calls_;
    std::int32_t font_ = -1;
    std::int32_t colour_ = -1;
    float depth_ = -1.0f;
    float alpha_ = -1.0f;
    int lock_depth_ = 0;
    bool lock_nested_ = false;
    bool fixed_width_ = true;
};

// A text bank bound at fixed test addresses: messages, the first string of choice groups and
// the choice strings, each written where the screens look them up, with the group and choice
// counts that bound a group (the highest group given and the strings given).
class TestTextBank {
public:
    explicit TestTextBank(std::uint8_t* rdram);
    void message(std::uint32_t number, const std::string& text);
    void group(std::uint32_t group, std::uint16_t first);
    // The choice strings from index 0 on.
    void choices(const std::vector<std::string>& strings);
    // A string of the bank's string area; its address.
    std::uint32_t text(const std::string& text);

private:
    std::uint8_t* rdram_;
    std::uint32_t next_;
};

// project_point_to_screen standing in as a flat projection: the point's x and y are the screen
// position. Logged as "project(viewport,view record,a3)".
void add_projection_fake(test_support::RecordedCalls& calls);

std::string guest_string(const std::uint8_t* rdram, std::uint32_t address);
// Writes a string ending in 0 at `address`; the address just past it.
std::uint32_t place_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text);

}  // namespace main_loop_test
