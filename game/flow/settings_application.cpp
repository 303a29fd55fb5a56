// The race and simulation code never reads the settings table; it reads one live global per
// setting. These routines are the only writers of those globals from the table: once with
// the start values, and again whenever a game starts, when each game type keeps the settings
// that apply to it and forces the rest. The game type's choices are one table, a row per
// global and a column per game type.
#include "game/flow/settings_application.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Setting 28 feeds two flags rather than one global.
constexpr std::uint32_t kMirrorSetting = 28;

// Each row gives a setting number, the global that receives it and that global's width in bytes.
// Settings are single signed bytes, so rows of width 2 or 4 widen the value with its sign. The row
// for setting 28 brings the start loop to that number, but copy_setting handles 28 before it
// searches here, so its address and width go unused there. Numbers 12 to 15, 17, 19 and 20 have no
// row, and copying one of them changes nothing.
constexpr std::array<LiveSetting, 33> kLiveSettings{{
    {21, g_race_laps.address, 2},
    {22, g_cpu_entrant_request.address, 2},
    {0, g_hud_show_track_map.address, 1},
    {23, g_race_difficulty.address, 1},
    {1, g_hud_show_radar.address, 1},
    {2, g_hud_show_times.address, 1},
    {3, g_hud_clock_enabled.address, 1},
    {4, g_hud_gauges_shown.address, 1},
    {5, g_hud_speed_enabled.address, 1},
    {6, g_hud_show_odometer.address, 1},
    {7, g_hud_show_laps.address, 1},
    {8, g_hud_gear_enabled.address, 1},
    {24, g_pace_level.address, 1},
    {25, g_record_selection_kind.address, 1},
    {26, g_setting_26.address, 1},
    {27, g_model_variant_option.address, 1},
    {28, g_mirror_mode.address, 1},
    {29, g_part_b_race_hide.address, 1},
    {30, g_wind_x.address, 1},
    {9, g_hud_speed_unit_alt.address, 1},
    {31, g_race_skip_ready_test.address, 1},
    {10, g_vehicle_markers_enabled.address, 1},
    {11, g_setting_11.address, 1},
    {16, g_text_bank_requested.address, 2},
    {18, g_hud_show_warning.address, 1},
    {32, g_type4_rule.address, 4},
    {33, g_setting_33.address, 4},
    {35, g_type4_minutes.address, 4},
    {34, g_type4_score_target.address, 4},
    {36, g_type4_count_target.address, 4},
    {37, g_type6_rule.address, 4},
    {39, g_type6_minutes.address, 4},
    {38, g_type6_side_size.address, 4},
}};

// Settings copied at every game start, in demo races too, before the per-type values. Setting 6 is
// left out because the type table has a cell for it in all seven columns. Settings 0 and 5 are in
// both places: where their row says keep, the value copied here is the one that stands.
constexpr std::array<std::uint32_t, 11> kAlwaysCopied{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 18};

// Cleared one byte at a time by the start defaults. The last four entries are consecutive bytes
// from g_player_options.
constexpr std::array<std::uint32_t, 19> kStartClearedBytes{g_cheat_no_vehicle_contacts.address,
                                                           kFogColorByte,
                                                           g_cheat_vehicle_scale.address,
                                                           g_camera_roll_flag.address,
                                                           g_cheat_no_auto_reset.address,
                                                           g_invulnerable_players.address,
                                                           g_cheat_visual_flag.address,
                                                           g_track_sections_off.address,
                                                           g_brake_disabled.address,
                                                           g_surface_grip_mode.address,
                                                           g_cheat_mass_offset.address,
                                                           g_cheat_crash_mode.address,
                                                           g_respawn_in_place_enabled.address,
                                                           g_body_scale_setting.address,
                                                           g_tuning_items_enabled.address,
                                                           g_player_options.address,
                                                           g_player_options.address + 1,
                                                           g_player_options.address + 2,
                                                           g_player_options.address + 3};
// These are 16 bits wide and kept apart from the byte list, since a byte write would clear just
// half of each.
constexpr std::array<std::uint32_t, 6> kStartClearedHalfwords{
    g_cheat_switch_1.address, g_view_flip_setting.address, g_own_colours_in_sides.address,
    g_all_earned_w13.address, g_all_earned_w19.address,    g_all_earned_w8_w9_w5_w6.address};

// A constant for one global. The width has to be 1, 2 or 4, because store writes nothing for other
// widths.
struct ForcedValue {
    std::uint32_t address;
    std::uint32_t width;
    std::int32_t value;
};
// Used in place of the type table when the mode has the demo bit, so a demo race does not depend
// on the selected game type or on the player's lap, difficulty or mirror settings. Both mirror
// flags are listed, since clearing one would leave the other from an earlier game. Globals missing
// here keep what they held after the always-copied settings.
constexpr std::array<ForcedValue, 11> kDemoValues{{
    {g_race_laps.address, 2, 3},
    {g_cpu_entrant_request.address, 2, 6},
    {g_model_variant_option.address, 1, 0},
    {g_mirror_mode.address, 1, 0},
    {g_part_b_race_hide.address, 1, 0},
    {kMirrorSecondFlag, 1, 0},
    {g_wind_x.address, 1, 0},
    {g_race_difficulty.address, 1, 1},
    {g_pace_level.address, 1, 2},
    {g_setting_26.address, 1, 2},
    {g_race_skip_ready_test.address, 1, 0},
}};

// What one game type does with one global.
enum class Source : std::uint8_t {
    keep,          // leaves it
    copy,          // the setting
    value,         // a fixed value
    above_zero,    // 1 when the setting is above 0
    at_least_two,  // 1 when the setting is 2 or more
    few_players,   // the setting, but 0 with three or four players
    course_entry,  // byte `n` of the selected course entry
    save_byte,     // byte `n` of the course player's save data
};
// One decision of the type table. The source determines how n is read, and keep ignores it.
struct Cell {
    Source source;
    std::int32_t n;  // setting, value or byte offset
};
// One global with its decision for each game type; the value of g_game_type, 0 to 6, is the index
// into types.
struct TypeRow {
    std::uint32_t address;
    std::uint32_t width;
    std::array<Cell, 7> types;
};

// Short names that keep the table below readable as a grid: K keep, C copy, V fixed value, E
// course entry byte, S save data byte.
constexpr Cell K{Source::keep, 0};
constexpr Cell C(std::int32_t setting) { return {Source::copy, setting}; }
constexpr Cell V(std::int32_t value) { return {Source::value, value}; }
constexpr Cell E(std::int32_t offset) { return {Source::course_entry, offset}; }
constexpr Cell S(std::int32_t offset) { return {Source::save_byte, offset}; }
// A0 and A2 split setting 28 over the two mirror flags by the same rule as copy_setting: 0 gives 0
// and 0, 1 gives 1 and 0, 2 gives 1 and 1.
constexpr Cell A0{Source::above_zero, 28};
constexpr Cell A2{Source::at_least_two, 28};

// Columns are game types 0 to 6. Type 3, for example, gets 3 laps and an entrant request of 5,
// takes four globals from bytes 1 to 4 of the course entry and two from the save data. A keep cell
// leaves whatever an earlier step wrote, so a new row needs a deliberate choice in all seven
// columns.
constexpr std::array<TypeRow, 24> kGameTypeRows{{
    {g_race_laps.address, 2, {C(21), V(1), V(3), V(3), V(1), V(1), V(1)}},
    {g_cpu_entrant_request.address, 2, {Cell{Source::few_players, 22}, V(0), V(0), V(5), V(0), V(0), V(0)}},
    {g_model_variant_option.address, 1, {C(27), C(27), C(27), E(1), V(0), V(0), V(0)}},
    {g_mirror_mode.address, 1, {A0, A0, V(0), E(2), A0, A0, A0}},
    {kMirrorSecondFlag, 1, {A2, A2, V(0), V(0), A2, A2, A2}},
    {g_part_b_race_hide.address, 1, {C(29), C(29), C(29), E(3), V(0), V(0), V(0)}},
    {g_wind_x.address, 1, {C(30), C(30), V(0), E(4), C(30), V(0), C(30)}},
    {g_race_difficulty.address, 1, {C(23), C(23), V(1), V(1), C(23), C(23), C(23)}},
    {g_pace_level.address, 1, {C(24), C(24), V(2), S(1787), V(0), V(0), V(0)}},
    {g_record_selection_kind.address, 1, {K, K, C(25), K, K, K, K}},
    {g_setting_26.address, 1, {C(26), C(26), V(0), V(2), V(0), V(0), V(0)}},
    {g_race_skip_ready_test.address, 1, {C(31), V(0), V(0), S(1785), V(0), V(0), V(0)}},
    {g_hud_show_odometer.address, 1, {C(6), C(6), C(6), C(6), V(0), V(0), V(0)}},
    {g_setting_11.address, 1, {C(11), C(11), C(11), C(11), C(11), V(0), V(0)}},
    {g_hud_show_track_map.address, 1, {K, K, K, K, V(0), V(0), V(0)}},
    {g_hud_speed_enabled.address, 1, {K, K, K, K, K, K, V(0)}},
    {g_type4_rule.address, 4, {K, K, K, K, C(32), K, K}},
    {g_setting_33.address, 4, {K, K, K, K, C(33), K, K}},
    {g_type4_score_target.address, 4, {K, K, K, K, C(34), K, K}},
    {g_type4_minutes.address, 4, {K, K, K, K, C(35), K, K}},
    {g_type4_count_target.address, 4, {K, K, K, K, C(36), K, K}},
    {g_type6_rule.address, 4, {K, K, K, K, K, K, C(37)}},
    {g_type6_side_size.address, 4, {K, K, K, K, K, K, C(38)}},
    {g_type6_minutes.address, 4, {K, K, K, K, K, K, C(39)}},
}};

// Offset in the profile of a pointer to the data cell; the save data address is the word stored in
// that cell, one step further on.
constexpr std::uint32_t kProfileDataCell = 0x2C;
// Stride of the course entries in bytes. The E cells must therefore stay within offsets 0 to 4.
constexpr std::uint32_t kCourseEntrySize = 5;

// Reads the table byte as signed, so 0xFF comes back as -1 and the above-zero test fails for it.
// The number is not range-checked here.
std::int8_t setting(const std::uint8_t* rdram, std::uint32_t n) { return mem_s8(rdram, g_settings.address + n); }

// Keeps the low bytes of the value: -1 is stored as 0xFF, 0xFFFF or 0xFFFFFFFF for widths 1, 2 and
// 4. The width must match the global, or neighbouring bytes are overwritten or part of the old
// value remains.
void store(std::uint8_t* rdram, std::uint32_t address, std::uint32_t width, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (width == 1) write_u8(rdram, address, static_cast<std::uint8_t>(bits));
    if (width == 2) runtime::write_u16(rdram, address, static_cast<std::uint16_t>(bits));
    if (width == 4) runtime::write_u32(rdram, address, bits);
}

// Copies one setting from the table to its live global, found by number rather than by row
// position.
void copy_setting(std::uint8_t* rdram, std::uint32_t n) {
    // Setting 28 has to be caught before the search, because its table row would store the raw
    // value in one flag and never touch the second.
    if (n == kMirrorSetting) {
        write_u8(rdram, g_mirror_mode.address, setting(rdram, n) > 0 ? 1 : 0);
        write_u8(rdram, kMirrorSecondFlag, setting(rdram, n) >= 2 ? 1 : 0);
        return;
    }
    // The search does not stop at the first match, so a setting listed with two globals would
    // reach both.
    for (const LiveSetting& live : kLiveSettings) {
        if (live.setting == n) store(rdram, live.address, live.width, setting(rdram, n));
    }
}

// The save data of a save context: the word of the profile's data cell. 0 when the chain ends
// early, so that a player without save data reads no guest address 0.
std::uint32_t save_data(const std::uint8_t* rdram, std::uint32_t context) {
    // Each link is tested before it is followed: context, profile, then data cell. The final word
    // may itself be 0, so callers test the result.
    if (context == 0) return 0;
    const std::uint32_t profile = mem_u32(rdram, context);
    if (profile == 0) return 0;
    const std::uint32_t cell = mem_u32(rdram, profile + kProfileDataCell);
    return cell == 0 ? 0 : mem_u32(rdram, cell);
}

// A value of the type table, or false when the cell leaves the global unchanged.
bool type_value(const std::uint8_t* rdram, const Cell& cell, std::int32_t& value) {
    // On false, value is left as it was and must not be stored.
    switch (cell.source) {
        case Source::keep:
            return false;
        case Source::copy:
            value = setting(rdram, static_cast<std::uint32_t>(cell.n));
            return true;
        case Source::value:
            value = cell.n;
            return true;
        case Source::above_zero:
            value = setting(rdram, static_cast<std::uint32_t>(cell.n)) > 0 ? 1 : 0;
            return true;
        case Source::at_least_two:
            value = setting(rdram, static_cast<std::uint32_t>(cell.n)) >= 2 ? 1 : 0;
            return true;
        case Source::few_players:
            // Entrants are given up once three players share the game: with setting 22 at 5, two
            // players get 5 and three get 0. The count is compared as a signed halfword.
            value = runtime::mem_s16(rdram, g_player_count.address) >= 3
                        ? 0
                        : setting(rdram, static_cast<std::uint32_t>(cell.n));
            return true;
        case Source::course_entry: {
            // The selected index is scaled by the entry size: index 2 with offset 3 reads byte 13
            // from kCourseEntries. The index is used as found.
            const std::uint32_t entry = kCourseEntries + kCourseEntrySize * mem_u8(rdram, kCourseEntryIndex);
            value = static_cast<std::int8_t>(mem_u8(rdram, entry + static_cast<std::uint32_t>(cell.n)));
            return true;
        }
        case Source::save_byte: {
            const std::uint32_t player = mem_u8(rdram, kCoursePlayer);
            // The player number comes from guest memory, so it is checked before it selects a
            // record. Out of range, the global keeps its value.
            if (player >= kPlayerRecordCount) return false;
            const std::uint32_t data =
                save_data(rdram, mem_u32(rdram, player_record(player) + player_field::kSaveContext));
            // Without save data the cell acts like keep, so the global stays at its earlier value
            // instead of becoming 0.
            if (data == 0) return false;
            value = static_cast<std::int8_t>(mem_u8(rdram, data + static_cast<std::uint32_t>(cell.n)));
            return true;
        }
    }
    return false;
}

// The called routine takes its inputs in f20, f22, s1 and s2 rather than in argument registers.
// Those registers are callee-saved in the MIPS convention, so the guest caller may hold live
// values in them; they are saved first and put back after the call.
void post_start_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t n, std::uint32_t fade_word,
                      std::uint32_t first_flag, std::uint32_t second_flag) {
    const float saved_f20 = runtime::fpr_float(*ctx, 20);
    const float saved_f22 = runtime::fpr_float(*ctx, 22);
    const std::uint64_t saved_s1 = ctx->r[runtime::kS1];
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    // Scales the setting to tenths: 7 becomes 0.7. The conversion to float comes before the
    // division, which keeps the fraction.
    runtime::set_fpr_float(*ctx, 20, static_cast<float>(setting(rdram, n)) / 10.0f);
    runtime::set_fpr_float(*ctx, 22, runtime::mem_f32(rdram, fade_word));
    ctx->r[runtime::kS1] = first_flag;
    ctx->r[runtime::kS2] = second_flag;
    GuestCall(rdram, ctx).call(routine::sound_cmd_post_level);
    runtime::set_fpr_float(*ctx, 20, saved_f20);
    runtime::set_fpr_float(*ctx, 22, saved_f22);
    ctx->r[runtime::kS1] = saved_s1;
    ctx->r[runtime::kS2] = saved_s2;
}

// Passes the first kSavedSettingCount settings, with their numbers, to the routine once for each
// player that has a save context. The values come from the table and not from the live globals, so
// what a game type forces is not passed on. The loop is bounded by the record count as well as the
// player count; a count of 0 or less does nothing.
void save_settings_of_players(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::uint32_t i = 0; i < kPlayerRecordCount && static_cast<std::int32_t>(i) < players; ++i) {
        const std::uint32_t context = mem_u32(rdram, player_record(i) + player_field::kSaveContext);
        if (context == 0) continue;
        for (std::uint32_t n = 0; n < kSavedSettingCount; ++n) {
            GuestCall(rdram, ctx).u32(context).u32(n).s32(setting(rdram, n)).call(routine::audio_bus_mix);
        }
    }
}

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const LiveSetting> live_settings() { return kLiveSettings; }

// Sets up the state before the first game. The settings table has to be filled before the sound
// levels, the sound mode and the live globals are taken from it.
void game_state_defaults_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t k = 0; k < kPlayerRecordCount; ++k) {
        const std::uint32_t record = player_record(k);
        write_u8(rdram, record + player_field::kIndex, static_cast<std::uint8_t>(k));
        write_u8(rdram, record + player_field::kPort, 5);
        write_u8(rdram, record + player_field::kByte42, 0);
        // All bits set stands in the node field, where 0 would be a different value.
        runtime::write_u32(rdram, record + player_field::kNode, 0xFFFFFFFFu);
    }
    GuestCall(rdram, ctx).u32(1).call(routine::player_settings_apply);
    // Fills the table by asking the guest routine for each setting number; the low byte of its
    // result is kept.
    for (std::uint32_t n = 0; n < kSettingCount; ++n) {
        const std::uint32_t value = GuestCall(rdram, ctx).u32(n).call(routine::func_800CCB40);
        write_u8(rdram, g_settings.address + n, static_cast<std::uint8_t>(value));
    }
    // The two levels differ in setting, fade word and the flag that is set: 0 and 1 for the first,
    // 1 and 0 for the second.
    post_start_level(rdram, ctx, kSettingLevelA, kStartLevelAFade, 0, 1);
    post_start_level(rdram, ctx, kSettingLevelB, kStartLevelBFade, 1, 0);
    GuestCall(rdram, ctx).s32(setting(rdram, kSettingSoundMode)).call(routine::sound_cmd_post_11);
    // Goes by setting number, not by row contents, so setting 28 sets both mirror flags here as
    // well.
    for (const LiveSetting& live : kLiveSettings) copy_setting(rdram, live.setting);
    for (std::uint32_t byte : kStartClearedBytes) write_u8(rdram, byte, 0);
    for (std::uint32_t half : kStartClearedHalfwords) runtime::write_u16(rdram, half, 0);
    runtime::write_u16(rdram, g_view_count.address, 1);
    runtime::write_u16(rdram, g_player_count.address, 1);
}

// Prepares the live globals for a game in layers, where a later step overrides an earlier one:
// always-copied settings, then demo or game type values, then the front-end rule for the mirror
// flags.
void init_state_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    const bool demo = (mode & mode_bit::kDemoRace) != 0;
    // A demo race skips this step, so starting one hands no settings to the players' save
    // contexts.
    if (!demo) save_settings_of_players(rdram, ctx);
    // Must come before the type table. In type 4, a track map setting of 1 is first copied and
    // then forced to 0; in the other order the map would be shown.
    for (std::uint32_t n : kAlwaysCopied) copy_setting(rdram, n);
    if (demo) {
        for (const ForcedValue& forced : kDemoValues) store(rdram, forced.address, forced.width, forced.value);
    } else {
        const std::uint32_t type = mem_u32(rdram, g_game_type.address);
        // Guards the index into the seven columns. With a larger type the table is skipped and the
        // globals keep their values.
        if (type < 7) {
            for (const TypeRow& row : kGameTypeRows) {
                std::int32_t value = 0;
                if (type_value(rdram, row.types[type], value)) store(rdram, row.address, row.width, value);
            }
        }
    }
    // Runs last and in demo mode too, so that neither setting 28 nor a course entry can leave the
    // picture mirrored in the front end.
    if ((mode & mode_mask::kFrontEnd) != 0) {
        write_u8(rdram, g_mirror_mode.address, 0);
        write_u8(rdram, kMirrorSecondFlag, 0);
    }
}

namespace {

// Pairs each guest routine with the host function that implements it; a new routine in this file
// needs a row here.
constexpr runtime::GuestFunctionRow kSettingsApplicationRows[] = {
    {routine::game_state_defaults_init, game_state_defaults_init, 0},
    {routine::init_state_begin, init_state_begin, 0},
};

}  // namespace

runtime::GuestFunctionRows settings_application_rows() { return kSettingsApplicationRows; }

}  // namespace game
