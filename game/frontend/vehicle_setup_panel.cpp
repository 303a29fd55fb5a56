// Each player of the vehicle set-up screen sees the item list as a column of 3D boards in their
// own view, with a spinning marker at the cursor and fixed parts that tell whether the player and
// everybody are ready. The nodes are made once at set-up; every frame the list scrolls (still
// while it fits the window, in proportion to the cursor when it does not), the boards and the
// marker ease towards their places with a speed that grows with the distance, the board under
// the cursor tilts up, and boards fade out at the window's edges.
#include "game/frontend/vehicle_setup_panel.h"

#include "game/core_services/scene_nodes.h"
#include "game/frontend/model_textures.h"
#include "game/frontend/panel_entry_calls.h"
#include "game/frontend/panel_entry_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;
using panel_entry_calls::create_node;
using panel_entry_calls::identity;
using panel_entry_calls::rotate_x;
using panel_entry_calls::rotate_z;
using panel_entry_calls::scale;
using panel_entry_calls::set_position;

// Two boards for each of the 19 items make 38 records, and the six fixed parts at 38 to 43 bring
// the total to 44. A change to kItems shifts the second boards and needs the literal indices 40 to
// 43 below changed with it.
constexpr std::uint32_t kEntries = 44;
constexpr std::uint32_t kItems = 19;
constexpr std::uint32_t kAnchorEntry = 38;
constexpr std::uint32_t kMarkerEntry = 39;
constexpr std::uint32_t kObjectNames = 9;
constexpr float kMarkerX = -170.0f;
constexpr float kItemX = 120.0f;
// Both speed limits are in units per second and are multiplied by the layout scale before use: at
// scale 0.5 the range is 90 to 270.
constexpr float kSlowest = 180.0f;
constexpr float kFastest = 540.0f;
constexpr float kReadyMarkerDepth = 2000.0f;

// g_fe_panel_layout fields.
namespace layout {
constexpr std::uint32_t kScale = 4;
constexpr std::uint32_t kStep = 8;
constexpr std::uint32_t kX = 12;
constexpr std::uint32_t kTop = 16;
constexpr std::uint32_t kBottom = 20;
constexpr std::uint32_t kDepth = 24;
constexpr std::uint32_t kMarkerDepth = 28;
}  // namespace layout

// kFePanelMotion floats.
namespace motion {
constexpr std::uint32_t kSpin = 0;
constexpr std::uint32_t kMarkerScale = 4;
constexpr std::uint32_t kBaseTilt = 8;
constexpr std::uint32_t kSelectedAngle = 12;
constexpr std::uint32_t kRaiseRate = 16;
constexpr std::uint32_t kLowerRate = 20;
}  // namespace motion

// kFePanelPlacement floats.
namespace place {
constexpr std::uint32_t kBackTilt = 0x00;
constexpr std::uint32_t kChoosingX = 0x04;
constexpr std::uint32_t kPartsYViews = 0x08;
constexpr std::uint32_t kPartsYOneView = 0x10;
constexpr std::uint32_t kChoosingTurn = 0x18;
constexpr std::uint32_t kChoosingSecondX = 0x1C;
constexpr std::uint32_t kWaitingX = 0x20;
constexpr std::uint32_t kWaitingSecondX = 0x24;
}  // namespace place

float layout_value(const std::uint8_t* rdram, std::uint32_t field) {
    return mem_f32(rdram, g_fe_panel_layout.address + field);
}
float motion_value(const std::uint8_t* rdram, std::uint32_t field) { return mem_f32(rdram, kFePanelMotion + field); }
float placement(const std::uint8_t* rdram, std::uint32_t field) { return mem_f32(rdram, kFePanelPlacement + field); }

// Plain address arithmetic without a range check. The stride of 2816 bytes leaves 64 bytes for
// each of the 44 records, so an index of 44 or more would land in the next player's block.
std::uint32_t entry(std::uint32_t player, std::uint32_t index) {
    return g_fe_panel_scenes.address + 2816 * player + pe::kBytes * index;
}
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s32(rdram, record + pe::kNode); }

// The scene routine takes the colour by address, so the word is put in a guest stack frame that
// lives until the call has returned. A node of -1 means that the record has none, and the call is
// skipped.
void colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t rgba) {
    if (node == -1) return;
    runtime::GuestStackFrame word(ctx, 8);
    write_u32(rdram, word.address(), rgba);
    GuestCall(rdram, ctx).s32(node).u32(word.address()).call(routine::scene_node_set_colour);
}

void hide_everywhere(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node) {
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
}
void show_in(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t mask) {
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(node).u32(0).u32(mask).call(routine::scene_node_clear_flags);
}
// The mask holds one bit per view, so player 2 gets 1 << 2 = 4. Showing touches the player's own
// view and hiding covers all views; the other views stay hidden because create_nodes hid the node
// everywhere first.
void show_only_in(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t player, bool shown) {
    if (shown) {
        show_in(rdram, ctx, node, 1u << player);
    } else {
        hide_everywhere(rdram, ctx, node);
    }
}

// Can be run again for the same player: a record that already has a node is passed over and keeps
// its colour and visibility, so a second run makes just the absent ones.
void create_nodes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t created_colour = mem_u32(rdram, kFePanelColour);
    for (std::uint32_t index = 0; index < kEntries; ++index) {
        const std::uint32_t record = entry(player, index);
        if (node_of(rdram, record) != -1) continue;
        // A kind outside the name table has no definition to show: its node stays absent.
        const std::int32_t created = create_node(rdram, ctx, record, kFePanelObjectNames, kObjectNames, 2);
        if (created == -1) continue;
        colour(rdram, ctx, created, created_colour);
        // Hiding in all views must come before showing in one; the other way round the node would
        // end up hidden from its own player too.
        hide_everywhere(rdram, ctx, created);
        show_in(rdram, ctx, created, 1u << player);
    }
}

void place_fixed_parts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const bool one_view = mem_s16(rdram, g_view_count.address) < 2;
    const float divisor = mem_f32(rdram, g_fe_panel_depth_divisor.address);
    const float back_tilt = placement(rdram, place::kBackTilt);

    const std::uint32_t picture = entry(player, kAnchorEntry);
    model_texture_set(rdram, ctx, picture, kFePanelPictureImage);
    identity(rdram, ctx, picture);
    rotate_x(rdram, ctx, picture, back_tilt);
    // Height and depth are divided by the same number, which moves the picture along its line to
    // the origin. With several views and a divisor of 2 the position is 105 / 2 = 52.5 high and
    // 200 / 2 = 100 deep.
    set_position(rdram, picture, 0.0f, (one_view ? 115.0f : 105.0f) / divisor, 200.0f / divisor);
    // In time trial the first player's picture, like that of any player set up here, is shown in
    // all views and not just in its own.
    if (runtime::mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial) {
        show_in(rdram, ctx, node_of(rdram, picture), kAllViews);
    }
    model_texture_set(rdram, ctx, entry(player, kMarkerEntry), kFePanelMarkerImage);
    model_texture_set(rdram, ctx, entry(player, 40), kFePanelChoosingImage);
    model_texture_set(rdram, ctx, entry(player, 42), kFePanelWaitingImage);

    const float y = placement(rdram, one_view ? place::kPartsYOneView : place::kPartsYViews);
    const std::uint32_t choosing = entry(player, 40);
    identity(rdram, ctx, choosing);
    rotate_x(rdram, ctx, choosing, back_tilt);
    scale(rdram, ctx, choosing, 0.5f);
    // The two choosing parts stay at depth 100 whatever the divisor is, while the picture and the
    // two waiting parts are divided by it. A new divisor therefore moves the latter alone.
    set_position(rdram, choosing, placement(rdram, place::kChoosingX), y, 100.0f);

    const std::uint32_t choosing_second = entry(player, 41);
    identity(rdram, ctx, choosing_second);
    rotate_x(rdram, ctx, choosing_second, back_tilt);
    rotate_z(rdram, ctx, choosing_second, placement(rdram, place::kChoosingTurn));
    set_position(rdram, choosing_second, placement(rdram, place::kChoosingSecondX), y, 100.0f);

    const std::uint32_t waiting = entry(player, 42);
    identity(rdram, ctx, waiting);
    rotate_x(rdram, ctx, waiting, back_tilt);
    set_position(rdram, waiting, placement(rdram, place::kWaitingX) / divisor, y / divisor, 100.0f / divisor);
    scale(rdram, ctx, waiting, 0.5f);

    const std::uint32_t waiting_second = entry(player, 43);
    identity(rdram, ctx, waiting_second);
    rotate_x(rdram, ctx, waiting_second, back_tilt);
    set_position(rdram, waiting_second, placement(rdram, place::kWaitingSecondX) / divisor, y / divisor,
                 100.0f / divisor);
}

// One eased height: the speed wanted grows with the distance (times `trigger_scale`), is kept
// when lower than the stored speed, and always lies within the scene's slowest and fastest. The
// result says whether the step fell short of the target.
struct Eased {
    float value;
    bool limited;
};
// Works on the speed word at speed_at, which carries over between frames. With s and trigger_scale
// 1, a stored speed of 0 and 100 units to go, the wanted speed is 60 * 100 / 10 = 600, capped to
// 540; at dt = 1/60 the step is 9 and the result is {from + 9, true}. With 20 to go the wanted 120
// is raised to 180, a step of 3.
Eased ease(std::uint8_t* rdram, std::uint32_t speed_at, float from, float to, float trigger_scale, float s, float dt) {
    const float distance = to - from < 0.0f ? from - to : to - from;
    float speed = mem_f32(rdram, speed_at);
    const float wanted = trigger_scale * 60.0f * distance / 10.0f;
    // A shrinking distance does not slow the movement down: the stored speed stays until it is
    // reset from outside or a limit changes it.
    if (wanted > speed) speed = wanted;
    if (speed > s * kFastest) speed = s * kFastest;
    if (speed < s * kSlowest) speed = s * kSlowest;
    write_f32(rdram, speed_at, speed);
    const float step = dt * speed;
    if (to > from + step) return {from + step, true};
    if (to < from - step) return {from - step, true};
    // Reached when the step covers the rest of the way, including an exact hit, so the target
    // itself is returned and the value cannot swing past it.
    return {to, false};
}

// The alpha of an item board at height y: opaque inside the window, fading over one line past
// either edge.
std::uint8_t board_alpha(float y, float top, float bottom, float line) {
    if (y > top + line || y < bottom - line) return 0;
    float alpha = 255.0f;
    if (y > top) {
        alpha = 255.0f - (y - top) * 255.0f / line;
    } else if (y < bottom) {
        alpha = 255.0f - (bottom - y) * 255.0f / line;
    }
    return static_cast<std::uint8_t>(runtime::guest_convert_to_s32(alpha, runtime::GuestRoundingMode::TowardZero));
}

// One frame for player p. First the cursor row's target height is worked out, then the marker and
// the boards are moved towards their places, then visibility is set from the ready flags. The
// heights in the records are the state that the next frame starts from.
void animate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    const float s = layout_value(rdram, layout::kScale);
    const float line_step = layout_value(rdram, layout::kStep);
    const float x0 = layout_value(rdram, layout::kX);
    const float top = layout_value(rdram, layout::kTop);
    const float bottom = layout_value(rdram, layout::kBottom);
    const float depth = layout_value(rdram, layout::kDepth);
    const float marker_depth = layout_value(rdram, layout::kMarkerDepth);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    // When set, everything is put straight at its target for this one frame. Setting up the panel
    // raises the flag, since fresh records hold no earlier position worth easing from.
    const bool snap = mem_u32(rdram, g_fe_panel_snap.address + 4 * p) != 0;
    const bool ready = mem_u8(rdram, g_fe_player_ready.address + p) != 0;
    const std::int32_t count = mem_s32(rdram, g_fe_item_count.address + 4 * p);
    const std::int32_t cursor = mem_s32(rdram, g_fe_item_cursor.address + 4 * p);

    const std::int32_t last = count - 1;
    const float span = top - bottom;
    // Take a step of 20, s = 1 and a window from 100 down to 0. With 4 items the last row is 60
    // down, which fits, so cursor 2 gives offset 40 and the first row stays at 100. With 11 items
    // the last row is 200 down, so cursor 5 gives 100 * 5 / 10 = 50 and the first row moves up to
    // 150; cursor 10 puts the last row exactly at the bottom. One item cannot reach the division
    // by last = 0 while top is not below bottom.
    float offset = s * line_step * static_cast<float>(cursor);
    if (s * line_step * static_cast<float>(last) > span)
        offset = span * static_cast<float>(cursor) / static_cast<float>(last);
    const float base = top - offset;

    // The marker.
    const std::uint32_t marker = entry(p, kMarkerEntry);
    const float spin_step = motion_value(rdram, motion::kSpin);
    // The marker's angle is kept in its record's value field. The same constant is both the rate
    // per second and the amount taken off on wrapping, so the cycle takes one second whatever the
    // constant is; one subtraction is enough for frames of up to a second.
    float spin = mem_f32(rdram, marker + pe::kValue) + dt * spin_step;
    if (spin > spin_step) spin = spin - spin_step;
    write_f32(rdram, marker + pe::kValue, spin);
    // The marker lies at another depth than the boards. Multiplying by marker_depth / depth keeps
    // it on the line from the origin through the wanted point of the list: a base of 60 becomes 30
    // at half the depth. The sideways shift kMarkerX is scaled by s alone.
    const float marker_x = s * kMarkerX + x0 * marker_depth / depth;
    const float marker_y = base * marker_depth / depth;
    float y = marker_y;
    if (!snap) {
        // Eases from the height left in the record by the last frame. The marker passes s as the
        // trigger scale where the boards pass 1, so at s = 0.5 it asks for half the speed over the
        // same distance.
        y = ease(rdram, g_fe_marker_speed.address + 4 * p, mem_f32(rdram, marker + pe::kPosition + 4), marker_y, s, s,
                 dt)
                .value;
    }
    set_position(rdram, marker, marker_x, y, marker_depth);
    identity(rdram, ctx, marker);
    scale(rdram, ctx, marker, s * motion_value(rdram, motion::kMarkerScale));
    rotate_z(rdram, ctx, marker, spin);
    const float base_tilt = motion_value(rdram, motion::kBaseTilt);
    rotate_x(rdram, ctx, marker, base_tilt);

    // The boards.
    const std::int32_t cursor_item =
        cursor >= 0 && cursor < 19
            ? mem_s32(rdram, g_fe_item_lists.address + 76 * p + 4 * static_cast<std::uint32_t>(cursor))
            : -1;
    const float selected = motion_value(rdram, motion::kSelectedAngle);
    const float line = line_step * s;
    const std::uint32_t item_colour = mem_u32(rdram, kFePanelItemColour);
    bool unsettled = false;
    // Adds the cursor's rows back to the cursor's height, which gives the height of the first row.
    // From here the loop steps down one line for each available item.
    float running = base + s * line_step * static_cast<float>(cursor);
    // Walks the items by number and not in the order of the player's list. An unavailable item
    // takes no row, so the cursor and its board line up as long as the list holds the available
    // items in rising order.
    for (std::uint32_t k = 0; k < kItems; ++k) {
        const std::uint32_t first = entry(p, k);
        const std::uint32_t second = entry(p, k + kItems);
        // Compares item numbers, not rows. A cursor outside 0 to 18 has made cursor_item -1, which
        // matches no item, so no board is raised.
        const bool under_cursor = cursor_item == static_cast<std::int32_t>(k);
        float angle = mem_f32(rdram, first + pe::kValue);
        if (snap) {
            angle = under_cursor ? selected : 0.0f;
        } else if (under_cursor) {
            angle = angle + dt * motion_value(rdram, motion::kRaiseRate);
            if (angle > selected) angle = selected;
        } else {
            angle = angle - dt * motion_value(rdram, motion::kLowerRate);
            if (angle < 0.0f) angle = 0.0f;
        }
        float item_y = running;
        if (!snap) {
            // All boards of a player share one speed word, so a board far from its place also
            // speeds up those handled after it. Unavailable items are eased as well and count
            // towards unsettled, which keeps their boards near the row they would take.
            const Eased eased = ease(rdram, g_fe_list_speed.address + 4 * p, mem_f32(rdram, first + pe::kPosition + 4),
                                     running, 1.0f, s, dt);
            item_y = eased.value;
            if (eased.limited) unsettled = true;
        }
        set_position(rdram, first, x0 + s * -kItemX, item_y, depth);
        set_position(rdram, second, x0 + s * kItemX, item_y, depth);
        write_f32(rdram, first + pe::kValue, angle);
        write_f32(rdram, second + pe::kValue, angle);
        for (std::uint32_t board : {first, second}) {
            identity(rdram, ctx, board);
            scale(rdram, ctx, board, s);
            // A resting board has angle 0 and so leans back by base_tilt; raising it brings the
            // sum through zero to selected - base_tilt. The image changes where the sum turns
            // positive, so the texture follows the side the board leans to.
            rotate_x(rdram, ctx, board, angle - base_tilt);
            model_texture_set(rdram, ctx, board, angle > base_tilt ? kFePanelRaisedImage : kFePanelLoweredImage);
        }
        const bool available = GuestCall(rdram, ctx).u32(k).u32(p).call(routine::fe_item_available) != 0;
        const std::uint8_t alpha = available ? board_alpha(item_y, top, bottom, line) : 0;
        for (std::uint32_t board : {first, second}) {
            write_u8(rdram, board + pe::kAlpha, alpha);
            // The low byte of the colour is its alpha and is replaced, the other three are kept:
            // 0x11223344 with alpha 0x80 becomes 0x11223380.
            colour(rdram, ctx, node_of(rdram, board), (item_colour & 0xFFFFFF00u) | alpha);
            // A ready player's boards are hidden but still moved above, so they are in place if
            // the player goes back to choosing.
            show_only_in(rdram, ctx, node_of(rdram, board), p, available && alpha != 0 && !ready);
        }
        if (available) running = running - s * line_step;
    }

    show_only_in(rdram, ctx, node_of(rdram, entry(p, 40)), p, !ready);
    show_only_in(rdram, ctx, node_of(rdram, entry(p, 41)), p, !ready);
    // Has to follow set_position, which writes the normal depth every frame; that same write
    // brings the marker back once the player is no longer ready.
    if (ready) write_f32(rdram, marker + pe::kPosition + 8, kReadyMarkerDepth);
    const bool all_ready = mem_u8(rdram, g_fe_all_ready.address) == 1;
    show_only_in(rdram, ctx, node_of(rdram, entry(p, 42)), p, !all_ready);
    show_only_in(rdram, ctx, node_of(rdram, entry(p, 43)), p, !all_ready);
    // Cleared when every board has arrived, so the next scroll starts from the slowest speed and
    // not from the one last reached. A snapped frame leaves unsettled false and clears it too.
    if (!unsettled) write_f32(rdram, g_fe_list_speed.address + 4 * p, 0.0f);
    write_u32(rdram, g_fe_panel_snap.address + 4 * p, 0);
}

}  // namespace

// The mask keeps the player within 0 to 3, so a word of 5 is taken as 1. The snap flag is raised
// so that the first animated frame places the boards at once, and without the active flag
// fe_panel_animate does nothing.
void fe_panel_nodes_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t player = mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp])) & 3u;
    // Must come before place_fixed_parts, which divides by this value. For other view counts the
    // value already stored is used.
    if (mem_s16(rdram, g_view_count.address) == 1) write_f32(rdram, g_fe_panel_depth_divisor.address, 1.0f);
    create_nodes(rdram, ctx, player);
    place_fixed_parts(rdram, ctx, player);
    write_u32(rdram, g_fe_panel_active.address + 4 * player, 1);
    write_u32(rdram, g_fe_panel_snap.address + 4 * player, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void fe_panel_animate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Read as a signed byte, so 0xFF is -1 and is turned away like 4 and above. The active flag is
    // tested next, so records are not touched before their nodes have been made.
    const std::int8_t player = static_cast<std::int8_t>(ctx->r[runtime::kFp] & 0xFF);
    if (player < 0 || player > 3) return;
    const std::uint32_t p = static_cast<std::uint32_t>(player);
    if (mem_u32(rdram, g_fe_panel_active.address + 4 * p) == 0) return;
    animate(rdram, ctx, p);
}

// The callee takes the player from the word at the stack pointer, not from a0, so the word is
// stored at the bottom of a frame that stays open during the call.
void vehicle_setup_panel_create(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    runtime::GuestStackFrame home(ctx, 16);
    write_u32(rdram, home.address(0), player);
    ctx->r[runtime::kA0] = player;
    runtime::get_function(routine::fe_panel_nodes_create)(rdram, ctx);
}

// The player travels in fp and not as an ordinary argument. If its low byte is outside 0 to 3, the
// callee returns without doing anything.
void vehicle_setup_panel_animate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    ctx->r[runtime::kFp] = player;
    GuestCall(rdram, ctx).call(routine::fe_panel_animate);
}

}  // namespace game
