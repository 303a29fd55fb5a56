#pragma once
// What the save selection's panel handlers share: the text calls they make through the
// library's routines, the projection of a preview record's point into the player's view, the
// horizontal offset of a row's text, and the search for the note a list row stands for.
#include <cstdint>
#include <optional>
#include <utility>

#include "game/ui/text_colours.h"
#include "runtime/base/guest_calling_convention.h"

namespace game::save_panels {

// Text colours the panels use.
inline constexpr std::int32_t kGrey = 0;
inline constexpr std::int32_t kWhite = 1;
inline constexpr std::int32_t kUnavailable = 4;
inline constexpr std::int32_t kKeyColour = 16;
inline constexpr std::int32_t kNoticeColour = 17;

// A panel's drawing: text calls by guest address, and a frame on the guest stack holding the
// projection results, a point to project and a text buffer. A text of 0 (missing from the
// text bank) draws nothing and measures 0.
class PanelText {
public:
    PanelText(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

    void font(std::int32_t number);
    void colour(std::int32_t index);
    void align(std::int32_t horizontal, std::int32_t vertical);
    void alpha(float value);
    void depth(float value);
    void char_spacing(std::int32_t spacing);
    void pulse_defaults();
    void depth_curve(float z);
    std::int32_t line_height();
    std::int32_t width(std::uint32_t text);
    void draw(std::int32_t x, std::int32_t y, std::uint32_t text);
    void draw_centred(std::uint32_t text, std::int32_t x, std::int32_t y);
    void draw_ending_at(std::uint32_t text, std::int32_t x, std::int32_t y);
    void draw_wrapped(std::int32_t x, std::int32_t y, std::int32_t wrap, std::uint32_t text);
    void box(std::uint32_t box, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

    // The screen position of the three floats at `point` in player `p`'s view.
    std::pair<std::int32_t, std::int32_t> project(std::int32_t p, std::uint32_t point);
    // The same for a point given here.
    std::pair<std::int32_t, std::int32_t> project(std::int32_t p, float x, float y, float z);

    // A buffer of kBufferBytes in the frame.
    std::uint32_t buffer() const;
    static constexpr std::uint32_t kBufferBytes = 256;

private:
    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    runtime::GuestStackFrame frame_;
};

// The row offset: px - 300 k s / d in single precision, truncated.
std::int32_t row_offset(std::int32_t px, float k, float s, float d);

// The panel scale s (halved for two or more players) and the offset divisor d.
float panel_scale(const std::uint8_t* rdram);
float offset_divisor(const std::uint8_t* rdram);

// The open save entry a list row r stands for, with the cursor row `v`, the note under the
// cursor `selected`, the port `port` whose notes the list shows and the port's status `mode`;
// 0 for none.
std::uint32_t row_note(const std::uint8_t* rdram, std::int32_t r, std::int32_t v, std::uint32_t selected,
                       std::int32_t port, std::int32_t mode);

// A panel's depth window over its boards' keys (the floats K, W2, W1 at `at`): a board whose key
// lies strictly between W1 and W2 has no text; below K its text is white, else pulsing.
struct DepthWindow {
    float k, w2, w1;
};
DepthWindow depth_window(const std::uint8_t* rdram, std::uint32_t at);

// Starts a list row at preview record `record` of player p: nothing when the board lies inside
// the window or has faded out; else the text takes the board's alpha, the default pulse
// colours, the window's colour and the board's depth, and the board's projected point.
std::optional<std::pair<std::int32_t, std::int32_t>> start_row(std::uint8_t* rdram, PanelText& text, std::int32_t p,
                                                               std::uint32_t record, const DepthWindow& window);

// The address of the panel layout of player p for the current player count.
std::uint32_t panel_layout(const std::uint8_t* rdram, std::int32_t p);
// FeProfileLayout fields.
inline constexpr std::uint32_t kLayoutTop = 0x04;
inline constexpr std::uint32_t kLayoutWidth = 0x08;
inline constexpr std::uint32_t kLayoutHeight = 0x0C;
inline constexpr std::uint32_t kLayoutCentre = 0x10;

// A note's name on a list row in the current colour: drawn tight when wider than the panel's
// limit for `count` players, and fitted to that limit.
void draw_note_name(PanelText& text, std::int32_t x, std::int32_t y, std::int32_t count, std::uint32_t name);

// The name of player p's save entry (the player's default one when it has none); 0 when the
// entry lies outside guest RAM.
std::uint32_t player_note_name(const std::uint8_t* rdram, std::int32_t p);

// The text bank's messages and group strings, 0 for a missing one.
std::uint32_t message(const std::uint8_t* rdram, std::uint32_t number);
std::uint32_t group_string(const std::uint8_t* rdram, std::uint32_t group, std::uint32_t index);

// The row's text by the port status (row 2 of both list panels); 0 for statuses without one.
std::uint32_t status_text(const std::uint8_t* rdram, std::int32_t mode);

}  // namespace game::save_panels
