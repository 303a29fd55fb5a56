// The title page keeps nothing but its descriptor group and the running timer: its pictures
// and texts are the group's call-backs. A resume mode left by a race that is not the title
// itself is passed on to the main menu without showing the page; the title's own resume mode
// is used up here. The start press is taken from any controller, but player 1 is always put on
// the first port and the others on none, as the main menu expects.
#include "game/frontend/title_screen.h"

#include "game/core_services/player_records.h"
#include "game/flow/controller_input.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNoResumeMode = 1;
constexpr std::uint32_t kStartButton = 0x1;
constexpr std::uint32_t kTitleTemplateCount = 3;
constexpr float kTitleSeconds = 5.0f;
constexpr std::uint8_t kTitleEntriesLimit = 2;
constexpr std::uint32_t kStartSound = 79;

void request(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

void release_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t group = mem_u32(rdram, g_title_group.address);
    if (group != 0) GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
    write_u32(rdram, g_title_group.address, 0);
    write_u32(rdram, g_title_active.address, 0);
}

void open_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t group = GuestCall(rdram, ctx)
                                    .s32(0)
                                    .s32(0)
                                    .u32(kTitleTemplates)
                                    .u32(kTitleTemplateCount)
                                    .call(routine::sprite_desc_group_create);
    write_u32(rdram, g_title_group.address, group);
    GuestCall(rdram, ctx).f32(kTitleSeconds).call(routine::frame_timer_start);
    write_u32(rdram, g_title_active.address, 1);
    if (mem_u8(rdram, g_main_menu_reached.address) != 0 && mem_u8(rdram, g_screen_abort.address) != 0) {
        write_u8(rdram, g_main_menu_reached.address, 0);
        write_u8(rdram, g_screen_abort.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::players_clear_input);
}

void seat_player_one(std::uint8_t* rdram) {
    for (std::uint32_t player = 0; player < kMaxPlayers; ++player) {
        write_u8(rdram, player_record(player) + player_field::kPort, player == 0 ? 0 : kNoControllerPort);
    }
}

}  // namespace

void fe_screen_bit_4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    if (resume != kNoResumeMode) {
        if (resume != mem_u32(rdram, g_game_mode.address)) {
            request(rdram, ctx, mode_bit::kMainMenu);
            return;
        }
        write_u32(rdram, g_game_mode_return.address, kNoResumeMode);
    }

    write_u32(rdram, g_title_selection.address, static_cast<std::uint32_t>(-1));
    const std::uint8_t entries = mem_u8(rdram, g_title_entries.address);
    if (entries < kTitleEntriesLimit) write_u8(rdram, g_title_entries.address, entries + 1);

    if (mem_u32(rdram, g_title_active.address) == 0) open_page(rdram, ctx);

    if ((mem_u32(rdram, g_menu_buttons_pressed.address) & kStartButton) != 0) {
        release_page(rdram, ctx);
        GuestCall(rdram, ctx).u32(kStartSound).u32(0).u32(1).u32(0).call(routine::sound_play);
        seat_player_one(rdram);
        request(rdram, ctx, mode_bit::kMainMenu);
        return;
    }
    if (GuestCall(rdram, ctx).call(routine::frame_timer_expired) != 0) {
        release_page(rdram, ctx);
        request(rdram, ctx, mode_bit::kDemoRace);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kTitleScreenRows[] = {
    {routine::fe_screen_bit_4, fe_screen_bit_4, 0},
};

}  // namespace

runtime::GuestFunctionRows title_screen_rows() { return kTitleScreenRows; }

}  // namespace game
