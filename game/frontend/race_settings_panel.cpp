// The rows of the race settings screen are 3D tiles: a label and a value tile per item kind. The
// list scrolls so the cursor row stays inside the visible band (proportionally when the whole
// list is taller than the band), the tiles of the cursor row flip towards the camera, tiles fade
// out beyond the band's ends and the kinds the list does not offer are hidden without taking a
// row. A marker spins beside the cursor row. Heights ease toward their rows with a speed that
// grows with the distance; the texts on top are drawn by the screen's handlers, which read the
// alpha each tile is given here.
#include "game/frontend/race_settings_panel.h"

#include "game/core_services/scene_nodes.h"
#include "game/frontend/model_textures.h"
#include "game/frontend/panel_entry_calls.h"

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend/scene_calls.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;

constexpr std::uint32_t kPanelNameCount = 9;  // the name table's words
// Given to the nodes of kinds 0 to 2; the others are added with 0.
constexpr std::uint32_t kLitNodeFlags = 0x42000;
constexpr std::int32_t kRecordSlotType = 2;

// The three x values are in unscaled panel units, so each is multiplied by the layout's scale
// before the left edge is added.
constexpr float kMarkerX = -180.0f;
constexpr float kLabelX = -155.0f;
constexpr float kValueX = 50.0f;
// Speeds are in units per second at scale 1. The wanted speed is 60 * distance / 10, six times the
// distance, held between 180 and 540: a distance of 50 gives 300, 10 gives 180 and 120 gives 540.
constexpr float kSlowest = 180.0f;
constexpr float kFastest = 540.0f;
constexpr float kSpeedPerUnit = 60.0f;
constexpr float kSpeedDivisor = 10.0f;

// The layout floats, from kSettingsPanelLayout.
struct Layout {
    // The order has to match the floats in guest memory, since layout fills the members by
    // position. The last one is also the depth at which the marker is placed.
    float scale, spacing, left_x, top, bottom, depth, divisor;
};
Layout layout(const std::uint8_t* rdram) {
    const auto f = [rdram](std::uint32_t i) { return mem_f32(rdram, kSettingsPanelLayout + 4 * i); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), f(6)};
}
// The motion constants, from kSettingsPanelMotion.
namespace motion {
// Both the marker's speed per second and the value at which its angle wraps.
constexpr std::uint32_t kSpin = 0;
constexpr std::uint32_t kMarkerScale = 1;
constexpr std::uint32_t kRestAngle = 2;
constexpr std::uint32_t kFlipLimit = 3;
constexpr std::uint32_t kFlipRise = 4;
constexpr std::uint32_t kFlipFall = 5;
}  // namespace motion
float motion_float(const std::uint8_t* rdram, std::uint32_t i) { return mem_f32(rdram, kSettingsPanelMotion + 4 * i); }
float placement_float(const std::uint8_t* rdram, std::uint32_t i) {
    return mem_f32(rdram, kSettingsPanelPlacement + 4 * i);
}

// No range check is made here, so callers keep the index below kSettingsPanelEntries.
std::uint32_t entry(std::uint32_t index) { return g_settings_panel.address + pe::kBytes * index; }
// A node of -1 means the entry has nothing in the scene; colour and show then skip their scene
// calls.
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s32(rdram, record + pe::kNode); }

using panel_entry_calls::identity;
using panel_entry_calls::scale;
constexpr auto tilt = panel_entry_calls::rotate_x;
constexpr auto turn = panel_entry_calls::rotate_z;
constexpr auto place = panel_entry_calls::set_position;
constexpr auto texture = model_texture_set;

// The panel colour with `alpha`, given to the node; the alpha is kept in the record for the
// handlers that draw the texts on top.
void colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint8_t alpha) {
    runtime::write_u8(rdram, record + pe::kAlpha, alpha);
    const std::int32_t node = node_of(rdram, record);
    if (node == -1) return;
    // The routine takes the colour by address, so the changed word needs a place in guest memory
    // for the length of the call.
    runtime::GuestStackFrame word(ctx, 8);
    // Only the low byte is replaced: 0x80A0C0FF with alpha 0x40 becomes 0x80A0C040. The shared
    // panel colour itself is not changed.
    write_u32(rdram, word.address(), (mem_u32(rdram, kSettingsPanelColour) & 0xFFFFFF00u) | alpha);
    GuestCall(rdram, ctx).s32(node).u32(word.address()).call(routine::scene_node_set_colour);
}

void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, bool shown) {
    const std::int32_t node = node_of(rdram, record);
    if (node == -1) return;
    // Showing clears the flags and hiding sets them; both routines take the same arguments, so
    // only the target differs.
    GuestCall(rdram, ctx)
        .s32(node)
        .u32(0)
        .u32(kAllViews)
        .call(shown ? routine::scene_node_clear_flags : routine::scene_node_set_flags);
}

void create_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    identity(rdram, ctx, record);
    // A kind outside the name table has no definition to show: its tile stays absent.
    const std::uint32_t kind = mem_u32(rdram, record + pe::kKind);
    if (kind >= kPanelNameCount) return;
    const std::uint32_t definition =
        scene_calls::find_definition(rdram, ctx, mem_u32(rdram, kSettingsPanelNames + 4 * kind));
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(record + pe::kMatrix)
                                   .s32(-1)
                                   .u32(kind <= 2 ? kLitNodeFlags : 0)
                                   .call(routine::scene_node_add);
    // Stored first, because the next call reads the node back through the record.
    write_u32(rdram, record + pe::kNode, node);
    GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(kSettingsPanelColour).call(routine::scene_node_set_colour);
}

// The backdrop and the four fixed parts, tilted towards the camera.
void place_fixed_parts(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Needed once per build, as fe_settings_panel_animate moves the marker and the tiles but none
    // of these five.
    const float part_tilt = placement_float(rdram, 0);
    const float upper_y = placement_float(rdram, 1);
    const float lower_y = placement_float(rdram, 5);
    struct Part {
        std::uint32_t index;
        float x, y, z, scale, turn;
    };
    const Part parts[] = {
        {kPanelBackdrop, 0.0f, 115.0f, 200.0f, 1.0f, 0.0f},
        {44, placement_float(rdram, 2), upper_y, 100.0f, 0.5f, 0.0f},
        {45, placement_float(rdram, 4), upper_y, 100.0f, 1.0f, placement_float(rdram, 3)},
        {46, placement_float(rdram, 6), lower_y, 100.0f, 0.5f, 0.0f},
        {47, placement_float(rdram, 7), lower_y, 100.0f, 1.0f, 0.0f},
    };
    for (const Part& part : parts) {
        const std::uint32_t record = entry(part.index);
        identity(rdram, ctx, record);
        tilt(rdram, ctx, record, part_tilt);
        // Entry 45 alone has a turn, so the other zeros in the table are never applied.
        if (part.index == 45) turn(rdram, ctx, record, part.turn);
        if (part.scale != 1.0f) scale(rdram, ctx, record, part.scale);
        place(rdram, record, part.x, part.y, part.z);
    }
}

// One frame of easing of `y` toward `target` with the shared speed at `speed_address`; true
// when the value arrived.
bool ease(std::uint8_t* rdram, std::uint32_t speed_address, float& y, float target, float dt, float panel_scale) {
    // Moves y by the stored speed, which is shared: all tiles of a pass ease with one speed word,
    // so a tile far from its row hurries the others along.
    const float distance = target - y;
    const float magnitude = distance < 0.0f ? -distance : distance;
    float speed = mem_f32(rdram, speed_address);
    const float wanted = kSpeedPerUnit * magnitude / kSpeedDivisor;
    // The speed is chosen anew only when it has fallen below what the distance asks for, so it
    // does not drop as the tile gets near. At scale 1 a distance of 50 sets 300, and a frame of
    // 1/30 second moves 10; the next distance of 40 asks for 240, and 300 stays.
    if (speed < wanted) {
        const float slowest = kSlowest * panel_scale;
        const float fastest = kFastest * panel_scale;
        speed = wanted < slowest ? slowest : (wanted > fastest ? fastest : wanted);
    }
    const float step = dt * speed;
    bool arrived = false;
    // A step that would overshoot ends on the target exactly, so the tile does not swing round it.
    // The speed then goes back to the slowest for whoever eases next.
    if (step > magnitude) {
        y = target;
        speed = kSlowest * panel_scale;
        arrived = true;
    } else {
        y = distance > 0.0f ? y + step : y - step;
        // Covers the tile at rest: with distance 0 and a speed of 0 the step is 0, the branch
        // above is not taken, and the equality has to report the arrival.
        arrived = y == target;
    }
    write_f32(rdram, speed_address, speed);
    return arrived;
}

// A tile's alpha at height y: opaque inside the band, fading over one row beyond its ends.
std::uint8_t band_alpha(float y, const Layout& l, float step) {
    // Heights grow upward, so top is the larger number. Dropping everything more than one row
    // outside keeps the fractions below between 0 and 255, which the cast to a byte relies on.
    if (y > l.top + step || y < l.bottom - step) return 0;
    float fraction = 255.0f;
    if (y > l.top) {
        // With the top at 100 and a row step of 40, y = 120 is half a row outside and leaves
        // 127.5, while y = 140 leaves 0.
        fraction = 255.0f - (y - l.top) * 255.0f / step;
    } else if (y < l.bottom) {
        fraction = 255.0f - (l.bottom - y) * 255.0f / step;
    } else {
        return 255;
    }
    return static_cast<std::uint8_t>(runtime::guest_convert_to_s32(fraction));
}

bool kind_offered(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t kind) {
    return GuestCall(rdram, ctx).u32(0).s32(kind).call(routine::fe_race_settings_item_enabled) != 0;
}

// The value tiles of rows that cannot change stay flat.
bool value_fixed(const std::uint8_t* rdram, std::int32_t kind) {
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    if (type == kGameTypeSeries) {
        // In a series just one value can change: the score penalty, and that only while the course
        // entry index is 0.
        return !(runtime::mem_u8(rdram, kCourseEntryIndex) == 0 && kind == settings_item::kScorePenalty);
    }
    return type == kRecordSlotType && kind == settings_item::kEntrants;
}

// Moves the flip angle at `rise` or `fall` per second and holds it between 0 and `limit`. Snapping
// jumps straight to the end it is heading for.
float flipped(float angle, bool raised, bool snap, float dt, float limit, float rise, float fall) {
    if (raised) {
        if (snap) return limit;
        const float next = angle + dt * rise;
        return next > limit ? limit : next;
    }
    if (snap) return 0.0f;
    const float next = angle - dt * fall;
    return next < 0.0f ? 0.0f : next;
}

// The matrix is made anew from the angle in every frame, so rounding errors do not add up.
void tile_matrix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float panel_scale, float angle) {
    identity(rdram, ctx, record);
    scale(rdram, ctx, record, panel_scale);
    tilt(rdram, ctx, record, angle);
}

}  // namespace

// Safe to repeat for entries that already have a node, which are skipped. The images are set once
// the nodes are made, and the built flag comes after both because fe_settings_panel_animate does
// nothing until it is set.
void fe_settings_panel_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kSettingsPanelEntries; ++i) {
        if (node_of(rdram, entry(i)) == -1) create_node(rdram, ctx, entry(i));
    }
    texture(rdram, ctx, entry(kPanelBackdrop), kPanelBackdropImage);
    texture(rdram, ctx, entry(kPanelMarker), kPanelMarkerImage);
    texture(rdram, ctx, entry(44), kPanelPartImageA);
    texture(rdram, ctx, entry(45), kPanelPartImageB);
    place_fixed_parts(rdram, ctx);
    write_u32(rdram, g_settings_panel_built.address, 1);
    // Makes the next animation pass put everything at its target at once, instead of easing in
    // from old or zero heights.
    write_u32(rdram, g_settings_panel_snap.address, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void fe_race_settings_display_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The animation runs before the list is refreshed, so it uses the items and the count that the
    // previous call left.
    GuestCall(rdram, ctx).call(routine::fe_settings_panel_animate);
    std::uint32_t count = 0;
    for (std::int32_t kind = 0; kind < kSettingsItemKinds; ++kind) {
        if (!kind_offered(rdram, ctx, kind)) continue;
        // The offered kinds are packed without gaps: if 0, 2 and 5 are offered, the list starts 0,
        // 2, 5 and the count is 3. Words past the count keep old values, so readers have to
        // respect the count.
        runtime::write_u16(rdram, g_settings_items.address + 2 * count, static_cast<std::uint16_t>(kind));
        ++count;
    }
    runtime::write_u16(rdram, g_settings_item_count.address, static_cast<std::uint16_t>(count));
}

// Works down from the cursor: first the cursor row's height, then the marker beside it, then all
// tiles relative to that row.
void fe_settings_panel_animate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_s32(rdram, g_settings_panel_built.address) == 0) return;
    const Layout l = layout(rdram);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const std::int32_t c = mem_s16(rdram, g_settings_cursor.address);
    const std::int32_t n = mem_s16(rdram, g_settings_item_count.address);
    const bool snap = mem_s32(rdram, g_settings_panel_snap.address) != 0;
    const float step = l.spacing * l.scale;
    const float band = l.top - l.bottom;

    // Long lists scroll in proportion, so the last row reaches the band's bottom.
    const float offset = static_cast<float>(n - 1) * step > band
                             ? static_cast<float>(c) * band / static_cast<float>(n - 1)
                             : static_cast<float>(c) * step;
    const float cursor_y = l.top - offset;

    const std::uint32_t marker = entry(kPanelMarker);
    const float spin_rate = motion_float(rdram, motion::kSpin);
    // The marker's value field holds its spin angle; in the tiles the same field holds the flip
    // angle.
    float spin = mem_f32(rdram, marker + pe::kValue) + dt * spin_rate;
    if (spin > spin_rate) spin = spin - spin_rate;
    write_f32(rdram, marker + pe::kValue, spin);
    // The marker lies at another depth than the tiles. Multiplying by the ratio of the depths puts
    // it on the same line of sight from the origin: a row at 60 and depth 300 matches 20 at depth
    // 100.
    const float marker_target = cursor_y * l.divisor / l.depth;
    float marker_y = mem_f32(rdram, marker + pe::kPosition + 4);
    if (snap) {
        marker_y = marker_target;
    } else {
        // The marker has its own speed word, so its arrival does not slow the rows down. The
        // result is ignored, as nothing waits for it.
        ease(rdram, g_settings_marker_speed.address, marker_y, marker_target, dt, l.scale);
    }
    place(rdram, marker, l.scale * kMarkerX + l.left_x * l.divisor / l.depth, marker_y, l.divisor);
    identity(rdram, ctx, marker);
    scale(rdram, ctx, marker, l.scale * motion_float(rdram, motion::kMarkerScale));
    turn(rdram, ctx, marker, spin);
    const float rest = motion_float(rdram, motion::kRestAngle);
    tilt(rdram, ctx, marker, rest);

    // The range test protects the read when the cursor is outside the list; -1 then matches no
    // kind, and all tiles lower themselves.
    const std::int32_t cursor_kind = c >= 0 && c < n && c < kSettingsItemKinds
                                         ? mem_s16(rdram, g_settings_items.address + 2 * static_cast<std::uint32_t>(c))
                                         : -1;
    const float limit = motion_float(rdram, motion::kFlipLimit);
    const float rise = motion_float(rdram, motion::kFlipRise);
    const float fall = motion_float(rdram, motion::kFlipFall);
    bool all_arrived = true;
    // Counts the offered kinds passed so far, which is the row the current kind belongs on.
    std::int32_t row = 0;
    for (std::int32_t kind = 0; kind < kSettingsItemKinds; ++kind) {
        const std::uint32_t label = entry(static_cast<std::uint32_t>(kind));
        const std::uint32_t value = entry(kPanelValueTiles + static_cast<std::uint32_t>(kind));
        // Row c falls on cursor_y itself, and rows before it lie higher by one step each: for c =
        // 2, row 0 is two steps up. A kind that is not offered aims at the row of the next offered
        // one, so it is already in place when it appears.
        const float target = cursor_y + step * static_cast<float>(c - row);

        const float label_angle =
            flipped(mem_f32(rdram, label + pe::kValue), kind == cursor_kind, snap, dt, limit, rise, fall);
        const float value_angle = value_fixed(rdram, kind) ? 0.0f : label_angle;
        write_f32(rdram, label + pe::kValue, label_angle);
        write_f32(rdram, value + pe::kValue, value_angle);

        // The label's height stands for the pair: it alone is read and eased, and the value tile
        // takes the result.
        float y = mem_f32(rdram, label + pe::kPosition + 4);
        if (snap) {
            y = target;
        } else if (!ease(rdram, g_settings_row_speed.address, y, target, dt, l.scale)) {
            all_arrived = false;
        }
        place(rdram, label, l.left_x + l.scale * kLabelX, y, l.depth);
        place(rdram, value, l.left_x + l.scale * kValueX, y, l.depth);
        tile_matrix(rdram, ctx, label, l.scale, label_angle - rest);
        tile_matrix(rdram, ctx, value, l.scale, value_angle - rest);
        // The image changes where the tilt passes through zero. With a rest angle of 30, an angle
        // of 20 tilts the tile by -10 and shows the lowered image, and 40 tilts it by 10 and shows
        // the raised one.
        texture(rdram, ctx, label, label_angle > rest ? kLabelRaisedImage : kLabelLoweredImage);
        texture(rdram, ctx, value, value_angle > rest ? kValueRaisedImage : kValueLoweredImage);

        const bool offered = kind_offered(rdram, ctx, kind);
        // An alpha of 0 is stored even for kinds that are not offered, so the text handlers do not
        // find an old one.
        const std::uint8_t alpha = offered ? band_alpha(y, l, step) : 0;
        colour(rdram, ctx, label, alpha);
        colour(rdram, ctx, value, alpha);
        // A tile that has faded out completely is hidden as well, not just drawn with alpha 0.
        const bool shown = offered && alpha != 0;
        show(rdram, ctx, label, shown);
        show(rdram, ctx, value, shown);
        if (offered) ++row;
    }
    // Once every tile rests the speed starts again from 0, so the next move takes its speed from
    // its own distance.
    if (all_arrived) write_f32(rdram, g_settings_row_speed.address, 0.0f);
    // The snap lasts for one pass; from the next one on the tiles ease.
    write_u32(rdram, g_settings_panel_snap.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kRaceSettingsPanelRows[] = {
    {routine::fe_settings_panel_animate, fe_settings_panel_animate, 0},
    {routine::fe_race_settings_display_update, fe_race_settings_display_update, 0},
    {routine::fe_settings_panel_build, fe_settings_panel_build, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid after the return.
runtime::GuestFunctionRows race_settings_panel_rows() { return kRaceSettingsPanelRows; }

}  // namespace game
