// Stands in for race support's release of the race's assets when a race or the timed demo is
// left (the stand-in race start-up loads none), for the screen position page's set-up (it
// builds none of the page's items: it loads the shifts from the settings, puts the cursor on an
// enabled entry and marks the page ready, so the page works and can be left), for the ground
// cell query under a point (none found, so no ground mark is laid), for the forwarding of a
// score to the game type's score events (in game types 4 and 6 it passes the three bytes on, as
// the real routine does), for a vehicle's collision with the track (none) and for the ground
// probe under a wheel (no surface anywhere: the wheel hangs 200 above the ground, surface kind 0
// with the identity surface matrix).
#include <cstdint>

#include "game/core_services/vehicle_records.h"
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

// wheel_ground_probe: a0 race record, a1 the wheel's world point, a2 three-float result, a3 the
// surface kind word, stack +0x10 the surface matrix, +0x14 the wheel.
void no_ground_under_wheel(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    constexpr float kNoGroundDepth = 200.0f;
    constexpr std::uint32_t kMatrixBytes = 36;
    constexpr std::uint32_t kWheels = 4;
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t result = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t matrix = runtime::arg_u32(rdram, ctx, 4);
    const std::uint32_t wheel = runtime::arg_u32(rdram, ctx, 5);
    runtime::write_f32(rdram, result + 4, runtime::mem_f32(rdram, point + 4) + kNoGroundDepth);
    runtime::write_u32(rdram, runtime::arg_u32(rdram, ctx, 3), 0);
    for (std::uint32_t k = 0; k < kMatrixBytes; k += 4) {
        runtime::write_u32(rdram, matrix + k, runtime::mem_u32(rdram, kIdentityMatrix + k));
    }
    if (wheel >= kWheels) return;
    for (const std::uint32_t codes : {race::kSurfaceCodes, race::kSecondSurfaceCodes, race::kSurfaceAttributes}) {
        runtime::write_u16(rdram, record + codes + 2 * wheel, 0);
    }
}

constexpr runtime::GuestFunctionRow kRaceSupportStandInRows[] = {
    {routine::race_assets_release, nothing, 0},      {routine::screen_adjust_setup, screen_adjust_setup, 0},
    {routine::track_grid_query, no_ground_cell, 0},  {routine::race_overlay_forward, race_overlay_forward, 0},
    {routine::vehicles_track_collision, nothing, 0}, {routine::wheel_ground_probe, no_ground_under_wheel, 0},
};

}  // namespace

runtime::GuestFunctionRows race_support_stand_in_rows() { return kRaceSupportStandInRows; }

}  // namespace game
