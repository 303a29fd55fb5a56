// Holding a direction steps the selected shift only on the frames the auto-repeat reports it (the
// first press, then the repeat pulses), and while it is held the cursor stays where it is, so a
// player nudging the picture never slides onto another entry. Each step is applied to the video
// output at once, so the player sees where the picture goes. Inside a race only the player who
// paused works the page, and the header tells when that player's controller is gone.
//
// The cursor search over the four entries stops after one full turn, so data with no entry
// enabled leaves the cursor where it was instead of holding the main thread for ever.
#include "game/flow/screen_position_page.h"

#include <algorithm>

#include "game/flow/game_mode.h"
#include "game/flow/race_states.h"
#include "game/flow/settings_application.h"
#include "game/flow/settings_page_context.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kEntries = 4;
constexpr std::int32_t kResetEntry = 3;
constexpr std::int32_t kShiftLimit = 32;
constexpr std::uint32_t kSettingOffset1 = 19;
constexpr std::uint32_t kSettingOffset0 = 20;
constexpr std::uint32_t kLeave = 2;

void apply_offsets(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .s32(mem_s32(rdram, g_screen_adjust_offset1.address))
        .s32(mem_s32(rdram, g_screen_adjust_offset0.address))
        .call(routine::video_screen_offset_set);
}

void shift(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t offset, std::uint32_t setting, std::int32_t step) {
    const std::int32_t value = std::clamp(mem_s32(rdram, offset) + step, -kShiftLimit, kShiftLimit);
    write_u32(rdram, offset, static_cast<std::uint32_t>(value));
    write_u8(rdram, g_settings.address + setting, static_cast<std::uint8_t>(value));
    apply_offsets(rdram, ctx);
}

void move_cursor(std::uint8_t* rdram, std::int32_t step) {
    const std::int32_t start = mem_s32(rdram, g_adjust_selected.address);
    std::int32_t cursor = start;
    for (std::int32_t turn = 0; turn < kEntries; ++turn) {
        cursor = ((cursor % kEntries) + step + kEntries) % kEntries;
        if (mem_u8(rdram, g_adjust_item_shown.address + static_cast<std::uint32_t>(cursor)) != 0) {
            write_u32(rdram, g_adjust_selected.address, static_cast<std::uint32_t>(cursor));
            return;
        }
    }
}

void reset_offsets(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_screen_adjust_offset0.address, 0);
    write_u32(rdram, g_screen_adjust_offset1.address, 0);
    write_u8(rdram, g_settings.address + kSettingOffset1, 0);
    write_u8(rdram, g_settings.address + kSettingOffset0, 0);
    write_u32(rdram, g_screen_adjust_reset_word.address, 0);
    write_u32(rdram, g_option_vi_dither_filter.address, 0);
    GuestCall(rdram, ctx).s32(0).s32(0).call(routine::video_screen_offset_set);
}

void handle_input(std::uint8_t* rdram, GuestCpuContext* ctx, const PageButtons& b) {
    namespace button = race_button;
    if ((b.pressed & (button::kPause | button::kBack)) != 0) {
        GuestCall(rdram, ctx).u32(b.pressed).call(routine::menu_sound_choice);
        write_u32(rdram, g_screen_adjust_leave.address, kLeave);
        return;
    }
    if ((b.held & (button::kDecrease | button::kIncrease)) != 0) {
        std::int32_t step = 0;
        if ((b.repeat & button::kDecrease) != 0) {
            step = -1;
        } else if ((b.repeat & button::kIncrease) != 0) {
            step = 1;
        }
        if (step == 0) return;
        GuestCall(rdram, ctx).u32(b.pressed).call(routine::menu_sound_adjust);
        const std::int32_t cursor = mem_s32(rdram, g_adjust_selected.address);
        if (cursor == 0) shift(rdram, ctx, g_screen_adjust_offset0.address, kSettingOffset0, step);
        if (cursor == 1) shift(rdram, ctx, g_screen_adjust_offset1.address, kSettingOffset1, step);
        return;
    }
    if ((b.pressed & (button::kPrevious | button::kNext)) != 0) {
        GuestCall(rdram, ctx).u32(b.pressed).call(routine::menu_sound_move);
        move_cursor(rdram, (b.pressed & button::kPrevious) != 0 ? -1 : 1);
        return;
    }
    if ((b.pressed & button::kConfirm) != 0 && mem_s32(rdram, g_adjust_selected.address) == kResetEntry) {
        reset_offsets(rdram, ctx);
    }
}

}  // namespace

void screen_adjust_menu(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PageButtons buttons = page_buttons(rdram);
    if (mem_u8(rdram, g_adjust_page_open.address) == 0) GuestCall(rdram, ctx).call(routine::screen_adjust_setup);
    handle_input(rdram, ctx, buttons);
    GuestCall(rdram, ctx).call(routine::screen_adjust_items_update);
    if (page_in_race_mode(rdram)) {
        const std::uint8_t missing = page_controller_missing(rdram);
        if (missing != mem_u8(rdram, g_header_numbered.address)) {
            write_u8(rdram, g_header_numbered.address, missing);
            GuestCall(rdram, ctx).call(routine::ui_header_box_update);
        }
    }
    if (mem_u32(rdram, g_screen_adjust_leave.address) == 0) return;
    GuestCall(rdram, ctx).call(routine::screen_adjust_release);
    if (page_in_front_end(rdram)) {
        write_u32(rdram, g_game_mode_request.address, mode_bit::kMainMenu);
    } else {
        GuestCall(rdram, ctx).s32(race_state::kPauseMenu).call(routine::race_state_set);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kScreenPositionPageRows[] = {
    {routine::screen_adjust_menu, screen_adjust_menu, 0},
};

}  // namespace

runtime::GuestFunctionRows screen_position_page_rows() { return kScreenPositionPageRows; }

}  // namespace game
