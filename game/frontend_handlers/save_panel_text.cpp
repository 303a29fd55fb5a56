// The save selection's panels draw their texts at points of the player's preview boards,
// projected into the player's view, in the text library's current state; every call goes
// through the library's routines by guest address. A list row of notes stands for one of the
// port's open save entries, counted from the note under the cursor (or from an end of the list
// when there is none); the list comes from the Controller Paks, so the walks are bounded.
#include "game/frontend_handlers/save_panel_text.h"

#include <cstring>

#include "game/core_services/view_records.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/float_conversion.h"

namespace game::save_panels {

namespace {

using namespace save_select;

// The frame is 16 bytes of argument area, 8 for the projection result, 12 for a point of three
// floats and then the buffer, 292 in all. The offsets below follow from these sizes, so a change
// to one part must move every offset after it.
constexpr std::uint32_t kFrameBytes = 16 + 8 + 12 + PanelText::kBufferBytes;
constexpr std::uint32_t kResultOffset = 16;  // above the callees' argument area
constexpr std::uint32_t kPointOffset = 24;
constexpr std::uint32_t kBufferOffset = 36;
constexpr std::uint32_t kScaleOffset = 4;     // in the save selection layout
constexpr std::uint32_t kDivisorOffset = 24;  // in the save selection layout
constexpr std::int32_t kFillFromEndStatus = 8;
constexpr std::int32_t kWindowTop = kFirstNoteEntry;
constexpr std::int32_t kWindowBottom = kLastNoteEntry;

// A row matches when its entry's note lies on the listed port.
bool matches(const std::uint8_t* rdram, std::uint32_t cell, std::int32_t port) {
    // The handle is tested first, so a cell without one is rejected before its port is looked up.
    return handle_cell(rdram, cell) != 0 && note_port(rdram, cell) == port;
}

// The matching element numbered `wanted` walking from `from` (numbered 0 when `count_from` is
// set, else the first match is 0).
std::uint32_t numbered(const std::uint8_t* rdram, std::uint32_t from, bool forward, std::int32_t wanted,
                       std::int32_t port, bool count_from) {
    // The counter holds the number of the last match. Starting at 0 counts the starting cell as
    // already numbered; starting at -1 makes the first match number 0.
    std::int32_t number = count_from ? 0 : -1;
    std::uint32_t at = from;
    if (count_from) {
        // The starting cell is returned as it is, without the port test that the other cells must
        // pass.
        if (wanted == 0) return from;
        at = neighbour_cell(rdram, from, forward);
    }
    // The limit counts visited cells, not matches, so a list that loops back on itself still ends,
    // with 0. Without count_from, cells on ports 0, 1, 0, 0 searched for port 0 are numbered 0,
    // none, 1, 2, so wanted 2 gives the fourth.
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step, at = neighbour_cell(rdram, at, forward)) {
        if (!matches(rdram, at, port)) continue;
        if (++number == wanted) return at;
    }
    return 0;
}

std::int32_t distance(std::int32_t a, std::int32_t b) { return a > b ? a - b : b - a; }

}  // namespace

// The guest frame is a member, so addresses taken from it, such as that of buffer(), are for use
// only while this object exists.
PanelText::PanelText(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)
    : rdram_(rdram), ctx_(ctx), frame_(ctx, kFrameBytes) {}

void PanelText::font(std::int32_t number) { GuestCall(rdram_, ctx_).s32(number).call(routine::font_select_locked); }
void PanelText::colour(std::int32_t index) { GuestCall(rdram_, ctx_).s32(index).call(routine::text_set_color_index); }
void PanelText::align(std::int32_t horizontal, std::int32_t vertical) {
    GuestCall(rdram_, ctx_).s32(horizontal).s32(vertical).call(routine::text_set_align);
}
void PanelText::alpha(float value) { GuestCall(rdram_, ctx_).f32(value).call(routine::text_set_alpha); }
void PanelText::depth(float value) { GuestCall(rdram_, ctx_).f32(value).call(routine::text_set_depth); }
void PanelText::char_spacing(std::int32_t spacing) {
    GuestCall(rdram_, ctx_).s32(spacing).call(routine::text_set_char_spacing);
}
void PanelText::pulse_defaults() {
    GuestCall(rdram_, ctx_)
        .u32(runtime::mem_u32(rdram_, g_pulse_colors_default.address))
        .u32(runtime::mem_u32(rdram_, g_pulse_colors_default.address + 4))
        .call(routine::text_set_pulse_colors);
}
void PanelText::depth_curve(float z) { GuestCall(rdram_, ctx_).f32(z).call(routine::depth_curve_apply); }
// The height is that of the library's current font, so the font must be chosen before this is
// called.
std::int32_t PanelText::line_height() {
    return static_cast<std::int32_t>(GuestCall(rdram_, ctx_).call(routine::text_line_height));
}
std::int32_t PanelText::width(std::uint32_t text) {
    if (text == 0) return 0;
    return static_cast<std::int32_t>(GuestCall(rdram_, ctx_).u32(text).s32(-1).call(routine::text_width));
}
void PanelText::draw(std::int32_t x, std::int32_t y, std::uint32_t text) {
    if (text == 0) return;
    // Coordinates are cut to signed 16 bits before they are passed on, here and in the other
    // drawing calls: 40000 would arrive as -25536.
    GuestCall(rdram_, ctx_)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .u32(text)
        .call(routine::text_draw);
}
void PanelText::draw_centred(std::uint32_t text, std::int32_t x, std::int32_t y) {
    if (text == 0) return;
    // The library works out the starting x from the text as it would be drawn now, so the font
    // must already be set. The result comes back in a full register, and only its low 16 bits are
    // the coordinate.
    const auto start = static_cast<std::int16_t>(
        GuestCall(rdram_, ctx_).u32(text).s32(static_cast<std::int16_t>(x)).call(routine::text_center_x));
    draw(start, y, text);
}
void PanelText::draw_ending_at(std::uint32_t text, std::int32_t x, std::int32_t y) {
    if (text == 0) return;
    const auto start = static_cast<std::int16_t>(
        GuestCall(rdram_, ctx_).u32(text).s32(static_cast<std::int16_t>(x)).call(routine::text_right_x));
    draw(start, y, text);
}
void PanelText::draw_wrapped(std::int32_t x, std::int32_t y, std::int32_t wrap, std::uint32_t text) {
    if (text == 0) return;
    GuestCall(rdram_, ctx_)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .s32(wrap)
        .u32(text)
        .call(routine::text_draw_fitted);
}
void PanelText::box(std::uint32_t box, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    GuestCall(rdram_, ctx_)
        .u32(box)
        .s32(static_cast<std::int16_t>(x0))
        .s32(static_cast<std::int16_t>(y0))
        .s32(static_cast<std::int16_t>(x1))
        .s32(static_cast<std::int16_t>(y1))
        .call(routine::ui_box_set_rect);
}

std::pair<std::int32_t, std::int32_t> PanelText::project(std::int32_t p, std::uint32_t point) {
    const std::uint32_t result = frame_.address(kResultOffset);
    // Clears both halves of the result, so if the routine writes nothing the answer is 0, 0 and
    // not the point of an earlier projection.
    runtime::write_u32(rdram_, result, 0);
    GuestCall(rdram_, ctx_)
        .s32(p)
        .u32(point)
        .u32(view_record(static_cast<std::uint32_t>(p)))
        .u32(0)
        .u32(result)
        .call(routine::project_point_to_screen);
    // The result is two signed 16-bit values, x then y. They are returned by value, so a later
    // projection into the same slot does not change a pair the caller already holds.
    return {runtime::mem_s16(rdram_, result), runtime::mem_s16(rdram_, result + 2)};
}

std::pair<std::int32_t, std::int32_t> PanelText::project(std::int32_t p, float x, float y, float z) {
    // The point has its own slot in the frame, apart from the result, so clearing the result does
    // not touch it. A second call overwrites the point.
    const std::uint32_t point = frame_.address(kPointOffset);
    runtime::write_f32(rdram_, point, x);
    runtime::write_f32(rdram_, point + 4, y);
    runtime::write_f32(rdram_, point + 8, z);
    return project(p, point);
}

std::uint32_t PanelText::buffer() const { return frame_.address(kBufferOffset); }

std::int32_t row_offset(std::int32_t px, float k, float s, float d) {
    // With px 200, k 45, s 0.5 and d 50 the shift is 300 * 22.5 / 50 = 135 and the row starts at
    // 65. The conversion cuts toward zero, so 64.7 becomes 64 and -3.7 becomes -3.
    const float shift = (300.0f * (k * s)) / d;
    return runtime::guest_convert_to_s32(static_cast<float>(px) - shift, runtime::GuestRoundingMode::TowardZero);
}

float panel_scale(const std::uint8_t* rdram) {
    const float s = runtime::mem_f32(rdram, g_save_select_layout.address + kScaleOffset);
    return player_count(rdram) > 1 ? s * 0.5f : s;
}

float offset_divisor(const std::uint8_t* rdram) {
    return runtime::mem_f32(rdram, g_save_select_layout.address + kDivisorOffset);
}

std::uint32_t row_note(const std::uint8_t* rdram, std::int32_t r, std::int32_t v, std::uint32_t selected,
                       std::int32_t port, std::int32_t mode) {
    // Rows are counted outward from the cursor row, which stands for the selected note itself.
    // With the cursor on row 5, row 7 is the second note of the port after the selected one and
    // row 4 the first before it.
    if (selected != 0) {
        const std::uint32_t found = numbered(rdram, selected, r >= v, distance(r, v), port, true);
        if (found != 0) return found;
    }
    // Reached with no selected note, or when the walk ran out of notes on that side. Rows below
    // the cursor, and all rows while the status is under 8, are then numbered from the start of
    // the list, the window's top row being the port's first note. The rest are numbered back from
    // the end, the bottom row being its last.
    if (v < r || mode < kFillFromEndStatus) {
        return numbered(rdram, first_cell(rdram), true, distance(r, kWindowTop), port, false);
    }
    return numbered(rdram, last_cell(rdram), false, distance(r, kWindowBottom), port, false);
}

DepthWindow depth_window(const std::uint8_t* rdram, std::uint32_t at) {
    // The floats lie in memory in the order k, w2, w1, and the struct's fields must keep that
    // order because they are filled by position.
    return {runtime::mem_f32(rdram, at), runtime::mem_f32(rdram, at + 4), runtime::mem_f32(rdram, at + 8)};
}

std::optional<std::pair<std::int32_t, std::int32_t>> start_row(std::uint8_t* rdram, PanelText& text, std::int32_t p,
                                                               std::uint32_t record, const DepthWindow& window) {
    using namespace panel_entry;
    const float key = runtime::mem_f32(rdram, record + kValue);
    const std::uint8_t alpha = runtime::mem_u8(rdram, record + kAlpha);
    // The test comes before any library call, so a hidden row leaves the text state as the row
    // before it set it. Alpha 0 hides the board whatever its key is.
    if ((window.w1 < key && key < window.w2) || alpha == 0) return std::nullopt;
    text.alpha(static_cast<float>(alpha));
    text.pulse_defaults();
    // This is only a starting colour; a caller that sets its own afterwards replaces it.
    text.colour(key < window.k ? kWhite : kPulsingTextColour);
    text.depth_curve(runtime::mem_f32(rdram, record + kPosition + 8) - 10.0f);
    return text.project(p, record + kPosition);
}

std::uint32_t panel_layout(const std::uint8_t* rdram, std::int32_t p) {
    constexpr std::uint32_t kLayoutBytes = 24;
    // A count below 1 is treated as 1; otherwise count - 1 would wrap to a huge unsigned offset.
    // The table holds kMaxPlayers records for each player count, so count 3 and player 1 give
    // record 2 * kMaxPlayers + 1.
    const std::int32_t count = player_count(rdram) < 1 ? 1 : player_count(rdram);
    return g_fe_profile_layout.address +
           kLayoutBytes * (kMaxPlayers * static_cast<std::uint32_t>(count - 1) + static_cast<std::uint32_t>(p));
}

void draw_note_name(PanelText& text, std::int32_t x, std::int32_t y, std::int32_t count, std::uint32_t name) {
    const std::int32_t limit = count == 1 ? 98 : (count == 2 ? 70 : 55);
    // For two players a name 80 wide is over the limit of 70 and gets spacing 0, while one exactly
    // 70 wide keeps the current spacing. Spacing -1 is set afterwards in both cases, so a name's
    // spacing does not carry over to the next text.
    if (text.width(name) > limit) text.char_spacing(0);
    text.draw_wrapped(x, y, limit, name);
    text.char_spacing(-1);
}

std::uint32_t player_note_name(const std::uint8_t* rdram, std::int32_t p) {
    std::uint32_t link = save_link(rdram, p);
    // A player without a linked entry falls back to the default cell. If no entry can be reached
    // from there either, the result is 0, which the PanelText calls draw as nothing.
    if (link == 0) link = default_cell(p);
    const std::uint32_t entry = entry_of(rdram, link);
    return entry == 0 ? 0 : entry + save_entry::kName;
}

std::uint32_t message(const std::uint8_t* rdram, std::uint32_t number) { return text_bank_message(rdram, number); }

std::uint32_t group_string(const std::uint8_t* rdram, std::uint32_t group, std::uint32_t index) {
    return text_bank_group_string(rdram, group, index);
}

std::uint32_t status_text(const std::uint8_t* rdram, std::int32_t mode) {
    static constexpr std::uint32_t kTexts[] = {161, 165, 169, 166, 168, 148};  // statuses -5 .. 0
    // The bounds guard the table index mode + 5: status -5 takes the first number, 161, and status
    // 0 the last, 148. Any other status gives 0, and the list panel then shows the row's own
    // label.
    if (mode < -5 || mode > 0) return 0;
    return message(rdram, kTexts[mode + 5]);
}

}  // namespace game::save_panels
