// A race's world is built in two stages: the first once per race (game-type state, sound mode,
// scene reset, vehicles, ghosts, player statistics), the second until the track data has been
// loaded, since the loader may ask to be called again; only then come the track objects, fog,
// grid, models, cameras, HUD and the per-game-type tables. The demo race keeps its sound, views
// and rumble as they are. A call during the results puts the same race back to its start
// without loading anything, for a retry.
#include "game/world/race_world_setup.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/flow/game_mode.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/world/race_model_entries.h"
#include "game/world/race_start_phases.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Written in both stages. The first stage writes it for every race, the second writes it again
// only outside the demo race, just before the projection is rebuilt from it.
constexpr float kFieldOfView = 90.0f;
constexpr std::uint32_t kRaceSoundSetting = 13;  // the race's sound level setting, in tenths
constexpr std::uint8_t kSoundStart = 1;
constexpr std::uint8_t kSoundReady = 7;
// Fog rows below this number follow the track; from 19 up the row already stored is kept. The byte
// is compared as signed, so values of 0x80 and above read as negative and also follow the track.
constexpr std::int8_t kFixedFogRows = 19;
constexpr std::int32_t kFogNear = 1000;
constexpr std::int32_t kFogFar = 999;
constexpr std::uint32_t kFogAlpha = 255;
constexpr std::uint16_t kHealth = 800;
// Byte offsets into the records, with the width used to access them. They are added to the record
// address by hand, so the width in each comment must match the read or write helper.
constexpr std::uint32_t kHealthField = 0x386;    // VehicleRecord u16
constexpr std::uint32_t kKnockTimer = 0x3AC;     // VehicleRecord f32
constexpr std::uint32_t kPlayerRaceWord = 0x40;  // PlayerRecord u16
constexpr std::uint32_t kRaceFlagA = 0x0A;       // VehicleRaceRecord byte
constexpr std::uint32_t kRaceFlagB = 0x7CA;      // VehicleRaceRecord u16
constexpr std::uint32_t kRaceWord = 0x7D4;       // VehicleRaceRecord word
constexpr std::uint32_t kCameraMode = 7;
constexpr std::uint32_t kEventRecordsBytes = 480;
constexpr std::uint32_t kAuxRecordSize = 124;
constexpr std::uint32_t kAuxRecordCount = 4;
constexpr std::uint32_t kAuxFirstWord = 0x15000000u;
constexpr std::uint32_t kFactorCount = 6;
constexpr std::uint32_t kRecordHolderBytes = 15;
// Values compared with game_type(): 4 selects the event and auxiliary record clearing, 6 the side
// scores and the overlay pools.
constexpr std::int32_t kEvents = 4;
constexpr std::int32_t kSides = 6;
// Either bit is enough to make the first stage pass 0 to race_sound_mode_set.
constexpr std::uint32_t kModeSkipsSound = mode_bit::kDemoRace | race_phase::kResults;
constexpr float kCameraAhead = 80.0f;
constexpr float kCameraSide = 20.0f;
constexpr float kCameraUp = 5.0f;
// Size of the second buffer handed to view_camera_update; it follows the 16 bytes kept for the
// point.
constexpr std::uint32_t kCameraLocalBytes = 36;

std::uint32_t mode(const std::uint8_t* rdram) { return mem_u32(rdram, g_game_mode.address); }
bool quiet(const std::uint8_t* rdram) { return (mode(rdram) & mode_bit::kDemoRace) != 0; }
// Clamped so that loops over players stay inside the player records: a negative count gives 0 and
// a count that is too large gives kPlayerRecordCount.
std::uint32_t players(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount));
}
// Read afresh on each call, so a loop that uses it as its bound sees a count changed by a routine
// called in its body.
std::uint32_t active(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(mem_s8(rdram, g_race_entry_count.address), 0, kVehicleCount));
}
void call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine) { GuestCall(rdram, ctx).call(routine); }

// Shared by the restart path, the second stage and the guest entry race_lap_state_reset. The lap
// setting is 16 bits wide and only its low byte is kept.
void laps_byte(std::uint8_t* rdram) {
    write_u8(rdram, g_players_done.address, 0);
    write_u8(rdram, g_race_laps_byte.address, static_cast<std::uint8_t>(mem_s16(rdram, g_race_laps.address)));
}

// list and count are guest addresses: a u16 array and its u16 length. With a length of 2 the value
// goes to list + 4 and the length becomes 3. Once kVehicleCount entries are stored, further values
// are dropped, which keeps the write inside that bound.
void append(std::uint8_t* rdram, std::uint32_t list, std::uint32_t count, std::uint32_t value) {
    const std::uint16_t n = runtime::mem_u16(rdram, count);
    if (n >= kVehicleCount) return;
    write_u16(rdram, list + 2u * n, static_cast<std::uint16_t>(value));
    write_u16(rdram, count, static_cast<std::uint16_t>(n + 1));
}
void append_both(std::uint8_t* rdram, std::uint32_t value) {
    append(rdram, g_vehicle_list_a.address, g_vehicle_list_a_count.address, value);
    append(rdram, g_vehicle_list_b.address, g_vehicle_list_b_count.address, value);
}

void respawn(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t vehicle) {
    GuestCall(rdram, ctx).u32(0).s32(vehicle).call(routine::vehicle_respawn);
}

// Rebuilds the vehicle lists and per-vehicle state from what is already in memory. It has no
// unfinished result: it returns 1 and clears the busy byte itself, so the caller must not go on to
// the second stage.
std::uint32_t restart(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // append continues from the stored lengths, so both must be zero before the loops below or the
    // previous race's entries would remain in front.
    write_u16(rdram, g_vehicle_list_a_count.address, 0);
    write_u16(rdram, g_vehicle_list_b_count.address, 0);
    write_u16(rdram, g_race_player_count.address, 0);
    const std::uint32_t n = players(rdram);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t v = mem_u8(rdram, player_record(i) + player_field::kIndex);
        // The index comes from a byte in guest memory and is used for three tables below, so a
        // player with an index out of range is skipped and not listed.
        if (v >= kVehicleCount) continue;
        const std::uint32_t selection = g_model_entries.address + model_entry::kSize * v + model_entry::kSelection;
        // Takes the player marker off the selection byte before the model is chosen again: a byte
        // equal to kPlayer becomes 0.
        write_u8(rdram, selection, static_cast<std::uint8_t>(mem_u8(rdram, selection) - model_entry::kPlayer));
        write_u8(rdram, vehicle_record(v) + vehicle::kState, 0);
        write_u8(rdram, vehicle_record(v) + vehicle::kFinished, 0);
        write_u32(rdram, vehicle_record(v) + vehicle::kPartRecord, 0);
        write_u8(rdram, vehicle_race_record(v) + race::kDriverKind, 1);
        write_u16(rdram, vehicle_race_record(v) + kRaceFlagB, 1);
        write_u8(rdram, vehicle_race_record(v) + kRaceFlagA, 1);
        write_u32(rdram, vehicle_race_record(v) + kRaceWord, 0);
        write_u32(rdram, vehicle_record(v) + vehicle::kFlags, 0);
        select_vehicle_model(rdram, ctx, v);
        append_both(rdram, i);
    }
    // The remaining entries, starting after the players. With 2 players and 4 active entries this
    // handles 2 and 3; with no more entries than players it does nothing. Driver kind and the two
    // race flags are left as they are here.
    for (std::uint32_t k = n; k < active(rdram); ++k) {
        write_u8(rdram, vehicle_record(k) + vehicle::kState, 0);
        write_u8(rdram, vehicle_record(k) + vehicle::kFinished, 0);
        write_u32(rdram, vehicle_record(k) + vehicle::kFlags, 0);
        write_u32(rdram, vehicle_race_record(k) + kRaceWord, 0);
        select_vehicle_model(rdram, ctx, k);
        append_both(rdram, k);
    }
    // Taken after both loops, so it is the full list length: 2 players with valid indices and 2
    // others give 4 for both schedule rows.
    const std::uint16_t listed = runtime::mem_u16(rdram, g_vehicle_list_b_count.address);
    write_u16(rdram, g_cpu_schedule_row.address, listed);
    write_u16(rdram, g_cpu_schedule_base_row.address, listed);
    write_u16(rdram, g_cpu_schedule_col.address, 0xFFFF);
    write_u16(rdram, g_cpu_step_cursor.address, 0);
    call(rdram, ctx, routine::race_model_entries_setup);
    laps_byte(rdram);
    call(rdram, ctx, routine::race_factor_tables_reset);
    write_u8(rdram, g_parts_not_wanted.address, 0);
    write_u8(rdram, g_race_end_request.address, 0);
    // A retry takes this factor ready-made from one stored word, where the second stage multiplies
    // a base by a difficulty factor.
    write_u32(rdram, g_race_setting_factor.address, mem_u32(rdram, kRestartFactor));
    // Respawns every active entry with no look at its model selection, unlike the second stage. It
    // comes after the models are selected and the model entries set up.
    for (std::uint32_t k = 0; k < active(rdram); ++k) {
        respawn(rdram, ctx, mem_s16(rdram, vehicle_race_record(k) + race::kVehicleNumber));
    }
    // The caller's HUD argument is not consulted on this path.
    call(rdram, ctx, routine::race_hud_setup);
    write_u8(rdram, g_world_setup_busy.address, 0);
    return 1;
}

// Used by the first stage in place of game_state_reset when g_race_restart is set. It empties the
// scene by zeroing the counts and leaves the entries themselves untouched, then rebuilds the
// projection, default lights and sprite descriptors.
void light_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_scene_node_count.address, 0);
    write_u32(rdram, g_bbox_vertex_count.address, 0);
    write_u32(rdram, g_sprite_slot_count.address, 0);
    write_u32(rdram, g_transform_slot_count.address, 0);
    write_u32(rdram, g_ui_element_count.address, 0);
    write_u16(rdram, g_scene_root.address, 0xFFFF);
    call(rdram, ctx, routine::camera_projection_setup);
    write_f32(rdram, g_billboard_scale.address, 1.0f);
    write_u16(rdram, g_scene_lights_mode.address, 0);
    write_u32(rdram, g_scene_lights.address, kDefaultSceneLights);
    call(rdram, ctx, routine::sprite_desc_table_init);
}

void first_stage(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Marks the setup as under way, so later calls skip this stage and resume in the second one.
    write_u8(rdram, g_world_setup_busy.address, 1);
    call(rdram, ctx, routine::init_state_begin);
    // Passing 1 turns sound effects on and posts level 0; passing 0 turns them off and posts the
    // level from the settings.
    GuestCall(rdram, ctx).u32((mode(rdram) & kModeSkipsSound) == 0 ? 1 : 0).call(routine::race_sound_mode_set);
    write_f32(rdram, g_camera_fov.address, kFieldOfView);
    if (!quiet(rdram)) sound_command_post(rdram, ctx, kSoundStart);
    // Three outcomes: a pending restart gets the light reset, even in the demo race; otherwise a
    // normal race gets the full reset and a demo race gets none.
    if (mem_u8(rdram, g_race_restart.address) != 0) {
        light_reset(rdram, ctx);
    } else if (!quiet(rdram)) {
        call(rdram, ctx, routine::game_state_reset);
    }
    call(rdram, ctx, routine::race_vehicles_setup);
    call(rdram, ctx, routine::time_trial_ghosts_setup);
    call(rdram, ctx, routine::race_player_stats_reset);
}

void clear_bytes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t at, std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(at).u32(0).u32(bytes).call(routine::memset);
}

// 0 while the track data is not loaded yet: the next call resumes here.
std::uint32_t second_stage(std::uint8_t* rdram, GuestCpuContext* ctx, bool with_hud) {
    // Everything from here to the asset load runs again on each call until loading succeeds, so it
    // must be harmless to repeat. A track number below 19 stored here is replaced again for the
    // next race.
    if (mem_s8(rdram, kFogColorByte) < kFixedFogRows)
        write_u8(rdram, kFogColorByte, mem_u8(rdram, g_current_track.address));
    if (!quiet(rdram)) {
        write_f32(rdram, g_camera_fov.address, kFieldOfView);
        call(rdram, ctx, routine::camera_projection_setup);
        // A time trial gets a single view whatever the player count says.
        const std::int16_t views = game_type(rdram) == kGameTypeTimeTrial ? 1 : mem_s16(rdram, g_player_count.address);
        write_u16(rdram, g_view_count.address, static_cast<std::uint16_t>(views));
        GuestCall(rdram, ctx).s32(views).call(routine::view_layout_setup);
    }
    const std::uint32_t track = mem_u8(rdram, g_current_track.address);
    if (mem_u8(rdram, g_race_restart.address) == 0) {
        // Returning here leaves the busy byte at 1 and g_race_restart unchanged, which is what
        // brings the next call back to this stage without repeating the first.
        if (GuestCall(rdram, ctx).u32(track).u32(1).u32(0).call(routine::race_assets_load) == 0) return 0;
    } else {
        write_u8(rdram, g_race_assets_direct.address, 0);
        // The restart form of the load swaps the last two arguments and ignores the result, so
        // this branch cannot end the call early.
        GuestCall(rdram, ctx).u32(track).u32(0).u32(1).call(routine::race_assets_load);
    }
    call(rdram, ctx, routine::track_texture_anims_bind);
    // Both stages test this flag, so it is cleared only once the load step is past.
    write_u8(rdram, g_race_restart.address, 0);

    const std::int32_t views = std::min<std::int32_t>(mem_s16(rdram, g_view_count.address), kViewRecordCount);
    // Each row is three colour bytes: row 5 starts at offset 15. The row byte was settled at the
    // top of this stage.
    const std::uint32_t fog = kTrackColours + 3u * mem_u8(rdram, kFogColorByte);
    for (std::int32_t i = 0; i < views; ++i) {
        GuestCall(rdram, ctx)
            .s32(kFogNear)
            .s32(kFogFar)
            .u32(mem_u8(rdram, fog))
            .u32(mem_u8(rdram, fog + 1))
            .u32(mem_u8(rdram, fog + 2))
            .u32(kFogAlpha)
            .s32(i)
            .call(routine::view_set_fog_color);
        GuestCall(rdram, ctx)
            .s32(i)
            .u32(view_record(static_cast<std::uint32_t>(i)) + view_field::kPosition)
            .call(routine::view_fog_setup);
    }
    if (!quiet(rdram)) sound_command_post(rdram, ctx, kSoundReady);

    laps_byte(rdram);
    call(rdram, ctx, routine::race_grid_place);
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) write_u8(rdram, g_vehicle_model_selected.address + v, 0);
    call(rdram, ctx, routine::race_factor_tables_reset);
    write_u8(rdram, g_parts_not_wanted.address, 0);
    write_u8(rdram, g_race_end_request.address, 0);
    write_u8(rdram, g_race_end_flag.address, 0);
    // The difficulty indexes a table of 4-byte floats, so difficulty 2 reads the factor at offset
    // 8.
    write_f32(rdram, g_race_setting_factor.address,
              mem_f32(rdram, kRaceFactorBase) *
                  mem_f32(rdram, kDifficultyFactors +
                                     4 * static_cast<std::uint32_t>(mem_s8(rdram, g_race_difficulty.address))));

    for (std::uint32_t k = 0; k < active(rdram); ++k) {
        const std::int16_t v = mem_s16(rdram, vehicle_race_record(k) + race::kVehicleNumber);
        // The vehicle number indexes the model entries next, so one outside the table is skipped.
        if (v < 0 || v >= static_cast<std::int16_t>(kVehicleCount)) continue;
        const std::uint8_t selection =
            mem_u8(rdram, g_model_entries.address + model_entry::kSize * static_cast<std::uint32_t>(v) +
                              model_entry::kSelection);
        // Entries with any other selection value are not respawned.
        if (selection == model_entry::kComputer || selection == model_entry::kPlayer) respawn(rdram, ctx, v);
    }
    call(rdram, ctx, routine::race_vehicle_models_setup);
    // Runs after the grid placement and respawns because the starting camera point is computed
    // from each vehicle's position and axes.
    call(rdram, ctx, routine::race_views_cameras_setup);
    if (with_hud) call(rdram, ctx, routine::race_hud_setup);

    const std::uint32_t n = players(rdram);
    for (std::uint32_t i = 0; i < n; ++i) {
        write_u16(rdram, player_record(i) + kPlayerRaceWord, 0);
        write_u16(rdram, vehicle_record(i) + kHealthField, kHealth);
        write_u8(rdram, vehicle_record(i) + vehicle::kTypeSixCount, 0);
        write_f32(rdram, vehicle_record(i) + kKnockTimer, 0.0f);
        if (game_type(rdram) == kSides) GuestCall(rdram, ctx).u32(i).call(routine::overlay_b_vehicle_reset);
        write_u8(rdram, g_type6_warning_played.address, 0);
    }
    if (!quiet(rdram)) GuestCall(rdram, ctx).u32(0).call(routine::players_clear_input);
    call(rdram, ctx, routine::player_sound_nodes_start);
    if (game_type(rdram) == kSides) {
        clear_bytes(rdram, ctx, g_player_score_bytes.address, 16);
        clear_bytes(rdram, ctx, g_type6_side_out.address, 4);
        call(rdram, ctx, routine::overlay_b_pools_init);
    }
    if (game_type(rdram) == kEvents) {
        clear_bytes(rdram, ctx, g_vehicle_event_records.address, kEventRecordsBytes);
        for (std::uint32_t r = 0; r < kAuxRecordCount; ++r) {
            const std::uint32_t record = g_type4_aux_records.address + kAuxRecordSize * r;
            // The clear must come before the write below, or it would wipe the first word. Record
            // 2 lies at offset 248, and the four records span 496 bytes.
            clear_bytes(rdram, ctx, record, kAuxRecordSize);
            write_u32(rdram, record, kAuxFirstWord);
        }
        write_u32(rdram, g_type4_word_a.address, 0);
        write_u32(rdram, g_type4_word_b.address, 0);
    }
    if (!quiet(rdram)) write_u8(rdram, g_rumble_enabled.address, 1);
    write_u8(rdram, g_camera_roll_flag.address,
             static_cast<std::uint8_t>(runtime::mem_u16(rdram, g_view_flip_setting.address)));
    // Cleared last: until then a new call would resume this stage, and from here on it starts a
    // new setup.
    write_u8(rdram, g_world_setup_busy.address, 0);
    return 1;
}

}  // namespace

// Argument 0 asks for the HUD, argument 1 cancels. The result is 1 when the world is ready and 0
// when the load is unfinished or the setup was cancelled, so callers repeat the call until they
// get 1.
void race_world_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool with_hud = runtime::arg_u32(rdram, ctx, 0) != 0;
    // Cancelling only drops the busy mark and undoes nothing already built; the next call starts
    // from the beginning.
    if (runtime::arg_u32(rdram, ctx, 1) != 0) {
        write_u8(rdram, g_world_setup_busy.address, 0);
        runtime::return_u32(ctx, 0);
        return;
    }
    // The results phase is tested only when no setup is under way, so a load in progress is
    // continued and never turned into a retry.
    if (mem_u8(rdram, g_world_setup_busy.address) != 1) {
        if ((mode(rdram) & race_phase::kResults) != 0) {
            write_u8(rdram, g_world_setup_busy.address, 1);
            call(rdram, ctx, routine::init_state_begin);
            GuestCall(rdram, ctx).u32(0).call(routine::race_sound_mode_set);
            runtime::return_u32(ctx, restart(rdram, ctx));
            return;
        }
        // Falls through to the second stage within the same call, so a load that succeeds at once
        // finishes the setup in one call.
        first_stage(rdram, ctx);
    }
    runtime::return_u32(ctx, second_stage(rdram, ctx, with_hud));
}

// Each player's best lap starts from the same stored word, copied as raw bits. The holder bytes
// are all set to 0xFF whatever the number of players.
void race_player_stats_reset(std::uint8_t* rdram, GuestCpuContext*) {
    const std::uint32_t n = players(rdram);
    for (std::uint32_t i = 0; i < n; ++i) {
        write_u32(rdram, g_best_lap_times.address + 4 * i, mem_u32(rdram, kPlayerRaceValue));
        write_u8(rdram, g_vehicle_laps_done.address + i, 0);
    }
    for (std::uint32_t b = 0; b < kRecordHolderBytes; ++b) write_u8(rdram, g_records_holders.address + b, 0xFF);
}

void race_factor_tables_reset(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t i = 0; i < kFactorCount; ++i) {
        write_f32(rdram, g_race_factors_a.address + 4 * i, 1.0f);
        write_f32(rdram, g_race_factors_b.address + 4 * i, 1.0f);
    }
}

// With argument 0 the level is the signed setting byte divided by ten: 7 gives 0.7. Any other
// argument gives level 0.0, and its low byte is stored as the effects switch.
void race_sound_mode_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t on = runtime::arg_u32(rdram, ctx, 0);
    write_u8(rdram, g_sound_effects_enabled.address, static_cast<std::uint8_t>(on));
    const float level =
        on != 0 ? 0.0f
                : static_cast<float>(static_cast<double>(mem_s8(rdram, g_settings.address + kRaceSoundSetting)) / 10.0);
    call_sound_cmd_post_level(rdram, ctx, level, mem_f32(rdram, kRaceSoundFade), 0, 1);
}

void race_lap_state_reset(std::uint8_t* rdram, GuestCpuContext*) { laps_byte(rdram); }

void race_views_cameras_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t views = std::min<std::int32_t>(mem_s16(rdram, g_view_count.address), kViewRecordCount);
    for (std::int32_t i = 0; i < views; ++i) {
        const auto view = static_cast<std::uint32_t>(i);
        // Done before the index check, so a view without a valid vehicle still has its camera
        // value cleared.
        write_f32(rdram, g_view_camera_values.address + 4 * view, 0.0f);
        const std::uint32_t v = mem_u8(rdram, view_record(view) + view_field::kIndex);
        if (v >= kVehicleCount) continue;
        const std::uint32_t record = vehicle_record(v);
        write_u8(rdram, record + vehicle::kOwnView, static_cast<std::uint8_t>(i));
        // The reset comes first, then the mode, then the placement, which runs the camera update
        // on the same record.
        GuestCall(rdram, ctx).u32(record).call(routine::view_camera_reset);
        write_u8(rdram, record + vehicle::kCameraMode, kCameraMode);
        GuestCall(rdram, ctx).u32(record).call(routine::view_camera_place_start);
    }
    // Runs over kVehicleCount bytes, not over the views in use.
    for (std::uint32_t b = 0; b < kVehicleCount; ++b) write_u8(rdram, g_view_camera_bytes.address + b, 0);
}

// Aims from a point ahead of the vehicle and to its side, using only the horizontal parts of the
// axes; height is the vehicle's plus 5. At (100, 10, 200) with forward (0, 0, 1) and right (1, 0,
// 0) the point is (120, 15, 280).
void view_camera_place_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 0);
    auto f = [&](std::uint32_t offset) { return mem_f32(rdram, record + offset); };
    // 52 bytes of guest stack, since the called routine takes guest addresses: the point uses the
    // first 12, and the 36-byte buffer starts at 16. The frame has to outlive the call below.
    runtime::GuestStackFrame local(ctx, 16 + kCameraLocalBytes);
    const std::uint32_t point = local.address();
    write_f32(rdram, point,
              f(vehicle::kPosition) + kCameraAhead * f(vehicle::kForwardAxis) + kCameraSide * f(vehicle::kRightAxis));
    write_f32(rdram, point + 4, f(vehicle::kPosition + 4) + kCameraUp);
    write_f32(rdram, point + 8,
              f(vehicle::kPosition + 8) + kCameraAhead * f(vehicle::kForwardAxis + 8) +
                  kCameraSide * f(vehicle::kRightAxis + 8));
    GuestCall(rdram, ctx).u32(0).u32(record).u32(point).u32(local.address(16)).call(routine::view_camera_update);
}

namespace {

// Pairs each guest routine address with its host function. The stages above also reach several of
// these through their guest addresses, so a routine and its row must stay in step.
constexpr runtime::GuestFunctionRow kRaceWorldSetupRows[] = {
    {routine::race_player_stats_reset, race_player_stats_reset, 0},
    {routine::view_camera_place_start, view_camera_place_start, 0},
    {routine::race_views_cameras_setup, race_views_cameras_setup, 0},
    {routine::race_factor_tables_reset, race_factor_tables_reset, 0},
    {routine::race_lap_state_reset, race_lap_state_reset, 0},
    {routine::race_sound_mode_set, race_sound_mode_set, 0},
    {routine::race_world_setup, race_world_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_world_setup_rows() { return kRaceWorldSetupRows; }

}  // namespace game
