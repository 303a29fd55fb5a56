// The icons are scene nodes made on first use, hidden in every view and shown only in their own
// view, turned by the spin angle (which advances while the race runs) and placed by unprojecting
// a screen point of the layout's table at a fixed depth. The counts are drawn at once (text
// depth 0) with a shadow one pixel down and right; afterwards text depth goes back to -1, so
// what is drawn later in the frame is queued. The icons stay hidden and no count is drawn while
// setting 11 is off or the view's vehicle hides them.
//
// A player's progress mask is found through the player's save link (made the default profile's
// link on first use); a player without loaded save data counts every bit (16). Links and
// records are guest pointers, each checked to lie in guest RAM; one that does not counts as no
// save data.
#include "game/ui/race_display.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kRaceDisplayModes = 0x200000u | 0x400000u;
constexpr std::int32_t kTypeWithCounters = 4;
constexpr std::int32_t kTypeFourPlaces = 4;
constexpr std::int32_t kTypeSixDisplay = 6;

constexpr std::uint32_t kItems = 2;
constexpr std::uint32_t kIconBytes = 52;
constexpr std::uint32_t kIconsPerView = kItems * kIconBytes;
constexpr std::uint32_t kIconNode = 0x00;    // s16, -1 = none
constexpr std::uint32_t kIconMatrix = 0x04;  // the node's transform: matrix, then position
constexpr std::uint32_t kIconPosition = 0x28;
constexpr float kIconNodeScale = 10.0f;
constexpr float kIconDepth = 2.0f;
constexpr std::uint32_t kPlaceBytes = 8;
constexpr std::uint32_t kPlacesPerViewCount = 4;

constexpr std::uint32_t kCountersSetting = 11;
constexpr std::uint32_t kCountersHidden = 0xEC;  // VehicleRecord byte: 1 hides the view's counters

constexpr std::uint32_t kCounterFormatBytes = 32;

// Player progress, in the save data.
constexpr std::uint32_t kDefaultLinkIndex = 0x02;  // PlayerRecord byte
constexpr std::uint32_t kEarlyTrackMasks = 232;    // + 96 per track, tracks 0..5
constexpr std::uint32_t kEarlyTrackStride = 96;
constexpr std::uint32_t kLateTrackMasks = 456;  // + 64 per track, tracks 14..17
constexpr std::uint32_t kLateTrackStride = 64;
constexpr std::int32_t kAllProgress = 16;

struct Layout {
    std::int32_t font, step, text_offset;
};

Layout layout_for(std::int32_t views) {
    if (views == 1) return {10, 15, 12};
    return {12, views == 2 ? 12 : 8, 8};
}

std::uint32_t views_in_use(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(mem_s16(rdram, g_view_count.address), 0, kViewRecordCount));
}

// The icon's node, made hidden in every view on first use; -1 when none can be made.
std::int32_t icon_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t icon, std::uint32_t item) {
    const std::int16_t node = mem_s16(rdram, icon + kIconNode);
    if (node != -1) return node;
    const std::uint32_t last = mem_u8(rdram, g_resource_slot_count.address) - 1u;
    const std::uint32_t definition = GuestCall(rdram, ctx)
                                         .u32(mem_u32(rdram, kItemIconNames + 4 * item))
                                         .u32(0)
                                         .u32(last)
                                         .u32(1)
                                         .call(routine::object_def_find);
    const auto made = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(definition).u32(icon + kIconMatrix).s32(-1).u32(0).call(routine::scene_node_create));
    if (made < 0 || made >= static_cast<std::int32_t>(kSceneNodeCapacity)) return -1;
    write_u16(rdram, icon + kIconNode, static_cast<std::uint16_t>(made));
    GuestCall(rdram, ctx).s32(made).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    runtime::write_f32(rdram, scene_node_address(made) + scene_node::kWeight, kIconNodeScale);
    return made;
}

void place_icon(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, std::uint32_t icon, std::int32_t x,
                std::int32_t y, float scale, std::uint32_t point) {
    const std::uint32_t r = view_record(view);
    GuestCall(rdram, ctx)
        .u32(r + view_field::kOrientation)
        .u32(icon + kIconMatrix)
        .f32(scale)
        .call(routine::mat3_scale);
    GuestCall(rdram, ctx)
        .f32(mem_f32(rdram, g_display_spin_angle.address))
        .u32(icon + kIconMatrix)
        .call(routine::mat3_rotate_y);
    write_u16(rdram, point, static_cast<std::uint16_t>(x));
    write_u16(rdram, point + 2, static_cast<std::uint16_t>(y));
    GuestCall(rdram, ctx)
        .u32(view)
        .u32(point)
        .u32(r)
        .f32(kIconDepth)
        .u32(icon + kIconPosition)
        .call(routine::unproject_screen_point);
}

bool counters_hidden(const std::uint8_t* rdram, std::uint32_t view) {
    return mem_u8(rdram, g_settings.address + kCountersSetting) == 0 ||
           mem_u8(rdram, vehicle_record(view) + kCountersHidden) == 1;
}

void draw_count(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, std::uint32_t item, std::int32_t x,
                std::int32_t y, std::uint32_t buffer) {
    const std::uint32_t count = GuestCall(rdram, ctx).u32(view).u32(item + 1).call(routine::progress_bits_count);
    GuestCall(rdram, ctx).u32(buffer).u32(kItemCounterFormat).u32(count).call(routine::text_sprintf);
    GuestCall(rdram, ctx).s32(x + 1).s32(y + 1).u32(0).u32(buffer).call(routine::text_draw_colored);
    GuestCall(rdram, ctx).s32(x).s32(y).u32(1).u32(buffer).call(routine::text_draw_colored);
}

std::uint32_t guest_word(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::guest_ram_bytes_from(address) >= 4 ? mem_u32(rdram, address) : 0;
}

std::int32_t count_progress(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t part) {
    if (player >= kPlayerRecordCount) return 0;
    const std::uint32_t record = player_record(player);
    std::uint32_t link = mem_u32(rdram, record + player_field::kSaveContext);
    if (link == 0) {
        link = g_port_profile_ptrs.address + 4 * mem_u8(rdram, record + kDefaultLinkIndex);
        write_u32(rdram, record + player_field::kSaveContext, link);
    }
    const std::uint32_t entry = guest_word(rdram, link);
    const std::uint32_t data_cell = runtime::guest_ram_bytes_from(entry) > save_entry::kSaveData
                                        ? mem_u32(rdram, entry + save_entry::kSaveData)
                                        : 0;
    const std::uint32_t data = guest_word(rdram, data_cell);
    if (data == 0) return kAllProgress;
    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    std::uint32_t mask_at = 0;
    if (track >= 0 && track <= 5)
        mask_at = data + kEarlyTrackMasks + kEarlyTrackStride * static_cast<std::uint32_t>(track);
    if (track >= 14 && track <= 17)
        mask_at = data + kLateTrackMasks + kLateTrackStride * static_cast<std::uint32_t>(track);
    if (mask_at == 0 || runtime::guest_ram_bytes_from(mask_at) < 2) return 0;
    std::uint32_t mask = runtime::mem_u16(rdram, mask_at);
    if (part == 1) mask &= 0xFF00u;
    if (part == 2) mask &= 0x00FFu;
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(mask).u32(16).call(routine::bit_count));
}

}  // namespace

void race_display_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    if (mode == 0xFFFFFFFFu || (mode & kRaceDisplayModes) == 0) return;
    if (mem_s32(rdram, g_race_state.address) == 0) {
        const float step = mem_f32(rdram, g_frame_seconds.address) * mem_f32(rdram, kDisplaySpinRate);
        runtime::write_f32(rdram, g_display_spin_angle.address, mem_f32(rdram, g_display_spin_angle.address) + step);
    }
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    if (type >= 0 && type <= kTypeWithCounters) GuestCall(rdram, ctx).u32(0).call(routine::race_item_counters_draw);
    if (type == kTypeFourPlaces || type == kTypeSixDisplay) GuestCall(rdram, ctx).call(routine::overlay_b_hud_draw);
}

void race_item_counters_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t views = views_in_use(rdram);
    const Layout layout = layout_for(static_cast<std::int32_t>(views));
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, layout.font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    GuestCall(rdram, ctx).u32(0).u32(1).call(routine::text_set_align);

    const float scale =
        mem_f32(rdram, mem_s16(rdram, g_player_count.address) <= 2 ? kItemIconScaleFew : kItemIconScaleMany);
    const std::uint32_t places =
        mem_s32(rdram, g_game_type.address) == kTypeFourPlaces ? kItemCounterPlacesTypeFour : kItemCounterPlaces;
    runtime::GuestStackFrame frame(ctx, 8 + kCounterFormatBytes);
    for (std::uint32_t view = 0; view < views; ++view) {
        const std::uint32_t place = places + kPlaceBytes * (kPlacesPerViewCount * (views - 1) + view);
        const std::int32_t x = mem_s32(rdram, place);
        const std::int32_t y = mem_s32(rdram, place + 4);
        for (std::uint32_t item = 0; item < kItems; ++item) {
            const std::uint32_t icon = g_race_item_icons.address + kIconsPerView * view + kIconBytes * item;
            const std::int32_t node = icon_node(rdram, ctx, icon, item);
            if (node < 0) continue;
            const std::int32_t item_y = y + static_cast<std::int32_t>(item) * layout.step;
            place_icon(rdram, ctx, view, icon, x, item_y, scale, frame.address());
            if (counters_hidden(rdram, view)) continue;
            GuestCall(rdram, ctx)
                .s32(node)
                .u32(0)
                .u32(mem_u32(rdram, kViewShowBits + 4 * view))
                .call(routine::scene_node_clear_flags);
            draw_count(rdram, ctx, view, item, x + layout.text_offset, item_y, frame.address(8));
        }
    }
    GuestCall(rdram, ctx).u32(0).u32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

void progress_bits_count(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx,
                        count_progress(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceDisplayRows[] = {
    {routine::progress_bits_count, progress_bits_count, 0},
    {routine::race_item_counters_draw, race_item_counters_draw, 0},
    {routine::race_display_update, race_display_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_display_rows() { return kRaceDisplayRows; }

}  // namespace game
