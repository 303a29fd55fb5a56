// Draws the main menu's labels each frame from the menu's state. The flat list stacks the
// shown entries 22.5 pixels apart (hidden ones leave no gap) with the cursor entry pulsing;
// the player-count numbers beside entry 0 show the chosen count pulsing while the cursor is on
// entry 0 and otherwise light grey with a black shadow. On the 3D signs each label follows its
// sign's anchor, is left out or drawn half-translucent by the sign's depth key, and the
// numbers beyond the controllers present are dimmed.
#include "game/frontend_handlers/main_menu_labels.h"

#include "game/frontend_handlers/handler_text_calls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

namespace text = handler_text;

// Bounds both label loops. The same index picks the name in the text group, the sign's anchor and
// its depth key, so all of these need data for every index below it.
constexpr std::uint32_t kEntries = 10;
constexpr std::uint32_t kHeadingMessage = 39;
constexpr std::uint32_t kEntryNameGroup = 20;
constexpr std::int32_t kHeadingFont = 13;
constexpr std::int32_t kLabelFont = 10;
constexpr std::int32_t kHeadingColour = 1;
constexpr std::int32_t kHeadingX = 160;
constexpr std::int32_t kHeadingY = 10;
constexpr float kFirstLineY = 40.0f;
// The half pixel is kept in a float and cut only when drawing: lines fall at 40, 62.5, 85 and
// 107.5, drawn at 40, 62, 85 and 107, so no rounding error builds up.
constexpr float kLineStep = 22.5f;
constexpr std::int32_t kPlayerNumbers = 4;
constexpr std::int32_t kFlatNumbersX = 230;
// Puts the flat list's numbers at x 230, 246, 262 and 278.
constexpr std::int32_t kNumberStep = 16;
constexpr std::int32_t kMapLabelShift = -35;
constexpr std::int32_t kMapNumbersShift = -18;
constexpr std::uint32_t kAnchorBytes = 12;
// The key is the third float of a 12-byte record: for entry 2 it lies at 2 * 12 + 8 = 32 bytes
// from the start of the models.
constexpr std::uint32_t kDepthKeyOffset = 8;
constexpr float kHalfTranslucent = 128.0f;
constexpr std::int32_t kMapPlainColour = 0;
constexpr std::int32_t kMapDimColour = 3;
constexpr std::uint32_t kNumberBufferBytes = 256;

struct Rgba {
    std::uint32_t r, g, b, a;
};
constexpr Rgba kLightGrey{224, 224, 224, 255};
constexpr Rgba kDarkGrey{64, 64, 64, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Fixes the rounding toward zero, so 62.5 gives 62 whatever rounding mode is otherwise in force.
std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

void colour(std::uint8_t* rdram, GuestCpuContext* ctx, const Rgba& c) { text::colour(rdram, ctx, c.r, c.g, c.b, c.a); }

bool entry_shown(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t) {
    return GuestCall(rdram, ctx).u32(t).call(routine::fe_menu_entry_enabled) != 0;
}
std::int32_t cursor(const std::uint8_t* rdram) { return mem_s32(rdram, g_main_menu_cursor.address); }
// The count is a signed halfword, unlike the cursor, which is a full word; reading it with the
// wrong width would take in neighbouring bytes.
std::int32_t players(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_player_count.address); }
std::uint32_t entry_name(const std::uint8_t* rdram, std::uint32_t t) {
    return text_bank_group_string(rdram, kEntryNameGroup, t);
}

// Both drawing paths end here. The library keeps these settings, so without this the next callback
// would inherit the list's centring or a label's half alpha.
void restore_text_state(std::uint8_t* rdram, GuestCpuContext* ctx) {
    text::alpha(rdram, ctx, text::kOpaque);
    text::align(rdram, ctx, text::kAlignLeft, text::kAlignDefaultVertical);
    text::default_pulse_colours(rdram, ctx);
    text::depth(rdram, ctx, text::kNoDepth);
}

// --- The flat list ---

void draw_flat_numbers(std::uint8_t* rdram, GuestCpuContext* ctx, float y, std::uint32_t buffer) {
    const bool cursor_on_counts = cursor(rdram) == 0;
    for (std::int32_t k = 1; k <= kPlayerNumbers; ++k) {
        const std::int32_t x = kFlatNumbersX + kNumberStep * (k - 1);
        // The one buffer is overwritten for each number, so it must be filled before the draws
        // below; the shadow and the number on top of it share the same text.
        text::format_number(rdram, ctx, buffer, kTrackListNumberFormat, k);
        const bool chosen = k == players(rdram);
        if (cursor_on_counts) {
            if (chosen) {
                text::colour_index(rdram, ctx, kPulsingTextColour);
            } else {
                colour(rdram, ctx, kDarkGrey);
            }
        } else if (chosen) {
            colour(rdram, ctx, kBlack);
            text::draw(rdram, ctx, x + 1, truncated(y + 1.0f), buffer);
            colour(rdram, ctx, kLightGrey);
        } else {
            colour(rdram, ctx, kDarkGrey);
        }
        text::draw(rdram, ctx, x, truncated(y), buffer);
    }
}

void draw_flat_list(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer) {
    text::depth(rdram, ctx, 0.0f);
    // This alignment stays in force for the entry names and for the numbers beside entry 0 as
    // well.
    text::align(rdram, ctx, text::kAlignCentred, text::kAlignDefaultVertical);
    text::select_font(rdram, ctx, kHeadingFont);
    text::colour_index(rdram, ctx, kHeadingColour);
    text::draw(rdram, ctx, kHeadingX, kHeadingY, text_bank_message(rdram, kHeadingMessage));
    text::line_height(rdram, ctx);
    text::select_font(rdram, ctx, kLabelFont);
    float y = kFirstLineY;
    for (std::uint32_t t = 0; t < kEntries; ++t) {
        // Skipping before y advances is what closes the gap: with entry 1 hidden, entry 2 takes
        // the line at 62.5.
        if (!entry_shown(rdram, ctx, t)) continue;
        if (static_cast<std::int32_t>(t) == cursor(rdram)) {
            text::colour_index(rdram, ctx, kPulsingTextColour);
        } else {
            colour(rdram, ctx, kLightGrey);
        }
        text::draw(rdram, ctx, kHeadingX, truncated(y), entry_name(rdram, t));
        // Runs before y is stepped, so the numbers share entry 0's line. It leaves its own colour
        // set, which is harmless because each entry chooses its colour before drawing.
        if (t == 0) draw_flat_numbers(rdram, ctx, y, buffer);
        y = y + kLineStep;
    }
    restore_text_state(rdram, ctx);
}

// --- The labels on the 3D signs ---

// B1..B5 of the game data: the fade range (B2, B1), the hide range (B4, B3) and the depth B5
// in front of which a label is plain.
struct Bounds {
    float b1, b2, b3, b4, b5;
};
// Reads five consecutive floats once per drawing pass, so all labels are compared with the same
// limits.
Bounds bounds(const std::uint8_t* rdram) {
    return {mem_f32(rdram, kTrackMapBounds), mem_f32(rdram, kTrackMapBounds + 4), mem_f32(rdram, kTrackMapBounds + 8),
            mem_f32(rdram, kTrackMapBounds + 12), mem_f32(rdram, kTrackMapBounds + 16)};
}

// The controller limit is tested before the choice, so a number beyond it is dimmed even when it
// is the chosen count. With 2 controllers, count 2 and the cursor on entry 0, number 1 is plain, 2
// pulses, 3 and 4 are dim; with the cursor elsewhere, 2 is plain too.
std::int32_t map_number_colour(const std::uint8_t* rdram, std::int32_t k) {
    const std::int32_t limit = mem_s32(rdram, g_controllers_present.address);
    if (cursor(rdram) != 0) return k - 1 < limit ? kMapPlainColour : kMapDimColour;
    if (k - 1 >= limit) return kMapDimColour;
    return k == players(rdram) ? kPulsingTextColour : kMapPlainColour;
}

void draw_map_numbers(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer) {
    // Only the row's anchor is projected; the numbers then stand a fixed 16 pixels apart on
    // screen, however far away the sign is.
    const ScreenPoint row = project_to_screen(rdram, ctx, 0, kTrackNumberRowAnchor);
    for (std::int32_t k = 1; k <= kPlayerNumbers; ++k) {
        text::format_number(rdram, ctx, buffer, kTrackMapNumberFormat, k);
        text::colour_index(rdram, ctx, map_number_colour(rdram, k));
        // The four centres are row.x - 18, - 2, + 14 and + 30. The font is already selected by the
        // caller when centre_x measures the digit.
        const std::int32_t centre = row.x + kMapNumbersShift + kNumberStep * (k - 1);
        text::draw(rdram, ctx, text::centre_x(rdram, ctx, buffer, centre), row.y, buffer);
    }
}

void draw_map_label(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, const Bounds& b, std::uint32_t buffer) {
    const float key = mem_f32(rdram, g_main_menu_models.address + kAnchorBytes * t + kDepthKeyOffset);
    // Both ends are exclusive: with limits 10 and 20, a key of 15 is hidden while 10 and 20 are
    // drawn. Leaving here for entry 0 drops its player numbers too.
    if (key > b.b4 && b.b3 > key) return;
    // Set for every drawn label, also when opaque, because the half alpha of an earlier label
    // would otherwise carry over. Entry 0's numbers take on its alpha.
    text::alpha(rdram, ctx, key > b.b2 && b.b1 > key ? kHalfTranslucent : text::kOpaque);
    text::default_pulse_colours(rdram, ctx);
    // Here the depth key decides what pulses, not the cursor as in the flat list; a key equal to
    // b5 pulses.
    if (b.b5 > key) {
        colour(rdram, ctx, kLightGrey);
    } else {
        text::colour_index(rdram, ctx, kPulsingTextColour);
    }
    // The position comes from a different table than the depth key, though both are stepped by 12
    // bytes per entry.
    const ScreenPoint at = project_to_screen(rdram, ctx, 0, kTrackLabelAnchors + kAnchorBytes * t);
    text::draw(rdram, ctx, at.x + kMapLabelShift, at.y, entry_name(rdram, t));
    if (t == 0) draw_map_numbers(rdram, ctx, buffer);
}

}  // namespace

void fe_track_map_labels_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The digits are formatted on the guest stack because the text routines take guest addresses;
    // the frame has to outlive the loop that draws from it.
    runtime::GuestStackFrame buffer(ctx, kNumberBufferBytes);
    text::depth(rdram, ctx, 0.0f);
    text::align(rdram, ctx, text::kAlignLeft, text::kAlignCentred);
    const ScreenPoint title = project_to_screen(rdram, ctx, 0, kTrackTitleAnchor);
    text::select_font(rdram, ctx, kHeadingFont);
    text::colour_index(rdram, ctx, kHeadingColour);
    const std::uint32_t heading = text_bank_message(rdram, kHeadingMessage);
    // Horizontal alignment is left in this path, so centre_x does the centring, after the heading
    // font has been selected.
    text::draw(rdram, ctx, text::centre_x(rdram, ctx, heading, title.x), title.y, heading);
    text::select_font(rdram, ctx, kLabelFont);
    const Bounds b = bounds(rdram);
    for (std::uint32_t t = 0; t < kEntries; ++t) {
        if (entry_shown(rdram, ctx, t)) draw_map_label(rdram, ctx, t, b, buffer.address());
    }
    restore_text_state(rdram, ctx);
}

void fe_track_list_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the value 1 selects the 3D signs; any other value falls back to the flat list.
    if (mem_s32(rdram, g_main_menu_models_live.address) == 1) {
        // The call goes by guest address, so it needs that routine's row registered. The callee
        // makes its own number buffer.
        GuestCall(rdram, ctx).call(routine::fe_track_map_labels_draw);
    } else {
        runtime::GuestStackFrame buffer(ctx, kNumberBufferBytes);
        draw_flat_list(rdram, ctx, buffer.address());
    }
    // Set last, since the guest calls above leave their own results in the return register.
    runtime::return_s32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kMainMenuLabelRows[] = {
    {routine::fe_track_map_labels_draw, fe_track_map_labels_draw, 0},
    {routine::fe_track_list_draw, fe_track_list_draw, 0},
};

}  // namespace

// Supplies both rows together: the list callback reaches the sign labels through the second one's
// address.
runtime::GuestFunctionRows main_menu_label_rows() { return kMainMenuLabelRows; }

}  // namespace game
