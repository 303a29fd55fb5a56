// Stands in for race support's release of the race's assets when a race or the timed demo is
// left (the stand-in race start-up loads none), for the screen position page's set-up (it
// builds none of the page's items: it loads the shifts from the settings, puts the cursor on an
// enabled entry and marks the page ready, so the page works and can be left), for the ground
// cell query under a point (none found, so no ground mark is laid), for the camera's test of its
// line of sight against the track (nothing in the way: the eye stays), and for the forwarding of a
// score to the game type's score events (in game types 4 and 6 it passes the three bytes on, as
// the real routine does).
#include <cstdint>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void screen_adjust_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    constexpr std::uint32_t kSettingOffset1 = 19;
    constexpr std::uint32_t kSettingOffset0 = 20;
    constexpr std::uint32_t kEntries = 4;
    runtime::write_u8(rdram, g_settings_sync_flag.address, 1);
    const auto setting = [rdram](std::uint32_t n) {
        return static_cast<std::uint32_t>(static_cast<std::int8_t>(runtime::mem_u8(rdram, g_settings.address + n)));
    };
    runtime::write_u32(rdram, g_screen_adjust_offset0.address, setting(kSettingOffset0));
    runtime::write_u32(rdram, g_screen_adjust_offset1.address, setting(kSettingOffset1));
    runtime::GuestCall(rdram, ctx).call(routine::players_clear_input);
    std::uint32_t cursor = runtime::mem_u32(rdram, g_adjust_selected.address) % kEntries;
    for (std::uint32_t turn = 0; turn < kEntries; ++turn) {
        if (runtime::mem_u8(rdram, g_adjust_item_shown.address + cursor) != 0) break;
        cursor = (cursor + 1) % kEntries;
    }
    runtime::write_u32(rdram, g_adjust_selected.address, cursor);
    runtime::write_u32(rdram, g_screen_adjust_leave.address, 0);
    runtime::write_u8(rdram, g_adjust_page_open.address, 1);
}

// In the game types that keep score events, the three bytes go on to the overlay's score event.
void race_overlay_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    if (type != 4 && type != 6) return;
    const auto byte = [ctx](int reg) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(ctx->r[reg])); };
    runtime::GuestCall(rdram, ctx)
        .s32(byte(runtime::kA0))
        .s32(byte(runtime::kA1))
        .s32(byte(runtime::kA2))
        .call(routine::overlay_b_score_event);
}

// No ground cell under any point: the caller keeps its own point.
void no_ground_cell(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

constexpr runtime::GuestFunctionRow kRaceSupportStandInRows[] = {
    {routine::race_assets_release, nothing, 0},
    {routine::screen_adjust_setup, screen_adjust_setup, 0},
    {routine::track_grid_query, no_ground_cell, 0},
    {routine::track_segment_probe, no_ground_cell, 0},
    {routine::race_overlay_forward, race_overlay_forward, 0},
};

}  // namespace

runtime::GuestFunctionRows race_support_stand_in_rows() { return kRaceSupportStandInRows; }

}  // namespace game
