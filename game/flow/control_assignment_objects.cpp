// Each player's list of rows slides so that the selected row stays inside the list's area: a
// list that fits stays put and only the marker moves; a taller one slides so that the selected
// row runs from the top of the area (first row) to its bottom (last row). Rows fade out over one
// row spacing past either edge of the area. The rows and the marker glide at six times their
// distance per second, within 180 and 540 units a second (scaled with the page); the first frame
// after the objects are made puts everything at its place. Row 8 is never shown and takes no
// place in the list.
#include "game/flow/control_assignment_objects.h"

#include <cmath>

#include "game/core_services/queue_lock.h"
#include "game/core_services/scene_nodes.h"
#include "game/flow/settings_page_context.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ao = assign_object;

constexpr std::int32_t kListFont = 11;
// Both the most that assign_page_lines_set stores and its fixed value in the front end.
constexpr std::int16_t kShownRowsPlusTwo = 13;
constexpr std::uint32_t kViewBoxesBytes = 96;
constexpr std::uint32_t kBoxHeight = 12;

// g_assign_layout's floats.
struct Layout {
    // Heights grow upwards: the first row belongs at `top` and later rows lie lower, towards
    // `bottom`.
    float scale, spacing, x, top, bottom, depth, marker_depth;
};
// Reads seven consecutive floats from offset 4 on; the word at offset 0 is not used here.
Layout layout(const std::uint8_t* rdram) {
    const std::uint32_t a = g_assign_layout.address;
    return {mem_f32(rdram, a + 4),  mem_f32(rdram, a + 8),  mem_f32(rdram, a + 12), mem_f32(rdram, a + 16),
            mem_f32(rdram, a + 20), mem_f32(rdram, a + 24), mem_f32(rdram, a + 28)};
}
// Positions in the float table at kAssignObjectFloats, so the order of the names has to match the
// table.
enum Constant : std::uint32_t { kSpin, kMarkerScale, kTilt, kRate, kMaximum, kDecorationTilt };
float constant(const std::uint8_t* rdram, Constant c) { return mem_f32(rdram, kAssignObjectFloats + 4 * c); }
// Byte offsets from kAssignImageNames, not indices: texture() adds them to the address as they
// are.
enum Image : std::uint32_t {
    kTitleImage = 0,
    kMarkerImage = 16,
    kDecorationImage = 24,
    kRowRaised = 28,
    kRowLowered = 44
};

std::int32_t view_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_view_count.address); }

void identity(std::uint8_t* rdram, std::uint32_t rec) { page_object_identity(rdram, rec); }
void rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, float angle) {
    page_object_rotate_x(rdram, ctx, rec, angle);
}
void scale(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, float factor) {
    page_object_scale(rdram, ctx, rec, factor);
}
void place(std::uint8_t* rdram, std::uint32_t rec, float x, float y, float z) {
    page_object_place(rdram, rec, x, y, z);
}
void texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, Image image) {
    page_object_texture(rdram, ctx, rec, page_image_find(rdram, ctx, kAssignImageNames + image));
}
void hide_everywhere(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec) {
    page_object_hide(rdram, ctx, rec, 1, kAllViews);
}
// Views are a bit mask with one bit per player, so player 2 gives 4.
void show_in_view(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, std::uint32_t player) {
    page_object_show(rdram, ctx, rec, 1u << player);
}

// The glide of the marker and the rows: a wanted speed above the current one raises it within
// [slowest, fastest]; the object moves at most speed x dt towards its target. Returns whether it
// arrived.
bool glide(float* y, float target, float want, float* speed, float slowest, float fastest, float dt) {
    // The speed is only raised here, never lowered, so an object does not slow down as it nears
    // its target. Callers keep it between frames and reset it on arrival. At speed 0 and a
    // distance of 20, a wanted 120 becomes 180 with the limits 180 and 540.
    if (want > *speed) *speed = want < slowest ? slowest : (want > fastest ? fastest : want);
    const float step = *speed * dt;
    if (target > *y + step) {
        *y = *y + step;
        return false;
    }
    if (*y - step > target) {
        *y = *y - step;
        return false;
    }
    *y = target;
    // Less than one step is left, so it lands exactly on the target instead of swinging around it.
    return true;
}

// Opacity from the row's height: full between the edges, falling linearly to 0 one row spacing
// outside. With top 100 and a spacing of 20, a row at 105 gets 255 - 5 * 255 / 20 = 191.
std::uint8_t row_alpha(float y, const Layout& l) {
    const float w = l.scale * l.spacing;
    if (y > l.top + w || y < l.bottom - w) return 0;
    float a = 255.0f;
    if (y > l.top) {
        a = 255.0f - (y - l.top) * 255.0f / w;
    } else if (y < l.bottom) {
        a = 255.0f - (l.bottom - y) * 255.0f / w;
    } else {
        return 255;
    }
    return static_cast<std::uint8_t>(runtime::guest_convert_to_s32(a));
}

}  // namespace

// Each player owns a run of kPerPlayer records. Neither index is checked here; the routines below
// refuse players from 4 up first.
std::uint32_t assign_object_record(std::uint32_t player, std::uint32_t k) {
    return g_player_page_drum_rows.address + ao::kPerPlayer * ao::kSize * player + ao::kSize * k;
}

void assign_page_lines_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t views = view_count(rdram);
    // Stays 0 for a view count outside 1..4, which has no entry in the layout table.
    std::int32_t height = 0;
    if (views >= 1 && views <= 4) {
        height =
            mem_s32(rdram, kPlayerPageLayouts + kViewBoxesBytes * static_cast<std::uint32_t>(views - 1) + kBoxHeight);
    }
    page_font_select(rdram, ctx, kListFont);
    // 24 units are set aside and each line takes 16, so a height of 200 gives 11 lines. In the
    // front end the result is replaced by 13 whatever the height.
    const std::int32_t lines = (height - 24) / 16;
    std::int16_t stored = static_cast<std::int16_t>(lines);
    if (kShownRowsPlusTwo < lines || page_in_front_end(rdram)) stored = kShownRowsPlusTwo;
    runtime::write_u16(rdram, g_player_page_row_limit.address, static_cast<std::uint16_t>(stored));
}

void assign_page_player_objects_create(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    if (player >= 4) return;
    // The last record of the player's run is left out here, though the free routine below goes
    // over it too.
    for (std::uint32_t r = 0; r < ao::kPerPlayer - 1; ++r) {
        const std::uint32_t rec = assign_object_record(player, r);
        // A node of -1 marks a record without an object. Others are skipped, so a repeated call
        // does not create a second object for them.
        if (mem_s32(rdram, rec + ao::kNode) != -1) continue;
        const std::uint32_t kind = mem_u32(rdram, rec + ao::kKind);
        const bool flagged = kind <= 2 || kind == 9 || kind == 10;
        page_object_create(rdram, ctx, rec, kAssignObjectNames, flagged ? 0x42000u : 0u,
                           mem_u32(rdram, g_assign_object_colour.address));
        // Hidden in all views first and then shown in the player's own; the other order would end
        // with it hidden.
        hide_everywhere(rdram, ctx, rec);
        show_in_view(rdram, ctx, rec, player);
    }
    const float tilt = constant(rdram, kDecorationTilt);
    // With two or more views the title sits lower (105 instead of 115) and the decorations take
    // their other heights.
    const bool several = view_count(rdram) >= 2;
    const std::uint32_t title = assign_object_record(player, ao::kTitle);
    texture(rdram, ctx, title, kTitleImage);
    identity(rdram, title);
    rotate_x(rdram, ctx, title, tilt);
    place(rdram, title, 0.0f, several ? 105.0f : 115.0f, 200.0f);
    texture(rdram, ctx, assign_object_record(player, ao::kMarker), kMarkerImage);
    const std::uint32_t first = assign_object_record(player, ao::kDecorationA);
    texture(rdram, ctx, first, kDecorationImage);
    identity(rdram, first);
    rotate_x(rdram, ctx, first, tilt);
    scale(rdram, ctx, first, 0.5f);
    // The place table holds, for each decoration, x, then y for several views, then y for a single
    // view: floats 0, 1 and 2 for the first and 3, 4 and 5 for the second.
    place(rdram, first, mem_f32(rdram, kAssignDecorationPlaces),
          mem_f32(rdram, kAssignDecorationPlaces + (several ? 4 : 8)), 100.0f);
    const std::uint32_t second = assign_object_record(player, ao::kDecorationB);
    identity(rdram, second);
    rotate_x(rdram, ctx, second, tilt);
    place(rdram, second, mem_f32(rdram, kAssignDecorationPlaces + 12),
          mem_f32(rdram, kAssignDecorationPlaces + (several ? 16 : 20)), 100.0f);
    // The form word lets assign_page_player_update run, and freeing clears it. The fresh word
    // makes the next update put things in place without gliding.
    write_u32(rdram, g_player_page_form.address + 4 * player, 1);
    write_u32(rdram, g_assign_objects_fresh.address + 4 * player, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

// Works out the selected row's height, moves the marker to it, then lays out the rows around the
// same height. Does nothing before the objects are created or after they are freed.
void assign_page_player_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    if (player >= 4 || mem_u32(rdram, g_player_page_form.address + 4 * player) == 0) return;
    const Layout l = layout(rdram);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool fresh = mem_u32(rdram, g_assign_objects_fresh.address + 4 * player) != 0;
    const std::int32_t cursor = mem_s16(rdram, g_player_page_selected.address + 2 * player);
    // Shown rows before the selected one. With the cursor on row 9, rows 0 to 9 less the hidden
    // row 8 leave 8 before it.
    std::int32_t below = 0;
    for (std::int32_t r = 0; r < cursor && r < static_cast<std::int32_t>(ao::kRows); ++r)
        below += r != kHiddenAssignRow;
    // The number of steps from the first shown row to the last: rows 0 to 11 without row 8 are
    // eleven rows, ten steps apart.
    const float n = 10.0f;
    const float row_step = l.scale * l.spacing;
    const float k = static_cast<float>(below);
    // With top 100 and bottom -100, a spacing of 24 needs 240 units, more than the 200 there are,
    // so the list slides and k = 5 puts the selected row at 100 - 200 * 5 / 10 = 0. A spacing of
    // 16 fits, and k = 5 gives 100 - 80 = 20.
    const float cursor_y = row_step * n > l.top - l.bottom ? l.top - (l.top - l.bottom) * k / n : l.top - row_step * k;

    // The marker.
    const std::uint32_t marker = assign_object_record(player, ao::kMarker);
    const float spin = constant(rdram, kSpin);
    // The marker's record keeps its turning angle in the field the rows use for their highlight.
    // kSpin is both the angle gained per second and the value at which it wraps, so a round takes
    // one second.
    float angle = mem_f32(rdram, marker + ao::kHighlight) + dt * spin;
    if (angle > spin) angle = angle - spin;
    write_f32(rdram, marker + ao::kHighlight, angle);
    // The marker lies at another depth than the rows, so its height is scaled to keep the same
    // ratio to depth and line up in perspective. A row at height 60 and depth 200 puts a marker at
    // depth 150 at height 45: both ratios are 0.3.
    const float marker_target = cursor_y * l.marker_depth / l.depth;
    float marker_y = marker_target;
    if (!fresh) {
        const std::uint32_t speed_word = g_assign_marker_speed.address + 4 * player;
        float speed = mem_f32(rdram, speed_word);
        marker_y = mem_f32(rdram, marker + ao::kPosition + 4);
        const float want = 6.0f * l.scale * std::fabs(marker_target - marker_y);
        if (glide(&marker_y, marker_target, want, &speed, 180.0f * l.scale, 540.0f * l.scale, dt)) {
            // Back to the slowest speed on arrival, because glide never lowers it and the next
            // move would otherwise start at the old pace.
            speed = 180.0f * l.scale;
        }
        write_f32(rdram, speed_word, speed);
    }
    place(rdram, marker, -110.0f * l.scale + l.x * l.marker_depth / l.depth, marker_y, l.marker_depth);
    identity(rdram, marker);
    scale(rdram, ctx, marker, l.scale * constant(rdram, kMarkerScale));
    page_object_rotate_z(rdram, ctx, marker, angle);
    rotate_x(rdram, ctx, marker, constant(rdram, kTilt));

    // The rows.
    const float tilt = constant(rdram, kTilt), rate = constant(rdram, kRate), maximum = constant(rdram, kMaximum);
    const std::uint32_t colour = mem_u32(rdram, g_assign_row_colour.address);
    const std::uint32_t speed_word = g_assign_row_speed.address + 4 * player;
    // One speed serves all the player's rows, so a raise caused by one row carries over to the
    // rest and the list moves together.
    float speed = mem_f32(rdram, speed_word);
    bool settled = true;
    // Row 0's place, found by going back up from the selected row. The loop steps down once per
    // shown row, so the selected row comes out at cursor_y again.
    float row_y = cursor_y + row_step * k;
    for (std::uint32_t r = 0; r < ao::kRows; ++r) {
        const std::uint32_t rec = assign_object_record(player, r);
        const bool selected = static_cast<std::int32_t>(r) == cursor;
        float highlight = mem_f32(rdram, rec + ao::kHighlight);
        if (fresh) {
            highlight = selected ? maximum : 0.0f;
        } else if (selected) {
            // The highlight is an angle that rises at kRate per second while the row is selected
            // and falls back at the same rate, held between 0 and kMaximum.
            highlight = highlight + rate * dt;
            if (highlight > maximum) highlight = maximum;
        } else {
            highlight = highlight - rate * dt;
            if (highlight < 0.0f) highlight = 0.0f;
        }
        write_f32(rdram, rec + ao::kHighlight, highlight);
        float x = l.x - 40.0f * l.scale;
        // Rows 10 and 11 are moved 20 units to either side of the column, before scaling.
        if (r == 10) x = x - 20.0f * l.scale;
        if (r == 11) x = x + 20.0f * l.scale;
        float y = row_y;
        if (!fresh) {
            y = mem_f32(rdram, rec + ao::kPosition + 4);
            // The target is recomputed every frame, so a cursor change during a glide simply
            // redirects the row from where it is.
            if (!glide(&y, row_y, 6.0f * std::fabs(row_y - y), &speed, 180.0f * l.scale, 540.0f * l.scale, dt)) {
                settled = false;
            }
        }
        place(rdram, rec, x, y, l.depth);
        identity(rdram, rec);
        scale(rdram, ctx, rec, l.scale);
        rotate_x(rdram, ctx, rec, highlight - tilt);
        // The image changes where the drawn angle, highlight less tilt, goes from negative to
        // positive.
        const Image image = highlight > tilt ? kRowRaised : kRowLowered;
        texture(rdram, ctx, rec, image);
        // The hidden row is still moved and textured like the others; its alpha of 0 is what keeps
        // it out of view.
        const std::uint8_t alpha = r == kHiddenAssignRow ? 0 : row_alpha(y, l);
        write_u8(rdram, rec + ao::kAlpha, alpha);
        // Alpha is the low byte of the colour word: 0x80808000 with alpha 191 becomes 0x808080BF.
        page_object_colour(rdram, rec, (colour & 0xFFFFFF00u) | alpha);
        if (alpha != 0) {
            show_in_view(rdram, ctx, rec, player);
        } else {
            hide_everywhere(rdram, ctx, rec);
        }
        // Row 10 has a second object 180 units to its right. It takes the row's height, angle,
        // image and alpha directly, so it needs no glide or highlight of its own.
        if (r == 10) {
            const std::uint32_t companion = assign_object_record(player, ao::kCompanion);
            place(rdram, companion, x + 180.0f * l.scale, y, l.depth);
            identity(rdram, companion);
            scale(rdram, ctx, companion, l.scale);
            rotate_x(rdram, ctx, companion, highlight - tilt);
            texture(rdram, ctx, companion, image);
            page_object_colour(rdram, companion, (colour & 0xFFFFFF00u) | alpha);
            if (alpha != 0) {
                show_in_view(rdram, ctx, companion, player);
            } else {
                hide_everywhere(rdram, ctx, companion);
            }
        }
        // The hidden row leaves the height as it is, so row 9 follows row 7 without a gap.
        if (r != kHiddenAssignRow) row_y = row_y - row_step;
    }
    // Once no row is still gliding the speed drops to 0, and the next move starts again from at
    // least the slowest speed.
    write_f32(rdram, speed_word, settled ? 0.0f : speed);
    // Cleared only after both marker and rows have been placed; from the next frame on they glide.
    write_u32(rdram, g_assign_objects_fresh.address + 4 * player, 0);
}

// Clearing the form word at the end stops assign_page_player_update from working on the freed
// records.
void assign_page_player_objects_free(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    if (player >= 4) return;
    for (std::uint32_t r = 0; r < ao::kPerPlayer; ++r) {
        page_object_free(rdram, ctx, assign_object_record(player, r));
    }
    write_u32(rdram, g_player_page_form.address + 4 * player, 0);
}

namespace {

// The low byte is taken as signed, so 0xFF becomes -1 and, as an unsigned number, 0xFFFFFFFF. The
// routines' test for players from 4 up then refuses it.
std::uint32_t low_byte_player(std::uint64_t reg) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(reg & 0xFF)));
}

}  // namespace

// The player comes from the word at the stack pointer, not from an argument register.
void assign_page_player_objects_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    assign_page_player_objects_create(rdram, ctx, low_byte_player(runtime::mem_u32(rdram, sp)));
}

// The player is taken from register t2, so a guest caller must have it there; a0 is not looked at.
void assign_page_player_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    assign_page_player_update(rdram, ctx, low_byte_player(ctx->r[runtime::kT2]));
}

// Here the player is in s4.
void assign_page_player_objects_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    assign_page_player_objects_free(rdram, ctx, low_byte_player(ctx->r[runtime::kS4]));
}

namespace {

// Three of these names are overloaded; the row's function type selects the version that takes only
// memory and context.
constexpr runtime::GuestFunctionRow kControlAssignmentObjectRows[] = {
    {routine::assign_page_player_objects_free, assign_page_player_objects_free, 0},
    {routine::assign_page_player_update, assign_page_player_update, 0},
    {routine::assign_page_player_objects_create, assign_page_player_objects_create, 0},
    {routine::assign_page_lines_set, assign_page_lines_set, 0},
};

}  // namespace

runtime::GuestFunctionRows control_assignment_objects_rows() { return kControlAssignmentObjectRows; }

}  // namespace game
