// After a race's results the players choose what comes next from a small menu: race again,
// look at a sub-page, or go back to one of the front-end screens. Which items a game type
// offers is one rule shared with the results screens; the cursor skips the refused ones and
// wraps at both ends. Leaving releases the race's track assets, objects, elements and split
// views and asks for the front end with the item's origin, so the front end knows where to
// open; retrying keeps the loaded track for the next world set-up.
#include "game/world/post_race_menu.h"

#include <algorithm>

#include "game/core_services/queue_lock.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// These values are what g_results_page holds. The menu's boxes exist only in state 1:
// post_race_menu_state_set builds them on entering it and releases them on leaving it.
constexpr std::int32_t kStateNone = 0;
constexpr std::int32_t kStateMenu = 1;
constexpr std::int32_t kStateSubPage = 2;

// Confirming on the menu takes bits 0x1 and 0x2, while leaving the sub-page also takes 0x4. A
// press of 0x4 alone therefore closes the sub-page but does nothing on the menu.
constexpr std::uint32_t kConfirm = 0x1u | 0x2u;
constexpr std::uint32_t kAnyButton = 0x7u;
constexpr std::uint32_t kMoveBack = 0x400u;
constexpr std::uint32_t kMoveForward = 0x800u;
constexpr std::uint32_t kBackSound = 4;

constexpr std::uint8_t kSoundLeave = 1;
constexpr std::uint8_t kSoundRetry = 7;
constexpr std::uint32_t kFrontEndMode = 0x4u;
constexpr std::uint32_t kAbortOrigin = 1;
constexpr std::uint32_t kTimeTrialLeaveOrigin = 0x40000u;
// Indexed by menu item. Entries 0 and 1 are placeholders, because func_800F87A0 handles those two
// items before it reads the table; item 3, for example, leaves with origin 0x80.
constexpr std::uint32_t kLeaveOrigins[kPostRaceMenuItems] = {0, 0, 0x40u, 0x80u, 0x100u, 0x4000u, 0x10u};
constexpr std::uint32_t kObjectFreeLimit = 4096;

constexpr std::uint32_t kTitleMessage = 63;
constexpr std::uint32_t kItemTextGroup = 45;
constexpr std::uint32_t kItemFont = 10;
constexpr std::int32_t kBoxMargin = 8;
constexpr std::int32_t kTitleMargin = 4;
constexpr std::int32_t kItemsTop = 114;
// Equals kItemsTop plus kBoxMargin (114 + 8), so adding the height of the lines gives the bottom
// edge as a screen position, not a height.
constexpr std::int32_t kItemsBottomMargin = 122;
constexpr std::uint32_t kBoxStyle = 176;

// State and cursor live in guest memory and are read again at each use, so a change made by a
// guest call in between is seen.
std::int32_t state(const std::uint8_t* rdram) { return mem_s32(rdram, g_results_page.address); }
std::int32_t cursor(const std::uint8_t* rdram) { return mem_s32(rdram, g_results_menu_item.address); }

// The state routine takes its argument in s0 and not in an argument register. Since s0 is a
// callee-saved register, the caller's value is put back afterwards; without that, the guest code
// that called into the menu would lose it.
void set_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t next) {
    const std::uint64_t saved_s0 = ctx->r[runtime::kS0];
    ctx->r[runtime::kS0] = runtime::sign_extend(static_cast<std::uint32_t>(next));
    GuestCall(rdram, ctx).call(routine::post_race_menu_state_set);
    ctx->r[runtime::kS0] = saved_s0;
}

// The font number travels in s2, which is saved and restored like s0 in set_state. The selection
// runs under the text lock, which is given back before the caller starts measuring.
void select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = font;
    GuestCall(rdram, ctx).call(routine::font_select);
    ctx->r[runtime::kS2] = saved_s2;
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

// A missing text (no bank bound) measures 0 rather than being read at address 0.
std::int32_t width_of(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    if (text == 0) return 0;
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

// Takes no font, just as width_of takes none, so select_font has to run before either of them.
std::int32_t line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

// The four numbers are the edges of the box, not a position and a size.
void box(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t left, std::int32_t top, std::int32_t right,
         std::int32_t bottom) {
    GuestCall(rdram, ctx)
        .s32(left)
        .s32(top)
        .s32(right)
        .s32(bottom)
        .u32(kBoxStyle)
        .u32(0)
        .u32(0)
        .u32(0)
        .call(routine::ui_box_create);
}

// Both boxes are centred on the title's x. With x 160, y 60, a title 100 wide and 16 high, the
// title box runs from 160 - 50 - 8 = 102 to 218 across and from 56 to 80 down.
void build_boxes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t x = mem_u8(rdram, g_results_title_pos.address);
    const std::int32_t y = mem_u8(rdram, g_results_title_pos.address + 1);
    select_font(rdram, ctx, kTitleFont);
    const std::int32_t w = width_of(rdram, ctx, text_bank_message(rdram, kTitleMessage));
    const std::int32_t h = line_height(rdram, ctx);
    box(rdram, ctx, x - w / 2 - kBoxMargin, y - kTitleMargin, x + w / 2 + kBoxMargin, y + h + kTitleMargin);

    // The font changes only after the title is measured; from here on, widths and line height are
    // those of the items.
    select_font(rdram, ctx, kItemFont);
    std::int32_t widest = 0;
    std::int32_t offered = 0;
    // Refused items count neither for the width nor for the height, so the box fits just what the
    // game type offers.
    for (std::int32_t item = 0; item < kPostRaceMenuItems; ++item) {
        if (!post_race_item_allowed(rdram, item)) continue;
        ++offered;
        widest = std::max(
            widest,
            width_of(rdram, ctx, text_bank_group_string(rdram, kItemTextGroup, static_cast<std::uint32_t>(item))));
    }
    // Four offered items with a line height of 16 give a bottom edge of 4 * 16 + 122 = 186.
    box(rdram, ctx, x - widest / 2 - kBoxMargin, kItemsTop, x + widest / 2 + kBoxMargin,
        offered * line_height(rdram, ctx) + kItemsBottomMargin);
}

// Leaving the race: its assets, objects, elements and split views go, the menu closes and the
// front end is asked for with `origin`.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t origin, bool clear_frame) {
    sound_command_post(rdram, ctx, kSoundLeave);
    GuestCall(rdram, ctx).u32(mem_u8(rdram, g_current_track.address)).call(routine::race_assets_release);
    // The list head is read again on each pass, so no link is followed out of an object already
    // freed. The limit ends the loop after 4096 passes even if the head never becomes 0.
    for (std::uint32_t n = 0; n < kObjectFreeLimit && mem_u32(rdram, g_object_list.address) != 0; ++n) {
        GuestCall(rdram, ctx).u32(mem_u32(rdram, g_object_list.address)).u32(1).call(routine::object_free);
    }
    GuestCall(rdram, ctx).call(routine::ui_element_list_reset);
    // The view count goes back to 1 together with the layout, so code that reads the count agrees
    // with the single view set up next.
    runtime::write_u16(rdram, g_view_count.address, 1);
    GuestCall(rdram, ctx).u32(1).call(routine::view_layout_setup);
    const std::uint32_t split = mem_u32(rdram, g_race_hud_aux_descs.address);
    if (split != 0) {
        GuestCall(rdram, ctx).u32(split).call(routine::sprite_desc_group_free);
        // Clearing the pointer keeps a later pass through here from freeing the same group twice.
        write_u32(rdram, g_race_hud_aux_descs.address, 0);
    }
    if (clear_frame) GuestCall(rdram, ctx).u32(1).call(routine::framebuffer_clear);
    // The origin is stored before the mode is requested, and the request comes last, once the menu
    // is closed, so whoever acts on the request finds the origin in place.
    write_u32(rdram, g_game_mode_return.address, origin);
    GuestCall(rdram, ctx).call(routine::post_race_menu_close);
    write_u32(rdram, g_game_mode_request.address, kFrontEndMode);
}

// The next offered item from the cursor in `step` direction, wrapping at both ends.
void move_cursor(std::uint8_t* rdram, std::int32_t step) {
    // Adding the item count before the remainder keeps the value from going negative: from item 0
    // a step of -1 gives (0 - 1 + 7) % 7 = 6. In game type 1, which offers 3, 4 and 6, a step
    // forward from 6 passes over 0, 1 and 2 and stops at 3. Seven tries visit every item once, so
    // the search ends at the starting item at the latest.
    std::int32_t item = cursor(rdram);
    for (std::int32_t tries = 0; tries < kPostRaceMenuItems; ++tries) {
        item = (item + step + kPostRaceMenuItems) % kPostRaceMenuItems;
        if (post_race_item_allowed(rdram, item)) break;
    }
    write_u32(rdram, g_results_menu_item.address, static_cast<std::uint32_t>(item));
}

}  // namespace

// Game type 3 offers items 0 and 6, and item 5 under a condition; type 1 offers 3, 4 and 6; the
// other types offer 0, 1, 3, 4 and 6. Item 6 is thus offered in every type, and
// post_race_menu_update relies on that for its first cursor position.
bool post_race_item_allowed(const std::uint8_t* rdram, std::int32_t item) {
    switch (mem_s32(rdram, g_game_type.address)) {
        case 3:
            if (item >= 1 && item <= 4) return false;
            if (item == 5) {
                // The vehicle number is checked before its record is addressed; a number outside
                // the table refuses the item.
                const std::uint32_t vehicle = mem_u8(rdram, kCoursePlayer);
                return vehicle < kVehicleCount && mem_u8(rdram, vehicle_record(vehicle) + vehicle::kFinished) != 0;
            }
            return true;
        case 1:
            return !(item == 0 || item == 1 || item == 2 || item == 5);
        default:
            return item != 2 && item != 5;
    }
}

void game_type_allows(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, post_race_item_allowed(rdram, runtime::arg_s32(rdram, ctx, 0)) ? 1 : 0);
}

// Set-up happens on the first frame that finds the ready byte 0, and post_race_menu_close clears
// that byte, so the next call after a close builds the menu anew.
void post_race_menu_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_post_race_menu_ready.address) == 0) {
        set_state(rdram, ctx, kStateMenu);
        // The cursor starts on the first offered item, which is 3 in game type 1. The search stops
        // at item 6 without testing it.
        std::int32_t first = 0;
        while (first < kPostRaceMenuItems - 1 && !post_race_item_allowed(rdram, first)) ++first;
        write_u32(rdram, g_results_menu_item.address, static_cast<std::uint32_t>(first));
        // The group is kept in guest memory because post_race_menu_close has to free it.
        write_u32(rdram, g_post_race_menu_group.address,
                  GuestCall(rdram, ctx)
                      .u32(0)
                      .u32(0)
                      .u32(kPostRaceMenuTemplates)
                      .u32(1)
                      .call(routine::sprite_desc_group_create));
        write_u8(rdram, g_post_race_menu_ready.address, 1);
    }
    GuestCall(rdram, ctx).call(routine::vehicles_flash_update);
    // Tested ahead of the state, so an abort works from the menu and the sub-page alike. The
    // return matters: leave has already closed the menu, and no input may be handled after that.
    if (mem_u8(rdram, g_screen_abort.address) != 0) {
        leave(rdram, ctx, kAbortOrigin, true);
        return;
    }
    switch (state(rdram)) {
        case kStateMenu:
            GuestCall(rdram, ctx).call(routine::func_800F87A0);
            break;
        case kStateSubPage:
            if ((mem_u32(rdram, g_menu_buttons_pressed.address) & kAnyButton) != 0) {
                GuestCall(rdram, ctx).u32(kBackSound).call(routine::menu_sound_choice);
                // Going back to state 1 also rebuilds the boxes that were released when the
                // sub-page opened.
                set_state(rdram, ctx, kStateMenu);
            }
            break;
        default:
            break;
    }
}

// Setting the state already held does nothing, so the boxes are neither released nor built twice.
// From 1 to 2 they are released, from 2 to 1 built again.
void post_race_menu_state_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto next = static_cast<std::int32_t>(ctx->r[runtime::kS0]);
    const std::int32_t old = state(rdram);
    if (next == old) return;
    if (old == kStateMenu) GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
    write_u32(rdram, g_results_page.address, static_cast<std::uint32_t>(next));
    if (next == kStateMenu) build_boxes(rdram, ctx);
}

// A confirm press takes the whole frame: the function returns before looking at the directions, so
// the cursor cannot move in the frame that acts on it.
void func_800F87A0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((pressed & kConfirm) != 0) {
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
        const std::int32_t item = cursor(rdram);
        if (item == 0) {
            set_state(rdram, ctx, kStateSubPage);
        } else if (item == 1 && mem_s32(rdram, g_game_type.address) == 2) {
            // In game type 2, item 1 leaves the race instead of retrying it.
            leave(rdram, ctx, kTimeTrialLeaveOrigin, false);
        } else if (item == 1) {
            // Retrying does not go through leave, which would release the track's assets. The
            // restart flag is written before race_quit runs, so that routine can already see it.
            GuestCall(rdram, ctx).call(routine::post_race_menu_close);
            write_u8(rdram, g_race_restart.address, 1);
            sound_command_post(rdram, ctx, kSoundRetry);
            GuestCall(rdram, ctx).call(routine::race_quit);
        } else if (item >= 2 && item < kPostRaceMenuItems) {
            leave(rdram, ctx, kLeaveOrigins[item], false);
        }
        return;
    }
    // Movement reads the repeat word, confirming the pressed word. When both direction bits are
    // set, back wins.
    const std::uint32_t direction = mem_u32(rdram, g_menu_buttons_repeat.address);
    if ((direction & kMoveBack) != 0) {
        GuestCall(rdram, ctx).u32(direction).call(routine::menu_sound_move);
        move_cursor(rdram, -1);
    } else if ((direction & kMoveForward) != 0) {
        GuestCall(rdram, ctx).u32(direction).call(routine::menu_sound_move);
        move_cursor(rdram, 1);
    }
}

// The state change releases the boxes only if the menu state was active; the second release runs
// whatever the state was. A missing group is skipped, so closing before set-up or twice frees
// nothing twice.
void post_race_menu_close(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_state(rdram, ctx, kStateNone);
    GuestCall(rdram, ctx).u32(1).call(routine::ui_boxes_release);
    const std::uint32_t group = mem_u32(rdram, g_post_race_menu_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_post_race_menu_group.address, 0);
    }
    write_u8(rdram, g_post_race_menu_ready.address, 0);
}

// The test compares what thread_get_id answers for argument 0; with any value other than 7 the
// call does nothing.
void frame_handler_if_priority7(std::uint8_t* rdram, GuestCpuContext* ctx) {
    constexpr std::uint32_t kHandlerPriority = 7;
    if (GuestCall(rdram, ctx).u32(0).call(routine::thread_get_id) == kHandlerPriority) {
        GuestCall(rdram, ctx).call(routine::func_800C9AE0);
    }
}

namespace {

// Each row ties a guest routine to its host function. Whoever calls post_race_menu_state_set
// through its row must load s0 first, as set_state does.
constexpr runtime::GuestFunctionRow kPostRaceMenuRows[] = {
    {routine::post_race_menu_state_set, post_race_menu_state_set, 0},
    {routine::game_type_allows, game_type_allows, 0},
    {routine::post_race_menu_close, post_race_menu_close, 0},
    {routine::func_800F87A0, func_800F87A0, 0},
    {routine::post_race_menu_update, post_race_menu_update, 0},
    {routine::frame_handler_if_priority7, frame_handler_if_priority7, 0},
};

}  // namespace

runtime::GuestFunctionRows post_race_menu_rows() { return kPostRaceMenuRows; }

}  // namespace game
