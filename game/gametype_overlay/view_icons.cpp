// Each player's view in game type 6 carries three icons: the model of the item the vehicle holds
// (with the uses left beside it), a flag for the effect it is under, and its side. They are scene
// nodes whose transform lives in the icon record; every frame the record takes the view's
// orientation, a scale and a spin, and a position a fixed depth in front of the camera under a
// fixed screen point, so the icon looks painted on the screen yet is drawn in 3D. An icon is
// rebuilt only when what it shows changes; a node is shown in its own view only.
//
// Item kinds outside 0..8 count as no item, and a flag word with neither known bit shows no flag.
#include "game/gametype_overlay/view_icons.h"

#include "game/core_services/scene_nodes.h"
#include "game/core_services/view_records.h"
#include "game/gametype_overlay/event_display.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;
namespace ic = overlay_icon;

constexpr std::uint32_t kSceneNodeDrawSize = 0x10;
// Items take consecutive entries of the object handle table from here: kind 3 is entry 219.
constexpr std::uint32_t kFirstItemObject = 216;
constexpr std::uint32_t kItemNodeFlags = 0x42000;
// This kind has its own scale and is placed at kDeepDepth instead of kDepth.
constexpr std::int16_t kDeepItem = 7;
constexpr float kDepth = 2.0f;
constexpr float kDeepDepth = 5.75f;
// Nine matrix floats start here and end where the position begins, at 0x28. The scene node is
// given this address, so later writes to the record move the icon without another call to the
// node.
constexpr std::uint32_t kTransform = 0x04;
constexpr std::uint32_t kPosition = 0x28;
// A row holds four players: four 4-byte pairs here, four 8-byte pairs in the place table below.
constexpr std::uint32_t kPointRow = 16;  // {s16 x, s16 y} per player
constexpr std::uint32_t kPlaceRow = 32;  // {s32 x, s32 y} per player
constexpr std::uint32_t kUsesFont = 10;
constexpr std::uint32_t kTextBytes = 64;

// The views the icons are kept for: view_count of them, at most the four the records hold.
std::uint32_t views(const std::uint8_t* rdram) {
    // Clamped at both ends, since the result bounds the loops over four-entry tables: a count of 6
    // gives 4 and a negative one gives 0.
    const std::int16_t n = mem_s16(rdram, g_view_count.address);
    return n < 0                                              ? 0
           : n > static_cast<std::int16_t>(kOverlayBVehicles) ? kOverlayBVehicles
                                                              : static_cast<std::uint32_t>(n);
}

// Rows are ordered by view count, starting at one view. With 3 views, view 2 in a table of 16-byte
// rows and 4-byte entries lies at 2 * 16 + 2 * 4 = 40 bytes. A count of 0 falls back to the first
// row instead of reaching before the table.
std::uint32_t point_row(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t view, std::uint32_t row_size,
                        std::uint32_t entry_size) {
    const std::uint32_t count = views(rdram);
    return table + row_size * (count == 0 ? 0 : count - 1) + entry_size * view;
}

std::int16_t node_of(const std::uint8_t* rdram, std::uint32_t icon) { return mem_s16(rdram, icon + ic::kNode); }

// Takes the address of the field, not of the icon, because the side icons keep their node in
// another field. Storing -1 writes 0xFFFF, which node_of reads back as -1.
void set_node(std::uint8_t* rdram, std::uint32_t at, std::int32_t node) {
    runtime::write_u16(rdram, at, static_cast<std::uint16_t>(node));
}

// Shows what `wanted` names: the icon's node goes when its kind changes.
void replace(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t icon, std::int16_t wanted) {
    // An unchanged kind leaves the node alone, so nothing is rebuilt from frame to frame. After a
    // change the node is -1, which is the callers' sign to create one if the new kind has a model.
    if (mem_s16(rdram, icon + ic::kKind) == wanted) return;
    const std::int16_t node = node_of(rdram, icon);
    if (node != -1) {
        GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
        set_node(rdram, icon + ic::kNode, -1);
    }
    runtime::write_u16(rdram, icon + ic::kKind, static_cast<std::uint16_t>(wanted));
}

// Must come before overlay_b_icon_show_in_view: that call clears the flag again for one view, and
// in the reverse order the icon would be hidden in its own view too.
void hide_everywhere(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(1).u32(15).call(routine::scene_node_set_flags);
}

// The icon's matrix: the view's orientation scaled, then turned.
void orient(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t icon, std::uint32_t view, float scale) {
    // Writes the whole matrix from the view record each time, so the rotation a caller applies
    // next starts from the camera's orientation and does not add to last frame's.
    GuestCall(rdram, ctx).u32(view_record(view)).u32(icon + kTransform).f32(scale).call(routine::mat3_scale);
}

// The point is the guest address of an {s16 x, s16 y} pair. The resulting position goes straight
// into the icon record, and has to be worked out each frame because the camera moves.
void place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t icon, std::uint32_t view, std::uint32_t point,
           float depth) {
    GuestCall(rdram, ctx)
        .u32(view)
        .u32(point)
        .u32(view_record(view))
        .f32(depth)
        .u32(icon + kPosition)
        .call(routine::unproject_screen_point);
}

// Folds every out-of-range kind into one value, so an invalid kind frees the icon like an empty
// slot and the uses text can test for a single value.
std::int16_t held_item(const std::uint8_t* rdram, std::uint32_t view) {
    const std::int8_t kind = runtime::mem_s8(rdram, vehicle_record(view) + ov::kItemKind);
    return kind < 0 || kind > ic::kNoItem ? ic::kNoItem : kind;
}

void side_icons(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The scale depends on the number of players, whereas the screen place is chosen by the number
    // of views.
    const float scale = mem_f32(rdram, runtime::mem_s16(rdram, g_player_count.address) > 2 ? kOverlayBSideIconScaleMany
                                                                                           : kOverlayBSideIconScale);
    for (std::uint32_t i = 0; i < views(rdram); ++i) {
        const std::uint32_t icon = g_overlay_b_score_icons.address + ic::kSize * i;
        // For these icons the kind field holds the node number, with -1 until it is built. The
        // side is therefore read once, at creation, and a later change of side would not alter the
        // icon.
        if (mem_s16(rdram, icon + ic::kKind) == -1) {
            const std::uint32_t side = runtime::mem_u8(rdram, kVehicleSides + i);
            const std::uint32_t handle =
                overlay_b_find_object(rdram, ctx, mem_u32(rdram, kOverlayBSideIconNames + 4 * side));
            const std::uint32_t node =
                GuestCall(rdram, ctx).u32(handle).u32(icon + kTransform).s32(-1).u32(0).call(routine::scene_node_add);
            set_node(rdram, icon + ic::kKind, static_cast<std::int32_t>(node));
            const auto n = static_cast<std::int16_t>(node);
            overlay_b_icon_node_size(rdram, n);
            hide_everywhere(rdram, ctx, n);
            overlay_b_icon_show_in_view(rdram, ctx, n, i);
        }
        orient(rdram, ctx, icon, i, scale);
        // A fixed tilt about x; unlike the item and flag icons, this one does not spin.
        GuestCall(rdram, ctx)
            .f32(mem_f32(rdram, kOverlayBSideIconTilt))
            .u32(icon + kTransform)
            .call(routine::mat3_rotate_x);
        // The score positions are words; the point is their low halves.
        runtime::GuestStackFrame frame(ctx, 8);
        // An x of 160, stored as the word 0x000000A0, becomes the halfword 0x00A0. The pair is
        // built on the guest stack because place expects halfwords at a guest address.
        const std::uint32_t at = point_row(rdram, kOverlayBScorePlaces, i, kPlaceRow, 8);
        runtime::write_u16(rdram, frame.address(0), static_cast<std::uint16_t>(mem_u32(rdram, at)));
        runtime::write_u16(rdram, frame.address(2), static_cast<std::uint16_t>(mem_u32(rdram, at + 4)));
        place(rdram, ctx, icon, i, frame.address(0), kDepth);
    }
}

}  // namespace

// A number that is not a scene node is ignored, so no size is written outside the nodes.
void overlay_b_icon_node_size(std::uint8_t* rdram, std::int32_t node) {
    if (!is_scene_node(node)) return;
    runtime::write_f32(rdram, scene_node_address(node) + kSceneNodeDrawSize, kIconNodeSize);
}

// Undoes the hiding for one view, using that view's mask from the table; the flag stays set for
// the others.
void overlay_b_icon_show_in_view(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t view) {
    GuestCall(rdram, ctx)
        .s32(node)
        .u32(0)
        .u32(mem_u32(rdram, kOverlayBViewMasks + 4 * view))
        .call(routine::scene_node_clear_flags);
}

// The third argument is the slot count less one, narrowed to a signed byte: 12 slots give 11.
std::uint32_t overlay_b_find_object(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    return GuestCall(rdram, ctx)
        .u32(name)
        .u32(0)
        .s32(static_cast<std::int8_t>(runtime::mem_u8(rdram, g_resource_slot_count.address) - 1))
        .u32(1)
        .call(routine::object_def_find);
}

void overlay_b_func_80391864(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < views(rdram); ++i) {
        const std::uint32_t icon = g_overlay_b_player_slots.address + ic::kSize * i;
        // Has to run before the node test below, since it frees the old model and resets the node
        // to -1 when the item changes.
        replace(rdram, ctx, icon, held_item(rdram, i));
        const std::int16_t kind = mem_s16(rdram, icon + ic::kKind);
        if (kind != ic::kNoItem && node_of(rdram, icon) == -1 && kind >= 0 && kind < ic::kNoItem) {
            // Handles are halfwords, so kind 3 is read at byte 2 * 219 = 438 of the table. The
            // flag and side icons look their models up by name instead.
            const std::uint32_t handle = runtime::mem_u16(
                rdram, g_object_handle_table.address + 2 * (kFirstItemObject + static_cast<std::uint32_t>(kind)));
            const std::uint32_t node = GuestCall(rdram, ctx)
                                           .u32(handle)
                                           .u32(icon + kTransform)
                                           .s32(-1)
                                           .u32(kItemNodeFlags)
                                           .call(routine::scene_node_add);
            set_node(rdram, icon + ic::kNode, static_cast<std::int32_t>(node));
            const auto n = static_cast<std::int16_t>(node);
            runtime::GuestStackFrame frame(ctx, 8);
            runtime::write_u32(rdram, frame.address(0), mem_u32(rdram, kOverlayBItemIconColour));
            GuestCall(rdram, ctx).s32(n).u32(frame.address(0)).call(routine::scene_node_set_colour);
            overlay_b_icon_node_size(rdram, n);
            hide_everywhere(rdram, ctx, n);
            overlay_b_icon_show_in_view(rdram, ctx, n, i);
        }
        const bool deep = kind == kDeepItem;
        // Orientation, spin and place are redone every frame, in this order: orient overwrites the
        // matrix, so a spin applied before it would be lost. With no item held the record is still
        // updated, but no node shows it.
        orient(rdram, ctx, icon, i, mem_f32(rdram, deep ? kOverlayBItemIconScaleKind7 : kOverlayBItemIconScale));
        GuestCall(rdram, ctx)
            .f32(mem_f32(rdram, g_display_spin_angle.address))
            .u32(icon + kTransform)
            .call(routine::mat3_rotate_y);
        place(rdram, ctx, icon, i, point_row(rdram, kOverlayBItemIconPoints, i, kPointRow, 4),
              deep ? kDeepDepth : kDepth);
    }
    runtime::return_u32(ctx, 1);
}

void overlay_b_flag_icons_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < views(rdram); ++i) {
        const std::uint32_t icon = g_overlay_b_flag_icons.address + ic::kSize * i;
        const std::uint32_t w = mem_u32(rdram, vehicle_record(i) + ov::kFlags);
        // Bit 1 wins over bit 2: a flags word of 3 shows flag 1, and flag 2 appears only once bit
        // 1 is clear.
        const std::int16_t wanted = (w & 1u) != 0 ? 1 : (w & 2u) != 0 ? 2 : ic::kNoFlag;
        replace(rdram, ctx, icon, wanted);
        const std::int16_t kind = mem_s16(rdram, icon + ic::kKind);
        if ((kind == 1 || kind == 2) && node_of(rdram, icon) == -1) {
            // The name table is indexed by the kind itself, so kind 1 reads the pointer at byte 4
            // and kind 2 the one at byte 8.
            const std::uint32_t handle = overlay_b_find_object(
                rdram, ctx, mem_u32(rdram, kOverlayBFlagIconNames + 4 * static_cast<std::uint32_t>(kind)));
            const std::uint32_t node =
                GuestCall(rdram, ctx).u32(handle).u32(icon + kTransform).s32(-1).u32(0).call(routine::scene_node_add);
            set_node(rdram, icon + ic::kNode, static_cast<std::int32_t>(node));
            const auto n = static_cast<std::int16_t>(node);
            hide_everywhere(rdram, ctx, n);
            overlay_b_icon_show_in_view(rdram, ctx, n, i);
            overlay_b_icon_node_size(rdram, n);
        }
        orient(rdram, ctx, icon, i, mem_f32(rdram, kOverlayBFlagIconScale));
        // The same spin angle turns the item icons, so both turn in step.
        GuestCall(rdram, ctx)
            .f32(mem_f32(rdram, g_display_spin_angle.address))
            .u32(icon + kTransform)
            .call(routine::mat3_rotate_y);
        place(rdram, ctx, icon, i, point_row(rdram, kOverlayBFlagIconPoints, i, kPointRow, 4), kDepth);
    }
    runtime::return_u32(ctx, 1);
}

void overlay_b_hud_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    // The game type decides which icons are kept up to date; for types other than these two
    // nothing is done.
    if (type == kGameTypeSides) {
        GuestCall(rdram, ctx).call(routine::overlay_b_func_80391864);
        GuestCall(rdram, ctx).call(routine::overlay_b_flag_icons_update);
        side_icons(rdram, ctx);
    } else if (type == kGameTypeEvents) {
        overlay_b_event_icons_update(rdram, ctx);
    }
}

void overlay_b_item_uses_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Depth, font and alignment are shared text state set once for all views; depth and alignment
    // are set again after the loop, which has no early return that could skip it.
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).u32(kUsesFont).call(routine::font_select_locked);
    GuestCall(rdram, ctx).u32(1).u32(1).call(routine::text_set_align);
    {
        runtime::GuestStackFrame frame(ctx, kTextBytes);
        const std::uint32_t text = frame.address(0);
        for (std::uint32_t i = 0; i < views(rdram); ++i) {
            const std::int8_t uses = runtime::mem_s8(rdram, vehicle_record(i) + ov::kItemUses);
            // A count of 0 is still drawn; a negative count, or no item, draws nothing.
            if (held_item(rdram, i) == ic::kNoItem || uses < 0) continue;
            GuestCall(rdram, ctx).u32(text).u32(kOverlayBUsesFormat).s32(uses).call(routine::text_sprintf);
            // Uses the same point table as the item icon, so moving an entry moves the model and
            // its number together.
            const std::uint32_t point = point_row(rdram, kOverlayBItemIconPoints, i, kPointRow, 4);
            const std::int32_t x = mem_s16(rdram, point);
            const std::int32_t y = mem_s16(rdram, point + 2);
            // The text is drawn twice: first in colour 0, one pixel right and down, then in colour
            // 1 on top. In the reverse order the shadow would cover the number.
            GuestCall(rdram, ctx).u32(0).call(routine::text_set_color_index);
            GuestCall(rdram, ctx).s32(x + 1).s32(y + 1).u32(text).call(routine::text_draw);
            GuestCall(rdram, ctx).u32(1).call(routine::text_set_color_index);
            GuestCall(rdram, ctx).s32(x).s32(y).u32(text).call(routine::text_draw);
        }
    }
    GuestCall(rdram, ctx).u32(0).u32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

namespace {

// Pairs each routine with the function that carries it out. side_icons has no row, since it is
// called directly from overlay_b_hud_draw.
constexpr runtime::GuestFunctionRow kViewIconRows[] = {
    {routine::overlay_b_flag_icons_update, overlay_b_flag_icons_update, 0x214},
    {routine::overlay_b_func_80391864, overlay_b_func_80391864, 0x29C},
    {routine::overlay_b_hud_draw, overlay_b_hud_draw, 0x94C},
    {routine::overlay_b_item_uses_draw, overlay_b_item_uses_draw, 0x190},
};

}  // namespace

runtime::GuestFunctionRows view_icon_rows() { return kViewIconRows; }

}  // namespace game
