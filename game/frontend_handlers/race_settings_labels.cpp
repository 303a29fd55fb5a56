// The race settings screen draws its rows as 3D tiles; these callbacks put the words and
// markers on them each frame. The text callback projects each tile's anchor into the first view
// and writes the item's name and current value there, skipping tiles turned edge-on or faded
// out; the marker callback lays a sprite over a value tile, choosing the image frame by the
// tile's turn and, for the bar items, cutting the bar to the value; the cursor callback shows the
// list's cursor and scroll arrows only while the 3D tiles are off. Each callback leaves the text
// state as it found it.
#include "game/frontend_handlers/race_settings_labels.h"
#include "game/system/c_library/float_to_unsigned.h"

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend_handlers/handler_text_calls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;
namespace ht = handler_text;

constexpr std::int32_t kListFont = 11;
constexpr std::int32_t kPulseColour = 22;
constexpr std::uint32_t kTitleMessage = 45;
constexpr std::uint32_t kLockedTrackMessage = 232;
constexpr std::uint32_t kItemNamesGroup = 1;
// Multiplied by the panel scale and taken off the projected x, so the text starts to the left of
// its anchor by a distance that shrinks and grows with the panel.
constexpr float kTextOffset = 35.0f;
constexpr std::int32_t kLockedTrack = 5;
constexpr std::int32_t kRowPixels = 13;
constexpr std::int32_t kVisibleRows = 5;
constexpr std::uint32_t kBufferBytes = 256;
// Labels sit at entry n and values at entry 21 + n, so 42 is the first entry after those two
// blocks of 21.
constexpr std::uint32_t kTitleAnchorEntry = 42;

// SpriteDesc fields.
constexpr std::uint32_t kDescX = 0x0E;
constexpr std::uint32_t kDescY = 0x10;
constexpr std::uint32_t kDescWidth = 0x14;
constexpr std::uint32_t kDescHeight = 0x16;
constexpr std::uint32_t kDescAlpha = 0x18;
constexpr std::uint32_t kDescFlag = 0x19;
// The row and column fields cut a rectangle out of the image. Both ends are inclusive: a full
// width w is written as columns 0 to w - 1.
constexpr std::uint32_t kDescFirstRow = 0x1C;
constexpr std::uint32_t kDescLastRow = 0x1E;
constexpr std::uint32_t kDescFirstColumn = 0x20;
constexpr std::uint32_t kDescLastColumn = 0x22;
constexpr std::uint32_t kDescFlags = 0x2C;
constexpr std::uint32_t kDescSlot = 0x34;
constexpr std::uint32_t kSpriteSlots = 200;

// The bounds from kOptionsBounds: marker hide range and frame bound, then label and value hide
// ranges and steady bounds.
namespace bound {
// Each hide constant is the index of the range's lower end, and the upper end is the next index.
// That is why 1, 4 and 7 have no name; renumbering must keep those gaps.
constexpr std::uint32_t kMarkerHide = 0;
constexpr std::uint32_t kMarkerFrame = 2;
constexpr std::uint32_t kLabelHide = 3;
constexpr std::uint32_t kLabelSteady = 5;
constexpr std::uint32_t kValueHide = 6;
constexpr std::uint32_t kValueSteady = 8;
}  // namespace bound
float bound_at(const std::uint8_t* rdram, std::uint32_t i) { return mem_f32(rdram, kOptionsBounds + 4 * i); }

// One array holds the label, value and title tiles: item 3 has its label in entry 3 and its value
// in entry 24. The index is not checked here, so callers compare an item number with
// kSettingsItemKinds first.
std::uint32_t entry(std::uint32_t index) { return g_settings_panel.address + pe::kBytes * index; }
float depth_key(const std::uint8_t* rdram, std::uint32_t record) { return mem_f32(rdram, record + pe::kValue); }
std::uint8_t alpha_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_u8(rdram, record + pe::kAlpha); }
float panel_scale(const std::uint8_t* rdram) { return mem_f32(rdram, kSettingsPanelLayout); }
// `n` is a byte offset into the settings, not an item number: item 3, for example, reads offset
// 0x20. The byte is signed.
std::int32_t setting(const std::uint8_t* rdram, std::int32_t n) {
    return mem_s8(rdram, g_settings.address + static_cast<std::uint32_t>(n));
}

// Where the point at `anchor` (three floats) lands on screen in the first view.
void project(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t anchor, std::int32_t* x, std::int32_t* y) {
    runtime::GuestStackFrame screen(ctx, 8);
    // The routine hands back two 16-bit coordinates, x then y. Clearing the word first makes the
    // result 0, 0 should the routine store nothing.
    runtime::write_u32(rdram, screen.address(), 0);
    GuestCall(rdram, ctx)
        .u32(0)
        .u32(anchor)
        .u32(g_view_records.address)
        .u32(0)
        .u32(screen.address())
        .call(routine::project_point_to_screen);
    *x = mem_s16(rdram, screen.address());
    *y = mem_s16(rdram, screen.address() + 2);
}

// The fraction is dropped toward zero: px 160 at scale 0.5 gives 160 - 17.5 = 142.5, so the text
// starts at 142.
std::int32_t text_x(const std::uint8_t* rdram, std::int32_t px) {
    return runtime::guest_convert_to_s32(static_cast<float>(px) - panel_scale(rdram) * kTextOffset,
                                         runtime::GuestRoundingMode::TowardZero);
}

// A tile is drawn while its depth key lies outside the hide range (a NaN key never is) and it is
// not faded out.
bool tile_drawn(const std::uint8_t* rdram, std::uint32_t record, std::uint32_t hide) {
    const float key = depth_key(rdram, record);
    // Both ends of the range count as outside. With bounds 1.0 and 2.0, keys 1.0 and 2.0 are drawn
    // and 1.5 is not. A NaN fails both comparisons and so hides the tile.
    const bool outside = bound_at(rdram, hide) >= key || key >= bound_at(rdram, hide + 1);
    return outside && alpha_of(rdram, record) != 0;
}

std::uint32_t group_choice(const std::uint8_t* rdram, std::uint32_t group, bool on) {
    return text_bank_group_string(rdram, group, on ? 1 : 0);
}

// Returns `buffer` itself so that value_text can pass it straight on. The next formatted value
// overwrites it, so the text has to be drawn before another item is formatted.
std::uint32_t formatted(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::uint32_t format_index,
                        std::int32_t value) {
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(mem_u32(rdram, kOptionsValueFormats + 4 * format_index))
        .s32(value)
        .call(routine::sprintf);
    return buffer;
}

// The value text of item `n`, 0 for the items that show none.
std::uint32_t value_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t n, std::uint32_t buffer) {
    // Items 14, 15, 18 and 19 are absent because bar_length turns their values into a bar; they
    // reach the default and get no text.
    switch (n) {
        case 0: {
            const std::int32_t track = mem_s8(rdram, g_current_track.address);
            // The track number indexes a table of string pointers, so it is bounded on both sides
            // before the read.
            if (track < 0 || track >= kRaceTracks) return 0;
            return mem_u32(rdram, kUnlockNamesA + 4 * static_cast<std::uint32_t>(track));
        }
        case 1:
            return text_bank_group_string(rdram, 35,
                                          static_cast<std::uint32_t>(mem_s8(rdram, g_record_selection_kind.address)));
        case 2:
            return formatted(rdram, ctx, buffer, 0, mem_s16(rdram, g_race_laps.address));
        case 3: {
            const std::int32_t v = setting(rdram, 0x20);
            return text_bank_message(rdram, v == 0 ? 208 : (v == 1 ? 130 : 12));
        }
        case 4:
            return group_choice(rdram, 36, setting(rdram, 0x21) != 0);
        case 5:
            return formatted(rdram, ctx, buffer, 1, setting(rdram, 0x22));
        case 6:
            return formatted(rdram, ctx, buffer, 2, setting(rdram, 0x23));
        case 7:
            return formatted(rdram, ctx, buffer, 3, setting(rdram, 0x24));
        case 8:
            // The sense is the reverse of item 3: here 1 selects message 208 and any other value
            // 130, while there 0 selects 208.
            return text_bank_message(rdram, setting(rdram, 0x25) == 1 ? 208 : 130);
        case 9:
            return formatted(rdram, ctx, buffer, 4, setting(rdram, 0x26));
        case 10:
            return formatted(rdram, ctx, buffer, 5, setting(rdram, 0x27));
        case 11:
            return group_choice(rdram, 16, setting(rdram, 0x28) != 0);
        case 12:
            return group_choice(rdram, 16, mem_s8(rdram, g_model_variant_option.address) != 0);
        case 13: {
            // In game type 3 the value comes from the current course entry instead of the
            // settings: byte 2 of a 5-byte entry, so index 3 reads offset 2 + 15 = 17.
            if (mem_s32(rdram, g_game_type.address) == 3) {
                const std::uint32_t index = mem_u8(rdram, kCourseEntryIndex);
                return group_choice(rdram, 16, mem_u8(rdram, kCourseEntries + 2 + 5 * index) != 0);
            }
            // This setting has a third state. It has to be caught before the on/off choice below,
            // which would show 2 as plain "on".
            if (setting(rdram, 0x1C) == 2) return text_bank_group_string(rdram, 18, 2);
            return group_choice(rdram, 16, setting(rdram, 0x1C) != 0);
        }
        case 17:
            return formatted(rdram, ctx, buffer, 6, mem_s16(rdram, g_cpu_entrant_request.address));
        case 20:
            return group_choice(rdram, 16, mem_s8(rdram, g_race_skip_ready_test.address) != 0);
        default:
            return 0;
    }
}

// One tile's text at the tile's projected anchor, plain while the tile faces the camera and
// pulsing once it turns past the steady bound.
void draw_tile_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t steady,
                    std::uint32_t text) {
    // The tile's alpha stays in the text state after this call; the text callback puts it back to
    // opaque once, after its loop.
    ht::alpha(rdram, ctx, static_cast<float>(alpha_of(rdram, record)));
    std::int32_t px = 0;
    std::int32_t py = 0;
    project(rdram, ctx, record + pe::kPosition, &px, &py);
    ht::default_pulse_colours(rdram, ctx);
    // A key equal to the steady bound already pulses, since the plain colour needs the bound to be
    // strictly greater.
    ht::colour_index(rdram, ctx, bound_at(rdram, steady) > depth_key(rdram, record) ? kPlainColour : kPulseColour);
    ht::draw(rdram, ctx, text_x(rdram, px), py, text);
}

// Called with either state on each update, not only to hide. Callers take a true result as the end
// of their work for this frame and leave the rest of the descriptor as it was.
bool set_hidden(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc, bool hidden) {
    return GuestCall(rdram, ctx).u32(desc).u32(hidden ? 1 : 0).call(routine::sprite_set_hidden) != 0;
}

std::int32_t desc_s16(const std::uint8_t* rdram, std::uint32_t desc, std::uint32_t field) {
    return mem_s16(rdram, desc + field);
}
// Only the low 16 bits are kept, so a position left of or above the screen survives: -5 is stored
// as 0xFFFB and desc_s16 reads it back as -5.
void set_desc_s16(std::uint8_t* rdram, std::uint32_t desc, std::uint32_t field, std::int32_t value) {
    write_u16(rdram, desc + field, static_cast<std::uint16_t>(value));
}
// Every divisor passed in this code is a nonzero constant, so division by zero does not arise.
std::int32_t divide(std::int32_t a, std::int32_t b) { return runtime::guest_div(a, b).quotient; }

// The length of an item's bar, for the items drawn as bars.
bool bar_length(const std::uint8_t* rdram, std::int32_t n, std::int32_t span, std::int32_t* length) {
    switch (n) {
        case 14:
            *length = divide(mem_s8(rdram, g_part_b_race_hide.address) * span, 3);
            return true;
        case 15:
            *length = divide(mem_s8(rdram, g_wind_x.address) * span, 4);
            return true;
        case 18:
            *length = divide(mem_s8(rdram, g_pace_level.address) * span, 5);
            return true;
        case 19:
            *length = divide(mem_s8(rdram, g_setting_26.address) * span, 2);
            return true;
        default:
            return false;
    }
}

}  // namespace

void overlay_a_func_803AECE4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 1);
    // Leaving here comes before any change to the text state, so there is nothing to restore.
    // fe_options_cursor_update tests the same global the other way round and hides its sprites
    // when it is 1.
    if (mem_s32(rdram, g_settings_panel_built.address) != 1) return;
    runtime::GuestStackFrame buffer(ctx, kBufferBytes);
    runtime::write_u8(rdram, buffer.address(), 0);
    ht::depth(rdram, ctx, 0.0f);
    ht::align(rdram, ctx, ht::kAlignLeft, 1);

    std::int32_t x = 0;
    std::int32_t y = 0;
    project(rdram, ctx, entry(kTitleAnchorEntry) + pe::kPosition, &x, &y);
    // The font is chosen before centre_x because that call gets no font of its own and measures
    // with the current one.
    ht::select_font(rdram, ctx, kTitleFont);
    ht::colour_index(rdram, ctx, kPlainColour);
    const std::uint32_t title = text_bank_message(rdram, kTitleMessage);
    if (title != 0) {
        GuestCall(rdram, ctx).u32(buffer.address()).u32(title).call(routine::text_sprintf);
        ht::draw(rdram, ctx, ht::centre_x(rdram, ctx, buffer.address(), x), y, buffer.address());
    }

    // The extra line appears only without expanded memory and with this one track selected.
    if (mem_u8(rdram, g_ram_expanded.address) == 0 && mem_s8(rdram, g_current_track.address) == kLockedTrack) {
        ht::select_font(rdram, ctx, kListFont);
        runtime::GuestStackFrame point(ctx, 16);
        const std::uint32_t first = entry(0) + pe::kPosition;
        // The second layout float is a distance in panel units, scaled by the first so that the
        // line keeps its place relative to item 0 at any panel size. With scale 0.5 and distance
        // 20 the point lies 10 below the label's y.
        const float drop = panel_scale(rdram) * mem_f32(rdram, kSettingsPanelLayout + 4);
        // x is 0 rather than the label's x, because the line is centred on the projected point
        // instead of starting beside the label.
        runtime::write_f32(rdram, point.address(), 0.0f);
        runtime::write_f32(rdram, point.address() + 4, mem_f32(rdram, first + 4) - drop);
        runtime::write_f32(rdram, point.address() + 8, mem_f32(rdram, first + 8));
        project(rdram, ctx, point.address(), &x, &y);
        ht::colour_index(rdram, ctx, kPulseColour);
        const std::uint32_t line = text_bank_message(rdram, kLockedTrackMessage);
        ht::draw(rdram, ctx, ht::centre_x(rdram, ctx, line, x), y, line);
    }

    // Selected again whatever happened above: the title left its own font active, and the branch
    // for the locked track does not always run.
    ht::select_font(rdram, ctx, kListFont);
    const std::int32_t count = mem_s16(rdram, g_settings_item_count.address);
    // `i` is a position in the shown list and `n` the item found there. The second limit keeps the
    // walk within the list's possible length even if the count is larger; an entry out of range is
    // skipped and the walk goes on.
    for (std::int32_t i = 0; i < count && i < kSettingsItemKinds; ++i) {
        const std::int32_t n = mem_s16(rdram, g_settings_items.address + 2 * static_cast<std::uint32_t>(i));
        if (n < 0 || n >= kSettingsItemKinds) continue;
        const std::uint32_t label = entry(static_cast<std::uint32_t>(n));
        const std::uint32_t value = entry(21 + static_cast<std::uint32_t>(n));
        // Label and value are tested separately, each with its own range and alpha, so one can be
        // visible while the other is turned away.
        if (tile_drawn(rdram, label, bound::kLabelHide)) {
            draw_tile_text(rdram, ctx, label, bound::kLabelSteady,
                           text_bank_group_string(rdram, kItemNamesGroup, static_cast<std::uint32_t>(n)));
        }
        if (tile_drawn(rdram, value, bound::kValueHide)) {
            // Formatted only when the tile is drawn, and drawn at once, because all items share
            // the one buffer.
            const std::uint32_t text = value_text(rdram, ctx, n, buffer.address());
            if (text != 0) draw_tile_text(rdram, ctx, value, bound::kValueSteady, text);
        }
    }

    // Undoes the alignment, alpha and depth set above and in draw_tile_text, so that text drawn
    // later does not inherit them.
    ht::align(rdram, ctx, ht::kAlignLeft, ht::kAlignDefaultVertical);
    ht::alpha(rdram, ctx, ht::kOpaque);
    ht::depth(rdram, ctx, ht::kNoDepth);
    // Set again because the guest calls in between ran on the same context.
    runtime::return_u32(ctx, 1);
}

// The descriptor's flags say what the marker follows: the upper 16 bits are the item and the low 4
// bits the mode. 0x000F0001 is item 15 in mode 1.
void fe_options_marker_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t flags = mem_u32(rdram, desc + kDescFlags);
    const std::int32_t n = static_cast<std::int32_t>(flags >> 16);
    const std::uint32_t mode = flags & 0xF;
    runtime::return_u32(ctx, 1);
    // A marker naming no item has no tile to follow.
    if (n >= kSettingsItemKinds) return;
    const std::uint32_t value = entry(21 + static_cast<std::uint32_t>(n));
    const float key = depth_key(rdram, value);
    // Here the test is for being inside the range, with both ends again outside. Unlike in
    // tile_drawn, a NaN key does not hide the marker.
    const bool edge_on = key > bound_at(rdram, bound::kMarkerHide) && bound_at(rdram, bound::kMarkerHide + 1) > key;
    const bool hidden = edge_on || alpha_of(rdram, value) == 0;
    if (set_hidden(rdram, ctx, desc, hidden)) {
        runtime::return_u32(ctx, 1);
        return;
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    project(rdram, ctx, value + pe::kPosition, &px, &py);
    const std::int32_t w = desc_s16(rdram, desc, kDescWidth);
    const std::int32_t h = desc_s16(rdram, desc, kDescHeight);
    // The image is a stack of four frames, so the marker is centred by the height of one frame.
    // With w 48 and h 64, a tile at 160, 100 puts the sprite at 136, 92.
    const std::int32_t frame = divide(h, 4);
    set_desc_s16(rdram, desc, kDescX, px - divide(w, 2));
    set_desc_s16(rdram, desc, kDescY, py - divide(frame, 2));
    std::int32_t first_row = 0;
    std::int32_t last_row = frame - 1;
    // The full width is restored on each update, because the cut made for a bar stays in the
    // descriptor.
    set_desc_s16(rdram, desc, kDescFirstColumn, 0);
    set_desc_s16(rdram, desc, kDescLastColumn, w - 1);
    const std::uint8_t alpha = alpha_of(rdram, value);
    // Full opacity is stored as 254, so 255 never reaches the descriptor from here.
    write_u8(rdram, desc + kDescAlpha, alpha == 255 ? 254 : alpha);
    // The frame is picked in two independent steps: past the bound moves down two frames, mode 1
    // moves down one. With h 64 the rows are 0 to 15 at first, 32 to 47 past the bound, 16 to 31
    // in mode 1 and 48 to 63 with both.
    if (key > bound_at(rdram, bound::kMarkerFrame)) {
        first_row += divide(h, 2);
        last_row += divide(h, 2);
    }
    if (mode == 1) {
        first_row += frame;
        last_row += frame;
        std::int32_t length = 0;
        // The bar is measured against w - 1, the last column, so a value at its divisor shows the
        // whole width and a value of 0 still leaves column 0.
        if (bar_length(rdram, n, w - 1, &length)) set_desc_s16(rdram, desc, kDescLastColumn, length);
    }
    set_desc_s16(rdram, desc, kDescFirstRow, first_row);
    set_desc_s16(rdram, desc, kDescLastRow, last_row);
    // Comes after all the fields are written, so the sprite is set from a complete descriptor.
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
    runtime::return_u32(ctx, 1);
}

void fe_options_cursor_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t flags = mem_u32(rdram, desc + kDescFlags);
    // Four 4-bit fields: p0 turns pulsing on, p1 picks the part being drawn, p2 the group of
    // positions and p3 the pair of images. 0x1031 gives p0 = 1, p1 = 3, p2 = 0 and p3 = 1.
    const std::uint32_t p0 = flags & 0xF;
    const std::uint32_t p1 = (flags >> 4) & 0xF;
    const std::uint32_t p2 = (flags >> 8) & 0xF;
    const std::uint32_t p3 = (flags >> 12) & 0xF;
    const auto done = [ctx]() { runtime::return_u32(ctx, 1); };
    if (set_hidden(rdram, ctx, desc, mem_s32(rdram, g_settings_panel_built.address) == 1)) return done();
    const std::int32_t first = mem_s16(rdram, g_settings_first_row.address);
    const std::int32_t count = mem_s16(rdram, g_settings_item_count.address);
    bool hide = false;
    // Other values of p2 never hide the sprite. In group 0, part 2 goes away at the top of the
    // list and part 3 when fewer than five items remain from the first row: 8 items with first row
    // 4 leave 4, so it is hidden.
    if (p2 == 1) hide = p1 == 2;
    if (p2 == 0) hide = (p1 == 2 && first == 0) || (p1 == 3 && count - first < kVisibleRows);
    if (hide && set_hidden(rdram, ctx, desc, true)) return done();

    // Picks the second image of the pair when the setting can be adjusted; parts 2 and up use it
    // regardless.
    const std::uint32_t sel = mem_s8(rdram, g_settings_adjustable.address) != 0 || p1 >= 2 ? 1 : 0;
    GuestCall(rdram, ctx)
        .u32(desc)
        .u32(mem_u32(rdram, kOptionsCursorImages + 8 * p3 + 4 * sel))
        .u32(1)
        .call(routine::sprite_set_image);
    // Without p0 the alpha is not written at all, so the descriptor keeps the one it has.
    if (p0 != 0) {
        GuestCall pulse(rdram, ctx);
        pulse.call(routine::ui_pulse_get);
        write_u8(rdram, desc + kDescAlpha,
                 static_cast<std::uint8_t>(guest_float_to_unsigned(255.0f * pulse.result_f32())));
    }
    // Each position is two 16-bit numbers, x then y, with four positions to a group: p2 = 1 and p1
    // = 3 read offset 16 + 12 = 28. They name the sprite's centre, hence the half width and half
    // height taken off below.
    const std::uint32_t position = kOptionsCursorPositions + 16 * p2 + 4 * p1;
    set_desc_s16(rdram, desc, kDescX, mem_s16(rdram, position) - divide(desc_s16(rdram, desc, kDescWidth), 2));
    set_desc_s16(rdram, desc, kDescY, mem_s16(rdram, position + 2) - divide(desc_s16(rdram, desc, kDescHeight), 2));
    if (p2 == 0) {
        ht::select_font(rdram, ctx, kListFont);
        const std::int32_t cursor = mem_s16(rdram, g_settings_cursor.address);
        // Part 0 moves left by the width of the selected item's name, measured in the list font
        // chosen just above. A cursor outside the list leaves it at the table position.
        if (p1 == 0 && cursor >= 0 && cursor < kSettingsItemKinds) {
            const std::int32_t kind = mem_s16(rdram, g_settings_items.address + 2 * static_cast<std::uint32_t>(cursor));
            const std::uint32_t name = text_bank_group_string(rdram, kItemNamesGroup, static_cast<std::uint32_t>(kind));
            if (name != 0) {
                const auto width =
                    static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(name).s32(-1).call(routine::text_width));
                set_desc_s16(rdram, desc, kDescX, desc_s16(rdram, desc, kDescX) - width);
            }
        }
        // Only parts 0 and 1 follow the cursor down the rows; with cursor 6 and first row 4 they
        // move 2 * 13 = 26 pixels. The others stay where the table puts them.
        if (p1 <= 1) set_desc_s16(rdram, desc, kDescY, desc_s16(rdram, desc, kDescY) + kRowPixels * (cursor - first));
    }
    if (p1 == 1) write_u8(rdram, desc + kDescFlag, 1);
    if (p1 == 3) {
        const std::uint32_t slot = runtime::mem_u16(rdram, desc + kDescSlot);
        // The slot comes from the descriptor, so it is bounded before it is used to write into the
        // table. Records are 32 bytes: slot 3 changes the byte at 96 + 0x15 = 117, and the OR
        // keeps its other bits.
        if (slot < kSpriteSlots) {
            const std::uint32_t at = g_sprite_slot_table.address + 32 * slot + 0x15;
            write_u8(rdram, at, static_cast<std::uint8_t>(mem_u8(rdram, at) | 8));
        }
    }
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
    done();
}

namespace {

// Pairs each guest routine with the function here that implements it; a further callback needs its
// own row to be reachable through race_settings_label_rows.
constexpr runtime::GuestFunctionRow kRaceSettingsLabelRows[] = {
    {routine::fe_options_marker_update, fe_options_marker_update, 0},
    {routine::fe_options_cursor_update, fe_options_cursor_update, 0},
    {routine::overlay_a_func_803AECE4, overlay_a_func_803AECE4, 0},
};

}  // namespace

runtime::GuestFunctionRows race_settings_label_rows() { return kRaceSettingsLabelRows; }

}  // namespace game
