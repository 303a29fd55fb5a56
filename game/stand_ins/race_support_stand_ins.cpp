// Stands in for race support's sound state query, which sound_is_playing calls, for the release of
// the race's assets when a race or the timed demo is left (the stand-in race start-up loads none),
// for the screen position page's set-up (it builds none of the page's items: it loads the shifts
// from the settings, puts the cursor on an enabled entry and marks the page ready, so the page
// works and can be left), and for the route loaders the race settings screen's course outlines read
// (no path: the outlines are left out), and for the stunt record reset and the reset of a
// vehicle to the track that a granted reset request calls (nothing is reset). The query answers as the real routine does: under the sound
// lock, 1 for a sound asked for or waiting, whether its channel still plays for a sound with a
// voice, and 0 for a stopped sound or a handle that names none.
#include <cstdint>

#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void sound_state_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t handle = runtime::arg_u32(rdram, ctx, 0);
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    std::uint32_t answer = 0;
    if (instance != 0) {
        const auto state = runtime::mem_s32(rdram, instance + sound_instance::kState);
        if (state == kSoundAskedFor || state == kSoundWaiting) {
            answer = 1;
        } else if (state == kSoundVoiced) {
            answer = runtime::GuestCall(rdram, ctx)
                         .u32(runtime::mem_u32(rdram, instance + sound_instance::kChannel))
                         .call(routine::sound_channel_is_playing);
        }
    }
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    runtime::return_u32(ctx, answer);
}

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

// No path points: the point count is 0.
void no_path_points(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    runtime::write_u16(rdram, g_path_point_count.address, 0);
    runtime::write_u32(rdram, g_path_points.address, 0);
}

// The point after a route's last outline segment: the first.
void first_route_point(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

constexpr runtime::GuestFunctionRow kRaceSupportStandInRows[] = {
    {routine::vehicle_event_record_reset, nothing, 0},
    {routine::vehicle_reset_to_track, nothing, 0},
    {routine::race_assets_release, nothing, 0},
    {routine::route_measure, first_route_point, 0},
    {routine::screen_adjust_setup, screen_adjust_setup, 0},
    {routine::track_path_nodes_load, no_path_points, 0},
    {routine::track_route_table_load, nothing, 0},
    {routine::sound_state_query, sound_state_query, 0},
};

}  // namespace

runtime::GuestFunctionRows race_support_stand_in_rows() { return kRaceSupportStandInRows; }

}  // namespace game
