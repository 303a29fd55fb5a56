// Game types 4 and 6 build their own race HUD in place of the standard one. The set-up runs once
// per race (the group word guards it until the release clears it), so a second call before the
// release changes nothing. The release frees the icons of the views in play; the set-up resets
// all four views. A hit-point bar shortens with the hit points and turns from green through
// yellow to red at the data's thresholds; a bar of a player not in the race is hidden.
#include "game/gametype_overlay/hud_display.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/score_events.h"
#include "game/gametype_overlay/screen_places.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace oi = overlay_icon;
namespace sd = sprite_desc;

constexpr std::uint32_t kViews = 4;
constexpr std::uint32_t kTypeSixTemplates = 10;
constexpr std::uint32_t kTypeFourTemplates = 17;
constexpr std::int32_t kBarInset = 8;
// The fill's last column is computed from the width less this, plus 8, so it runs from column 8 at
// no hit points to width - 9 at full ones.
constexpr std::int32_t kBarSpare = 17;
constexpr std::uint32_t kBarImageSize = 24;
constexpr std::uint32_t kBarImageColours = 0x14;
constexpr std::uint32_t kBoxAlpha = 128;

// The three icon arrays each hold one 52-byte record per view, so view 2's record starts 104 bytes
// in.
std::uint32_t item_icon(std::uint32_t view) { return g_overlay_b_player_slots.address + oi::kSize * view; }
std::uint32_t flag_icon(std::uint32_t view) { return g_overlay_b_flag_icons.address + oi::kSize * view; }
std::uint32_t score_icon(std::uint32_t view) { return g_overlay_b_score_icons.address + oi::kSize * view; }
// The event records lie view by view, ten of 72 bytes to a view: event 3 of view 2 is 2 * 720 + 3
// * 72 = 1656 bytes in.
std::uint32_t event_icon(std::uint32_t view, std::uint32_t j) {
    return g_overlay_b_event_icons.address + oi::kEventViewSize * view + oi::kEventSize * j;
}

void set_half(std::uint8_t* rdram, std::uint32_t at, std::int16_t value) {
    runtime::write_u16(rdram, at, static_cast<std::uint16_t>(value));
}

// Takes the address of the halfword that holds the node, not the node itself, so that it can write
// -1 back. A second call on the same record therefore frees nothing, and an empty record skips the
// guest call.
void free_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t node_half) {
    const std::int16_t node = runtime::mem_s16(rdram, node_half);
    if (node != -1) GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
    set_half(rdram, node_half, -1);
}

// Gives each player one box centred on that player's screen place. All boxes share one size,
// measured once from the same text.
void build_boxes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t views = runtime::mem_s16(rdram, g_view_count.address);
    // The font has to be chosen before the two measurements below, which depend on it: font 10 for
    // one view, 11 for two, 12 for any other count.
    GuestCall(rdram, ctx).u32(views == 1 ? 10 : views == 2 ? 11 : 12).call(routine::font_select_locked);
    const auto width =
        static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(kOverlayBBoxText).s32(-1).call(routine::text_width)) + 8;
    const auto height = static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height)) + 4;
    // The box is built outwards from its centre and halving drops the remainder, so an odd size
    // loses one unit: a width of 41 gives 20 on each side, 40 in all.
    const std::int32_t half_width = width / 2;
    const std::int32_t half_height = height / 2;
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::int32_t p = 0; p < players; ++p) {
        const ScreenPlace at = screen_place(rdram, kOverlayBBoxPlaces, static_cast<std::uint32_t>(p));
        const std::uint32_t box = GuestCall(rdram, ctx)
                                      .s32(at.x - half_width)
                                      .s32(at.y - half_height)
                                      .s32(at.x + half_width)
                                      .s32(at.y + half_height)
                                      .u32(kBoxAlpha)
                                      .u32(0)
                                      .s32(16 * p)
                                      .u32(1)
                                      .call(routine::ui_box_create);
        // A player owns 8 bytes of colours, two entries of 4 bytes, passed by address. Player 1's
        // entries are at offsets 8 and 12.
        GuestCall(rdram, ctx)
            .u32(box)
            .u32(kOverlayBBoxColours + 8 * static_cast<std::uint32_t>(p))
            .u32(kOverlayBBoxColours + 8 * static_cast<std::uint32_t>(p) + 4)
            .call(routine::ui_box_set_colors);
    }
}

// Cuts the fraction off and keeps the low 8 bits, so it does not saturate: 300 would come out as
// 44. Callers have to pass values from 0 to 255.
std::uint8_t byte_of(float value) {
    return static_cast<std::uint8_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

// The bar's two colours for the fraction f of the full hit points.
void bar_colours(std::uint8_t* rdram, std::uint32_t player, float f) {
    // The chain below tests the thresholds from t[0] to t[3] and takes the first that f exceeds,
    // so the data has to hold them in falling order.
    float t[4];
    for (std::uint32_t k = 0; k < 4; ++k) t[k] = runtime::mem_f32(rdram, kOverlayBBarThresholds + 4 * k);
    float red = 0.0f;
    float green = 0.0f;
    if (f > t[0]) {
        green = 1.0f;
    } else if (f > t[1]) {
        // Red fades in as f falls below t[0]: 0.1 below gives 0.5, and 0.2 below gives full red. A
        // gap between t[0] and t[1] wider than 0.2 would push the factor above 1.
        red = 5.0f * (t[0] - f);
        green = 1.0f;
    } else if (f > t[2]) {
        red = 1.0f;
        green = 1.0f;
    } else if (f > t[3]) {
        red = 1.0f;
        // Green fades out as f nears t[3], with the same slope of 5: 0.1 above the threshold
        // leaves 0.5. At or below t[3] the last branch leaves green at 0.
        green = 5.0f * (f - t[3]);
    } else {
        red = 1.0f;
    }
    // Two colours, 4 bytes apart, with the second at half the strength of the first: a red factor
    // of 0.5 gives 112 and 56. The fourth byte of each is left as it is.
    const std::uint32_t c = kOverlayBBarColours + 8 * player;
    runtime::write_u8(rdram, c, byte_of(224.0f * red));
    runtime::write_u8(rdram, c + 1, byte_of(224.0f * green));
    runtime::write_u8(rdram, c + 2, 0);
    runtime::write_u8(rdram, c + 4, byte_of(112.0f * red));
    runtime::write_u8(rdram, c + 5, byte_of(112.0f * green));
    runtime::write_u8(rdram, c + 6, 0);
}

}  // namespace

void overlay_b_display_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u32(rdram, g_overlay_b_hud_group.address) != 0) return;
    // Only types 6 and 4 create a group. For another type the group word stays 0, so the guard
    // above does not hold back a later call and the resets below run again.
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    if (type == 6) {
        runtime::write_u32(rdram, g_overlay_b_hud_group.address,
                           GuestCall(rdram, ctx)
                               .u32(0)
                               .u32(0)
                               .u32(kOverlayBHudTemplatesTypeSix)
                               .u32(kTypeSixTemplates)
                               .call(routine::sprite_desc_group_create));
    } else if (type == 4) {
        // The boxes belong to type 4 alone. Their handles are not kept here, and the release below
        // does not touch them.
        build_boxes(rdram, ctx);
        runtime::write_u32(rdram, g_overlay_b_hud_group.address,
                           GuestCall(rdram, ctx)
                               .u32(0)
                               .u32(0)
                               .u32(kOverlayBHudTemplatesTypeFour)
                               .u32(kTypeFourTemplates)
                               .call(routine::sprite_desc_group_create));
    }
    runtime::write_u8(rdram, g_overlay_b_score_event_next.address, 0);
    for (std::uint32_t i = 0; i < score_event::kCount; ++i)
        runtime::write_u8(rdram, g_overlay_b_score_events.address + score_event::kSize * i + score_event::kActive, 0);
    // The node halves are set to -1 without freeing what they held, so any nodes of an earlier
    // race must have been released before this runs. The values are the empty markers that
    // free_node and the release use.
    for (std::uint32_t view = 0; view < kViews; ++view) {
        set_half(rdram, item_icon(view) + oi::kKind, oi::kNoItem);
        set_half(rdram, item_icon(view) + oi::kNode, -1);
        set_half(rdram, flag_icon(view) + oi::kKind, oi::kNoFlag);
        set_half(rdram, flag_icon(view) + oi::kNode, -1);
        // The score icon has no kind; its node sits at offset 0, where the other icons keep
        // theirs.
        set_half(rdram, score_icon(view), -1);
        for (std::uint32_t j = 0; j < oi::kEventsPerView; ++j) {
            set_half(rdram, event_icon(view, j) + oi::kKind, oi::kFreeEvent);
            set_half(rdram, event_icon(view, j) + oi::kNode, -1);
        }
    }
}

void overlay_b_display_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t group = runtime::mem_u32(rdram, g_overlay_b_hud_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        // Clearing the word is what lets the next set-up run, and it keeps a second release from
        // freeing the group twice.
        runtime::write_u32(rdram, g_overlay_b_hud_group.address, 0);
    }
    const std::int32_t views = runtime::mem_s16(rdram, g_view_count.address);
    // The view count comes from guest memory, so the loop is also held to the four records that
    // exist per icon array.
    for (std::uint32_t view = 0; static_cast<std::int32_t>(view) < views && view < kViews; ++view) {
        free_node(rdram, ctx, item_icon(view) + oi::kNode);
        set_half(rdram, item_icon(view) + oi::kKind, oi::kNoItem);
        free_node(rdram, ctx, flag_icon(view) + oi::kNode);
        set_half(rdram, flag_icon(view) + oi::kKind, oi::kNoFlag);
        // The record address itself is passed because the score icon's node is its first halfword;
        // there is no kind to reset.
        free_node(rdram, ctx, score_icon(view));
        for (std::uint32_t j = 0; j < oi::kEventsPerView; ++j) {
            free_node(rdram, ctx, event_icon(view, j) + oi::kNode);
            set_half(rdram, event_icon(view, j) + oi::kKind, oi::kFreeEvent);
        }
    }
}

void overlay_b_health_bar_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t s = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t parameter = runtime::mem_u32(rdram, s + sd::kParameter);
    // The descriptor's parameter packs the player in bits 4 to 7 and the part in bits 0 to 3: 0x21
    // means player 2, part 1.
    const std::uint32_t player = (parameter >> 4) & 0xF;
    const std::uint32_t part = parameter & 0xF;
    // The update word is cleared as well as the sprite hidden, and the result of the hiding call
    // becomes this callback's own result.
    if (static_cast<std::int32_t>(player) >= runtime::mem_s16(rdram, g_player_count.address)) {
        runtime::write_u32(rdram, s + sd::kUpdate, 0);
        runtime::return_u32(ctx, GuestCall(rdram, ctx).u32(s).u32(1).call(routine::sprite_set_hidden));
        return;
    }
    // Both sides are converted first, as an integer division would give 0 for anything below full
    // hit points.
    const float f = static_cast<float>(runtime::mem_s16(rdram, vehicle_record(player) + overlay_vehicle::kHitPoints)) /
                    static_cast<float>(kFullHitPoints);
    const ScreenPlace centre = screen_place(rdram, kOverlayBBarPlaces, player);
    const std::int32_t width = runtime::mem_s16(rdram, s + sd::kWidth);
    const std::int32_t height = runtime::mem_s16(rdram, s + sd::kHeight);
    // The place is the bar's centre while the descriptor wants a corner, so half the size is taken
    // off: a centre x of 100 and a width of 60 give 70.
    set_half(rdram, s + sd::kX, static_cast<std::int16_t>(centre.x - width / 2));
    set_half(rdram, s + sd::kY, static_cast<std::int16_t>(centre.y - height / 2));
    // Part 0 is drawn whole; any other part is the coloured length that follows the hit points.
    if (part != 0) {
        // The sprite moves right by as many columns as are cut from its left side, so the
        // remaining columns keep the place they would have in the uncut image.
        set_half(rdram, s + sd::kX, static_cast<std::int16_t>(runtime::mem_s16(rdram, s + sd::kX) + kBarInset));
        set_half(rdram, s + sd::kFirstColumn, static_cast<std::int16_t>(kBarInset));
        // With a width of 81, full hit points give 64 + 8 = 72, half give 40 and none give 8,
        // which is the first column.
        const float length = f * static_cast<float>(width - kBarSpare) + 8.0f;
        set_half(
            rdram, s + sd::kLastColumn,
            static_cast<std::int16_t>(runtime::guest_convert_to_s32(length, runtime::GuestRoundingMode::TowardZero)));
        bar_colours(rdram, player, f);
        const std::uint32_t image = g_overlay_b_bar_images.address + kBarImageSize * player;
        // Each player has an image record of its own that points to its own colours, so one
        // player's bar can change colour without altering another's.
        runtime::write_u32(rdram, image + kBarImageColours, kOverlayBBarColours + 8 * player);
        runtime::write_u32(rdram, s + sd::kWord04, image);
    } else {
        // Only bit 0 of the slot's flags is raised; the other bits are read back and kept.
        const std::uint32_t slot = sprite_slot_address(runtime::mem_u16(rdram, s + sd::kSlot)) + sprite_slot::kFlags;
        runtime::write_u8(rdram, slot, runtime::mem_u8(rdram, slot) | 1);
    }
    // This comes after the position, columns and image have been written, so the call sees this
    // frame's values.
    GuestCall(rdram, ctx).u32(s).call(routine::sprite_set);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kHudDisplayRows[] = {
    {routine::overlay_b_display_release, overlay_b_display_release, 0x184},
    {routine::overlay_b_display_setup, overlay_b_display_setup, 0x2C4},
    {routine::overlay_b_health_bar_update, overlay_b_health_bar_update, 0x534},
};

}  // namespace

runtime::GuestFunctionRows hud_display_rows() { return kHudDisplayRows; }

}  // namespace game
